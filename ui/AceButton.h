// The one button component. A press is broadcast to the whole scene through buttonDown, with
// the pressed object's name as the sender: that name is the command the screens compare. Then
// the button performs its own built-in action (SelectedButtonType) after DelayInAction seconds,
// followed by a short vibration and the "Click" sound.
//
// Intended quirk: a button acts on every broadcast whose sender *contains* its own object name,
// so a press on "PlayAgain" also triggers an enabled "Play" button.
#pragma once
#include <string>

#include "core/ButtonBroadcast.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/StaticResets.h"

enum class ButtonType : int32_t {
  EventGenerator = 0,
  TargetActiveDeactiveParent = 1,
  TargetActiveOnly = 2,
  ScriptActive = 3,
  ScriptDisable = 4,
  SetPlayerPrefence = 5,
  SetPlayerPrefenceInt = 6,
  OpenUrl = 7,
  ApplicationQuit = 8,
  LoadNextLevel = 9,
  LoadLevel = 10,
  LoadedLevel = 11,
  GamePaused = 12,
  Gameresumed = 13,
  FbLike = 14,
  StopMusic = 15,
  StartMusic = 16,
  PramoteGame = 17,
  OpenReview = 18,
  AceActionScriptCall = 19,
  AceTweenScriptCall = 20,
};

GR_ENUM_NAMES(ButtonType, "EventGenerator", "TargetActiveDeactiveParent", "TargetActiveOnly", "ScriptActive",
              "ScriptDisable", "SetPlayerPrefence", "SetPlayerPrefenceInt", "OpenUrl", "ApplicationQuit",
              "LoadNextLevel", "LoadLevel", "LoadedLevel", "GamePaused", "Gameresumed", "FbLike", "StopMusic",
              "StartMusic", "PramoteGame", "OpenReview", "AceActionScriptCall", "AceTweenScriptCall")

class AceButton : public gr::Component {
 public:
  ButtonType SelectedButtonType = ButtonType::EventGenerator;
  gr::Ref<gr::GameObject> ObjectToActivate;
  gr::Ref<gr::GameObject> ObjectToDeActivate;
  gr::Ref<gr::Component> behaviour;
  std::string stringValue = "PlayerIndex";
  float DelayInAction = 0;
  std::string levelToLoad;
  std::string aceActionScriptIDName;
  // The broadcast of every button's press and release (core/ButtonBroadcast.h).
  static inline gr::Event& buttonDown = ButtonBroadcast::buttonDown;
  static inline gr::Event& buttonUp = ButtonBroadcast::buttonUp;
  bool canVibrate = true;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void onButtonDown(const gr::Variant& sender, const gr::EventArgs* args);
  void onButtonUp(const gr::Variant& sender, const gr::EventArgs* args);
  void ButtonAction();
  void OpenUrl();
  void FbLike();
  void GameLink();

  bool wantsPointerEvents() const override { return true; }
  bool keepsPointer() const override { return true; }  // a thumb on SHOOT never aims
  void OnPointerDown(const gr::PointerEventData&) override;
  void OnPointerUp(const gr::PointerEventData&) override;
  void OnSubmit() override;

  // Presses this button as the pointer would (replays, the bot and tests).
  void press();
};
