/*
 * Broadcasts pointer presses and releases under the object's name, and runs the configured action
 * when a matching press comes back. OnPointerDown does not start the action itself: it raises
 * buttonDown, and onButtonDown, subscribed while the component is enabled, matches the sender and
 * schedules ButtonAction. OnSubmit takes a shorter path and calls onButtonDown without a
 * broadcast. ButtonAction carries out the selected type and then gives the click feedback.
 */
#include "ui/AceButton.h"

#include <charconv>

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/Vibration.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"

// Only reports; the button stays usable. ButtonAction tests the references again when it runs, so
// one assigned after Awake still works.
void AceButton::Awake() {
  // What a scene editor would have flagged while the values were set.
  const auto t = SelectedButtonType;
  if ((t == ButtonType::TargetActiveDeactiveParent || t == ButtonType::TargetActiveOnly) && !ObjectToActivate)
    gr::Log::error(gameObject()->name + " plz give reference to ObjectToActivate variable");
  if ((t == ButtonType::ScriptActive || t == ButtonType::ScriptDisable) && !behaviour)
    gr::Log::error(gameObject()->name + " plz give reference to behaviour variable");
}

// Both events are static and shared by all buttons, so each add here needs its matching remove in
// OnDisable.
void AceButton::OnEnable() {
  buttonDown.add(this, &AceButton::onButtonDown);
  buttonUp.add(this, &AceButton::onButtonUp);
}

void AceButton::OnDisable() {
  buttonDown.remove(this, &AceButton::onButtonDown);
  buttonUp.remove(this, &AceButton::onButtonUp);
}

void AceButton::OnPointerDown(const gr::PointerEventData&) {
  if (gameObject()->activeSelf()) buttonDown.raiseIfSubscribed(gameObject()->name, nullptr);
}

void AceButton::OnPointerUp(const gr::PointerEventData&) {
  if (gameObject()->activeSelf()) buttonUp.raiseIfSubscribed(gameObject()->name, nullptr);
}

// Since nothing is broadcast, other listeners of buttonDown do not hear a submit. The selected
// object's name still has to pass the match in onButtonDown: with "Play" selected, a button named
// "PlayAgain" does nothing.
void AceButton::OnSubmit() {
  gr::GameObject* selected = gr::EventSystem::selected();
  const std::string name = selected ? selected->name : gameObject()->name;
  gr::Log::info(name);
  onButtonDown(name, nullptr);
}

// Sends press and release within one call, through the same handlers as a real pointer. The check
// at the top also refuses a disabled component, which the handlers do not test themselves.
void AceButton::press() {
  if (!isActiveAndEnabled()) return;
  gr::PointerEventData d;
  d.pointerPress = gameObject();
  OnPointerDown(d);
  OnPointerUp(d);
}

void AceButton::onButtonDown(const gr::Variant& sender, const gr::EventArgs*) {
  // Tests only this object's own flag, not its parents'. The Invoke further down finds its method
  // by string, so "ButtonAction" must stay equal to the name registered at the end.
  if (!gameObject()->activeSelf()) return;
  // A substring test, as the rules ask: a press on "PlayAgain" also acts on a button named "Play".
  if (containsCommand(sender.toString(), gameObject()->name)) Invoke("ButtonAction", DelayInAction);
}

void AceButton::onButtonUp(const gr::Variant& sender, const gr::EventArgs*) {
  // The same test as a press; a release performs nothing.
  if (!gameObject()->activeSelf()) return;
  (void)containsCommand(sender.toString(), gameObject()->name);
}

// Opens the same address as GameLink, but also tells the listeners of OpenMoreGames.
void AceButton::OpenUrl() {
  gr::Platform::OpenURL(gr::Settings::get("DeveloperPageUrl"));
  AceEvents::OpenMoreGames.raiseIfSubscribed();
}
void AceButton::FbLike() { gr::Platform::OpenURL(gr::Settings::get("SocialPageUrl")); }
void AceButton::GameLink() { gr::Platform::OpenURL(gr::Settings::get("DeveloperPageUrl")); }

