#include "menus/ExitScript.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Platform.h"
#include "menus/Menus.h"

void ExitScript::OnEnable() {
  Ace::OnEnable();
  showCoins();
}

// The prompt stays active once opened (it slides in and out), so the counter follows the menu
// state: hidden exactly while the prompt is the screen on show.
void ExitScript::Update() { showCoins(); }

void ExitScript::showCoins() {
  gr::GameObject* coins = TotalCoin.get();
  const bool show = Menus::currentMenu != MenuStates::Exit;
  if (coins && coins->activeSelf() != show) coins->SetActive(show);
}

void ExitScript::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::Yes) {
    gr::Platform::Quit();
  } else if (command == Commands::No) {
    AceEvents::OnBackButtonPress.raiseIfSubscribed();
  }
}

GR_REGISTER(ExitScript, [](gr::TypeBuilder<ExitScript>& t) {
  t.base<Ace>();
  GR_FIELDS(t, TotalCoin);
})
