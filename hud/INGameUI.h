// The in-level interface. Owns the four panels of a level (head-up display, pause, results,
// failure) and the cross-hair: grants the level's bullets and time when play starts, shows the
// counters, declares the win, switches to the results or failure panel when the level ends,
// and runs the in-level commands (buttons named "Pause", "Resume", "Restart", "PlayAgain",
// "Mainmenu", "MainMenu", "NextLevel", "SoundON", "SoundOFF").
#pragma once
#include <set>
#include <string>

#include "core/Ace.h"

namespace gr {
class Text;
}
class AceTimer;
class PlayerGunController;

class INGameUI : public Ace {
 public:
  gr::Ref<gr::GameObject> HUDMenu;
  gr::Ref<gr::GameObject> ResumeMenu;
  gr::Ref<gr::GameObject> GameEndMenu;
  gr::Ref<gr::GameObject> GameFailMenu;
  gr::Ref<gr::GameObject> CrossHair;
  gr::Ref<AceTimer> MagnetTimer;
  gr::Ref<gr::GameObject> SpeakerOn;   // shown while the sound is off
  gr::Ref<gr::GameObject> SpeakerOff;  // shown while the sound is on
  gr::Ref<gr::Text> BulletText;
  gr::Ref<gr::Text> MissCountText;
  gr::Ref<gr::Text> TargetsCountText;
  gr::Ref<gr::Text> ScoreText;
  gr::Ref<PlayerGunController> GunControl;  // the gun, found when the scene starts
  gr::Ref<gr::Text> TimeText;
  int32_t currentTargetCount = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Escape (the back key) or a gamepad's Start or B pause the level and resume it from the
  // pause panel, by pressing the panel's own button.
  void Update() override;
  void LateUpdate() override;
  // The app went away (focus lost, background): a level in play pauses on its panel.
  void OnAppPause(const gr::Variant& sender, const gr::EventArgs* args);
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  void OnGameStart(const gr::Variant& sender, const gr::EventArgs* args);
  void OnGameEnd(const gr::Variant& sender, const gr::EventArgs* args);
  // Refreshes when the sender's text contains "UpdateUi".
  void UpdateUi(const gr::Variant& sender, const gr::EventArgs* args);
  // Refreshes the counters and tests for the win.
  void UpdateUi();
  // Loads the next level of the same environment (despite the name).
  void LoadMainMenu();
  void magnetTimerExample();
  void disableAllAtaStart();

  // The bullets granted for a level of n targets: the nearest integer to n / 1.5 + n.
  static int32_t bulletsFor(int32_t targets);
  // The scene that follows a level scene ("ForestLevel7" -> "ForestLevel8"); empty with
  // `error` set when the name is not an environment prefix followed by a number.
  static std::string nextLevelName(const std::string& levelScene, std::string& error);

 private:
  static constexpr float kLowTimeSeconds = 10.0f;
  void warnOfLowTime();
  bool lowTimeShown_ = false;
  gr::Color timeColour_ = gr::Color::white();
  int lastTick_ = -1;
  void pressPanelButton(gr::GameObject* panel, const char* button);
  void declareWin();
  void show(gr::Ref<gr::GameObject>& panel, const char* field, bool active);
  void disableGun();
  void setText(gr::Ref<gr::Text>& text, const char* field, const std::string& value);
  void reportMissing(const char* field);
  bool winDeclared_ = false;
  std::set<std::string> reported_;  // missing references already reported
};
