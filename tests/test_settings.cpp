// The player's settings: each is saved under its own key, read back within its range, applied at
// once (aim, volumes, vibration, layout) and shown by the SETTINGS panel of the main menu and of
// the pause panel, whose back key closes it before anything else hears it; Reset progress asks
// first and keeps the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "GameTest.h"
#include "audio/SoundController.h"
#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DragInput.h"
#include "gameplay/GameController.h"
#include "gameplay/Tutorial.h"
#include "menus/Menus.h"
#include "ui/SettingsPanel.h"

using namespace gr;

namespace {

class Settings : public grtest::GameTest {
 protected:
  // The key is held for one frame and released for another, so that a second call counts as a new
  // press; the pause panel test calls this twice in one run.
  void backKey() {
    Input::keyDown("escape");
    frames(1);
    Input::keyUp("escape");
    frames(1);
  }
  // True only if the object and its parents are active. A missing object also gives false, so a
  // false result does not prove that the path exists.
  bool active(const std::string& path) {
    GameObject* g = find(path);
    return g && g->activeInHierarchy();
  }
  // A missing text comes back as a message holding the path, so the failed comparison names the
  // wrong path instead of crashing on a null pointer.
  std::string textAt(const std::string& path) {
    auto* t = get<Text>(path);
    return t ? t->text : "<no text at " + path + ">";
  }
};

// Common start of the paths in the main menu's panel. The pause panel's settings sit under
// HUD/Settings instead.
const char* kMenuBox = "SettingsCanvas/Settings/Panel/Box";

}  // namespace

// Setters are checked both in the store and, for the aim and the volumes, in the live value the
// game uses, since a setter has to update the two together.
TEST_F(Settings, EachIsSavedUnderItsKeyReadBackInItsRangeAndAppliedAtOnce) {
  // Defaults with nothing stored.
  EXPECT_EQ(GameSettings::aimSensitivity(), 1.0f);
  EXPECT_EQ(GameSettings::musicVolume(), 1.0f);
  EXPECT_EQ(GameSettings::effectsVolume(), 1.0f);
  EXPECT_TRUE(GameSettings::vibration());
  EXPECT_EQ(GameSettings::graphics(), GameSettings::Auto);
  EXPECT_FALSE(GameSettings::leftHanded());

  struct Case {
    float set, stored;
  };
  // The allowed range is 0.5 to 2: 1.5 passes unchanged, 7 comes down to 2 and 0.1 goes up to 0.5.
  // The store and DragInput both have to receive the limited number, not the one passed in.
  for (const Case& c : {Case{1.5f, 1.5f}, Case{7, 2}, Case{0.1f, 0.5f}}) {
    GameSettings::setAimSensitivity(c.set);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefKeys::AimSensitivity), c.stored);
    EXPECT_EQ(DragInput::sensitivity, c.stored);
  }
  // Every ordered comparison with NaN is false, so a plain clamp would let it through. The 0.5
  // expected next is what the last case of the loop left behind.
  GameSettings::setAimSensitivity(std::numeric_limits<float>::quiet_NaN());  // refused, nothing changes
  EXPECT_EQ(GameSettings::aimSensitivity(), 0.5f);

  GameSettings::setMusicVolume(0.3f);
  GameSettings::setEffectsVolume(-2);
  EXPECT_FLOAT_EQ(AudioListener::groupVolume(SoundController::kMusicGroup), 0.3f);
  EXPECT_EQ(AudioListener::groupVolume(""), 0.0f);
  // The fallback of -1 lies outside the allowed values, so a stored 0 can be told from a key that
  // was never written. The integer checks below use it the same way.
  EXPECT_EQ(PlayerPrefs::GetFloat(PrefKeys::EffectsVolume, -1), 0.0f);

  GameSettings::setVibration(false);
  GameSettings::setGraphics(GameSettings::High);
  GameSettings::setLeftHanded(true);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Vibration, -1), 0);
  // Graphics is stored as a number, and High is 2. Renumbering the values would change the meaning
  // of what players have already saved.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Graphics, -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::LeftHanded, -1), 1);

  // What another version or a damaged store may hold reads as the nearest allowed value.
  PlayerPrefs::SetString(PrefKeys::AimSensitivity, "fast");
  PlayerPrefs::SetFloat(PrefKeys::MusicVolume, 9);
  PlayerPrefs::SetInt(PrefKeys::Graphics, 7);
  // A number beyond the range is limited, so 9 reads as 1, while text that is no number reads as
  // the default 1 and an unknown graphics number such as 7 reads as Auto.
  EXPECT_EQ(GameSettings::aimSensitivity(), 1.0f);
  EXPECT_EQ(GameSettings::musicVolume(), 1.0f);
  EXPECT_EQ(GameSettings::graphics(), GameSettings::Auto);
}