// A case that returns early, for a missing reference or a bad number, also skips the vibration and
// click at the end; cases that break reach them.
void AceButton::ButtonAction() {
  const std::string& me = gameObject()->name;
  switch (SelectedButtonType) {
    case ButtonType::TargetActiveDeactiveParent:
      if (!ObjectToActivate) return gr::Log::error(me + ": ObjectToActivate is not set; the action is abandoned");
      ObjectToActivate->SetActive(true);
      // Tested after the first object is shown, so when this reference is missing ObjectToActivate
      // stays active.
      if (!ObjectToDeActivate) return gr::Log::error(me + ": ObjectToDeActivate is not set; the action is abandoned");
      ObjectToDeActivate->SetActive(false);
      break;
    case ButtonType::TargetActiveOnly:
      if (!ObjectToActivate) return gr::Log::error(me + ": ObjectToActivate is not set; the action is abandoned");
      ObjectToActivate->SetActive(true);
      break;
    case ButtonType::ScriptActive:
    case ButtonType::ScriptDisable:
      if (!behaviour) return gr::Log::error(me + ": behaviour is not set; the action is abandoned");
      // Serves both cases: the comparison is true for ScriptActive and false for ScriptDisable.
      behaviour->setEnabled(SelectedButtonType == ButtonType::ScriptActive);
      break;
    case ButtonType::SetPlayerPrefence:
      gr::Log::info("pasing value " + levelToLoad);
      // stringValue is the key and levelToLoad the stored text; the integer case uses the two
      // fields the same way.
      gr::PlayerPrefs::SetString(stringValue, levelToLoad);
      gr::Log::info(gr::PlayerPrefs::GetString(stringValue));
      break;
    case ButtonType::SetPlayerPrefenceInt: {
      int32_t v = 0;
      const char* b = levelToLoad.data();
      const char* e = b + levelToLoad.size();
      auto [p, ec] = std::from_chars(b, e, v);
      // The whole text must be one int32_t: "-3" is stored, while "3a", "+3", an empty text or a
      // number out of range stores nothing.
      if (levelToLoad.empty() || ec != std::errc() || p != e)
        return gr::Log::error(me + ": \"" + levelToLoad + "\" is not a whole number; nothing is stored");
      gr::PlayerPrefs::SetInt(stringValue, v);
      break;
    }
    case ButtonType::OpenUrl:
      OpenUrl();
      break;
    case ButtonType::ApplicationQuit:
      gr::Platform::Quit();
      gr::Log::info("Exit");
      break;
    case ButtonType::LoadNextLevel:
      // Goes by build order: from index 2 it asks for index 3. Without an active scene nothing is
      // loaded.
      if (gr::Scene* s = gr::SceneManager::GetActiveScene()) gr::SceneManager::LoadSceneAsync(s->buildIndex() + 1);
      break;
    case ButtonType::LoadLevel:
      gr::SceneManager::LoadSceneAsync(levelToLoad);
      break;
    // Reloads the active scene by its own name; levelToLoad plays no part.
    case ButtonType::LoadedLevel:
      if (gr::Scene* s = gr::SceneManager::GetActiveScene()) gr::SceneManager::LoadScene(s->name());
      break;
    case ButtonType::GamePaused:
      AceEvents::MuteSound.raiseIfSubscribed();
      // Stops the game clock, and with it running timers and tweens, until something raises the
      // scale again. Gameresumed sets it to 1 and does not restore an earlier value.
      gr::Time::timeScale = 0;
      break;
    case ButtonType::Gameresumed:
      AceEvents::playSound.raiseIfSubscribed();
      gr::Time::timeScale = 1;
      break;
    case ButtonType::FbLike:
      FbLike();
      break;
    // Raises the same event as GamePaused but leaves the clock running.
    case ButtonType::StopMusic: AceEvents::MuteSound.raiseIfSubscribed(); break;
    case ButtonType::StartMusic: AceEvents::playSound.raiseIfSubscribed(); break;
    case ButtonType::PramoteGame:
      GameLink();
      break;
    case ButtonType::OpenReview:
      gr::Platform::OpenURL("market://details?id=" + gr::Settings::get("PackageIdentifier"));
      break;
    case ButtonType::AceActionScriptCall: AceEvents::AceActionCall.raiseIfSubscribed(aceActionScriptIDName); break;
    case ButtonType::AceTweenScriptCall: AceEvents::AceTweenCall.raiseIfSubscribed(aceActionScriptIDName); break;
    default:  // EventGenerator and unknown values: the press was only broadcast
      break;
  }
  // Runs after the action, for EventGenerator too. canVibrate switches the click sound as well as
  // the vibration.
  if (canVibrate) {
    Vibration::Vibrate(5);
    AceEvents::PlaySingleShotSound.raiseIfSubscribed(Sounds::Click);
  }
}

GR_REGISTER(AceButton, [](gr::TypeBuilder<AceButton>& t) {
  GR_FIELDS(t, SelectedButtonType, ObjectToActivate, ObjectToDeActivate, behaviour, stringValue, DelayInAction, levelToLoad,
            aceActionScriptIDName, canVibrate);
  t.method("ButtonAction", &AceButton::ButtonAction);
  t.method("OpenUrl", &AceButton::OpenUrl);
  t.method("FbLike", &AceButton::FbLike);
  t.method("GameLink", &AceButton::GameLink);
})
