#include "menus/ExitScript.h"

#include "core/AceEvents.h"
#include "engine/Platform.h"

void ExitScript::OnEnable() {
  Ace::OnEnable();
  if (gr::GameObject* coins = TotalCoin.get()) coins->SetActive(false);
}

void ExitScript::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == "Yes") {
    gr::Platform::Quit();
  } else if (command == "No") {
    if (AceEvents::OnBackButtonPress.hasSubscribers()) AceEvents::OnBackButtonPress.raise();
  }
}

GR_REGISTER(ExitScript, [](gr::TypeBuilder<ExitScript>& t) {
  t.base<Ace>();
  GR_FIELDS(t, TotalCoin);
})