// Tune names the group "music" and Bang names none, so each source falls under a different volume
// setting.
TEST_F(Settings, TheVolumesTurnTheMusicAndTheEffectsDownApartAndTheSoundSwitchStillMutesBoth) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Tune", "components": [{"type": "AudioSource", "clip": "MainMenuMusic", "loop": true, "group": "music"}]},
    {"name": "Bang", "components": [{"type": "AudioSource", "clip": "Shoot"}]}]})"));
  auto* tune = get<AudioSource>("Tune");
  auto* bang = get<AudioSource>("Bang");
  tune->Play();
  bang->Play();
  GameSettings::setMusicVolume(0.25f);
  GameSettings::setEffectsVolume(0.5f);
  frames(1);
  EXPECT_EQ(AudioListener::groupVolume("music"), 0.25f);
  EXPECT_EQ(AudioListener::groupVolume(""), 0.5f);
  // Turning the volume down must not stop the source; the music goes on playing at a quarter.
  EXPECT_TRUE(tune->isPlaying());
  // The master switch is apart from both: muting and unmuting leaves the volumes as set.
  AudioListener::setVolume(0);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  AudioListener::setVolume(1);
  EXPECT_EQ(GameSettings::musicVolume(), 0.25f);
  EXPECT_EQ(GameSettings::effectsVolume(), 0.5f);
}

// Two presses but one vibration: the first press buzzes, and the second, after the setting is off,
// must add nothing. The list is static and outlives a test, so it is emptied first.
TEST_F(Settings, VibrationOffKeepsTheButtonsFromBuzzing) {
  Platform::vibrations.clear();
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "AceButton"}]}]}]})"));
  frames(1);
  press("Canvas/Play");
  frames(1);
  GameSettings::setVibration(false);
  press("Canvas/Play");
  frames(1);
  EXPECT_EQ(Platform::vibrations.size(), 1u);
}

TEST_F(Settings, TheMenusPanelShowsStepsAndSavesEveryValueAndTheBackKeyClosesOnlyIt) {
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  seconds(1);
  // Kept to show at the end that the back key was used up by the panel and did not also move the
  // menu.
  const MenuStates before = Menus::currentMenu;
  EXPECT_FALSE(find("SettingsCanvas/Settings/Panel")->activeSelf());
  press("Canvas/TopBar/OpenSettings");
  frames(1);
  ASSERT_TRUE(find("SettingsCanvas/Settings/Panel")->activeInHierarchy());
  const std::string box = kMenuBox;
  EXPECT_EQ(textAt(box + "/Aim/Value"), "1.00x");
  EXPECT_EQ(textAt(box + "/Music/Value"), "100%");
  EXPECT_EQ(textAt(box + "/Vibration/SettingsVibration/Label"), "ON");
  EXPECT_EQ(textAt(box + "/Graphics/SettingsGraphics/Label"), "AUTO");
  seconds(0.5);  // past the panel's tap guard

  struct Step {
    const char* button;
    const char* valuePath;
    const char* shows;
  };
  // The steps build on each other, so their order matters. Aim climbs by 0.25 from 1.00 to 1.50,
  // music falls by ten points from 100% to 80%, and graphics goes from AUTO through LOW to HIGH.
  const Step steps[] = {
      {"Aim/SettingsAimMore", "Aim/Value", "1.25x"},
      {"Aim/SettingsAimMore", "Aim/Value", "1.50x"},
      {"Music/SettingsMusicLess", "Music/Value", "90%"},
      {"Music/SettingsMusicLess", "Music/Value", "80%"},
      {"Effects/SettingsEffectsMore", "Effects/Value", "100%"},  // already at the top
      {"Vibration/SettingsVibration", "Vibration/SettingsVibration/Label", "OFF"},
      {"Graphics/SettingsGraphics", "Graphics/SettingsGraphics/Label", "LOW"},
      {"Graphics/SettingsGraphics", "Graphics/SettingsGraphics/Label", "HIGH"},
      {"LeftHanded/SettingsLeftHanded", "LeftHanded/SettingsLeftHanded/Label", "ON"},
  };
  for (const Step& s : steps) {
    press(box + "/" + s.button);
    EXPECT_EQ(textAt(box + "/" + s.valuePath), s.shows) << s.button;
  }
  EXPECT_EQ(PlayerPrefs::GetFloat(PrefKeys::AimSensitivity), 1.5f);
  // Steps of a tenth have no exact binary form, so 0.8 is compared with a tolerance, while 1.5 is
  // exact and can be compared directly.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::MusicVolume), 0.8f);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Vibration, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Graphics, -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::LeftHanded, -1), 1);
  EXPECT_EQ(DragInput::sensitivity, 1.5f);
  EXPECT_FLOAT_EQ(AudioListener::groupVolume("music"), 0.8f);

  backKey();
  EXPECT_FALSE(find("SettingsCanvas/Settings/Panel")->activeSelf());
  EXPECT_EQ(Menus::currentMenu, before) << "the back key closed the settings, not a menu step";
  // Opened again, the panel shows what was saved.
  press("Canvas/TopBar/OpenSettings");
  EXPECT_EQ(textAt(box + "/Aim/Value"), "1.50x");
}

