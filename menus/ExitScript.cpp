/*
 * Matches the sender's text exactly against two commands: one quits the application, the other
 * raises the shared back event if it has a subscriber, and other text is ignored.
 */
#include "menus/ExitScript.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Platform.h"

void ExitScript::OnEnable() {
  Ace::OnEnable();
  if (gr::GameObject* coins = TotalCoin.get()) coins->SetActive(false);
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