// Takes both ways out of the question: keeping has to leave the coins alone, and only then is the
// reset asked for again and confirmed.
TEST_F(Settings, ResetProgressAsksFirstThenErasesTheProgressAndKeepsTheSettings) {
  // Coins and the unlocked level count as progress and have to go. The privacy policy answer has
  // to survive together with the settings.
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 12345);
  PlayerPrefs::SetInt(PrefKeys::LevelUnlock("ForestLevel1"), 1);
  PlayerPrefs::SetInt(PrefKeys::PrivacyPolicy, 1);
  GameSettings::setAimSensitivity(1.75f);
  GameSettings::setLeftHanded(true);
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  seconds(1);
  press("Canvas/TopBar/OpenSettings");
  // Waits out the panel's tap guard; the confirmation box gets the same wait before its buttons
  // are pressed.
  seconds(0.5);
  const std::string box = kMenuBox;
  press(box + "/SettingsReset");
  EXPECT_TRUE(find("SettingsCanvas/Settings/Panel/Confirm")->activeInHierarchy());
  seconds(0.5);
  press("SettingsCanvas/Settings/Panel/Confirm/Box/SettingsKeep");
  EXPECT_FALSE(find("SettingsCanvas/Settings/Panel/Confirm")->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency), 12345) << "keeping changes nothing";
  press(box + "/SettingsReset");
  seconds(0.5);
  press("SettingsCanvas/Settings/Panel/Confirm/Box/SettingsErase");
  seconds(1);
  // HasKey proves that the entry itself is gone, which a value of 0 read back would not.
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::TotalCurrency));
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::LevelUnlock("ForestLevel1")));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PrivacyPolicy), 1);
  EXPECT_EQ(GameSettings::aimSensitivity(), 1.75f);
  EXPECT_TRUE(GameSettings::leftHanded());
  ASSERT_NE(Scene::active(), nullptr);
  // After the erase the main menu has to be the active scene, with its coin display already at 0
  // and not at the old 12345.
  EXPECT_EQ(Scene::active()->name(), "MainMenu");
  EXPECT_EQ(textAt("Canvas/TopBar/Coins/Amount"), "0");
}

TEST_F(Settings, ThePausePanelOpensTheSettingsAndTheLeftHandedLayoutMirrorsTheButtonsAtOnce) {
  Ace::GameRestart = true;
  PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, 5);
  ASSERT_TRUE(engine().loadSceneNow("ForestLevel1"));
  frames(2);
  Component::FindObjectOfType<Tutorial>()->StartGame();
  frames(1);
  // Copied before the switch, because the same objects are measured again afterwards. The check on
  // shootRight.x makes sure the test starts from the right-handed layout.
  const Rect shootRight = get<RectTransform>("HUD/HUDPanel/Shoot")->screenRect();
  const Rect pauseRight = get<RectTransform>("HUD/HUDPanel/Pause")->screenRect();
  EXPECT_GT(shootRight.x, Screen::width / 2.0f);

  // Raises the button event by name instead of pressing the object on the HUD.
  AceButton::buttonDown.raise("Pause");
  seconds(0.5);
  press("HUD/PausePanel/Box/OpenSettings");
  frames(1);
  EXPECT_TRUE(active("HUD/Settings/Panel"));
  EXPECT_FALSE(find("HUD/PausePanel")->activeSelf()) << "the settings stand in for the pause panel";
  seconds(0.5);
  press("HUD/Settings/Panel/Box/LeftHanded/SettingsLeftHanded");
  // Mirrored across the middle: SHOOT in the lower left, the pause button in the upper left.
  const Rect shootLeft = get<RectTransform>("HUD/HUDPanel/Shoot")->screenRect();
  const Rect pauseLeft = get<RectTransform>("HUD/HUDPanel/Pause")->screenRect();
  // x is the left edge, so mirroring has to subtract the width as well: on a screen 1000 wide, a
  // button at 800 that is 150 wide lands at 50. The height stays the same, and half a pixel is
  // allowed for rounding.
  EXPECT_NEAR(shootLeft.x, Screen::width - shootRight.x - shootRight.width, 0.5f);
  EXPECT_NEAR(shootLeft.y, shootRight.y, 0.5f);
  EXPECT_NEAR(pauseLeft.x, Screen::width - pauseRight.x - pauseRight.width, 0.5f);

  // The back key closes the settings back to the pause panel; the game stays paused.
  backKey();
  EXPECT_FALSE(active("HUD/Settings/Panel"));
  EXPECT_TRUE(active("HUD/PausePanel"));
  // A time scale of 0 means the game is still paused. Only the second back key closes the pause
  // panel and sets the scale back to 1.
  EXPECT_EQ(Time::timeScale, 0.0f);
  backKey();
  EXPECT_FALSE(active("HUD/PausePanel"));
  EXPECT_EQ(Time::timeScale, 1.0f);
}
