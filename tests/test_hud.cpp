// The in-level interface: the level's budget, the counters, the win with its guard, the panels
// of a lost level, pause, restart, next level and the sound switch.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ads/AdService.h"

#include "LevelFixture.h"
#include "core/AceEvents.h"
#include "core/Rounding.h"
#include "core/Upgrades.h"
#include "engine/PlayerPrefs.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"

using namespace gr;
using grtest::LevelOptions;

class Hud : public grtest::LevelTest {
 protected:
  // A level of `bottles` bottles started with play at once (a later level start of the run).
  void playLevel(const std::string& name, int bottles) {
    useScenes({{name, levelJson({.bottles = bottles})}, {"MainMenu", R"({"objects": []})"}});
    Ace::GameRestart = true;
    startLevel(name);
  }
  std::string shown(Ref<Text> INGameUI::*field) { return (hud()->*field)->text; }
};

TEST_F(Hud, GrantsBulletsAndTimeByTheNumberOfBottles) {
  // n / 1.5 + n rounded, and n x 10 seconds.
  const int bullets[] = {2, 3, 5, 7, 8, 10, 12, 13, 15, 17};
  std::vector<std::pair<std::string, std::string>> scenes;
  for (int n = 1; n <= 10; ++n) scenes.push_back({"ForestLevel" + std::to_string(n), levelJson({.bottles = n})});
  useScenes(scenes);
  Ace::GameRestart = true;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    Ace::CurrentBullets = 0;
    startLevel("ForestLevel" + std::to_string(n));
    frames(1);
    EXPECT_EQ(hud()->currentTargetCount, n);
    EXPECT_EQ(Ace::MaxBullets, bullets[n - 1]);
    EXPECT_EQ(Ace::CurrentBullets, bullets[n - 1]);
    EXPECT_FLOAT_EQ(Ace::MaxGameTime, n * 10.0f);
    EXPECT_NEAR(Ace::gameTime, n * 10.0f, 0.02f);  // already counting down
  }
  EXPECT_EQ(INGameUI::bulletsFor(20), 33);
  EXPECT_EQ(INGameUI::bulletsFor(0), 0);
  // Texts: bottles are counted a second after the scene loads.
  until(1.1);
  EXPECT_EQ(shown(&INGameUI::TargetsCountText), "0/10");
  EXPECT_EQ(shown(&INGameUI::BulletText), "17");
  EXPECT_EQ(shown(&INGameUI::TimeText), "99");
}

// Level 0 of every upgrade is the rules above; each level adds a bullet, three seconds and a
// steadier gun; a stored level beyond the last counts as the last.
TEST_F(Hud, TheStoresUpgradesAddToTheGrantsAndLevelZeroAddsNothing) {
  struct Case {
    int bullets, time, steady;
    int32_t maxBullets;
    float seconds, sway;
  } cases[] = {{0, 0, 0, 7, 40, 2.0f}, {1, 2, 3, 8, 46, 2.0f * 0.55f}, {5, 5, 5, 12, 55, 2.0f * 0.25f}, {9, -3, 0, 12, 40, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bullets);
    PlayerPrefs::SetInt("BulletUpgrade", c.bullets);
    PlayerPrefs::SetInt("TimeUpgrade", c.time);
    PlayerPrefs::SetInt("SteadyUpgrade", c.steady);
    useScenes({{"ForestLevel4", levelJson({.bottles = 4})}, {"MainMenu", R"({"objects": []})"}});
    Ace::GameRestart = true;
    startLevel("ForestLevel4");
    frames(1);
    EXPECT_EQ(Ace::MaxBullets, c.maxBullets);
    EXPECT_EQ(Ace::CurrentBullets, c.maxBullets);
    EXPECT_FLOAT_EQ(Ace::MaxGameTime, c.seconds);
    EXPECT_FLOAT_EQ(Upgrades::swayFactor() * 2.0f, c.sway);  // the gun multiplies its sway by this at its start
  }
}

TEST_F(Hud, RoundingOfShownNumbersIsHalfToEven) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {2.4999f, 2}, {2.5001f, 3}, {-2.5f, -2}, {-3.5f, -4}, {7.0f, 7}};
  for (auto [v, r] : cases) EXPECT_EQ(RoundToInt(v), r) << v;
}

TEST_F(Hud, BreakingTheLastBottleShowsTheResultsOneSecondLater) {
  playLevel("ForestLevel1", 3);
  until(1.2);
  ASSERT_EQ(Ace::TotalTargets, 3);
  EXPECT_EQ(shown(&INGameUI::TargetsCountText), "0/3");
  trigger()->fire();
  for (auto* b : bottles()) b->OnDestroyed();
  EXPECT_EQ(shown(&INGameUI::TargetsCountText), "3/3");
  EXPECT_EQ(shown(&INGameUI::BulletText), "4");
  const float timeAtBreak = Ace::gameTime;
  seconds(0.95);
  EXPECT_FALSE(active("HUD/ResultsPanel"));
  EXPECT_TRUE(active("HUD/HUDPanel"));
  EXPECT_LT(Ace::gameTime, timeAtBreak);  // the countdown runs during that second
  seconds(0.1);
  EXPECT_TRUE(active("HUD/ResultsPanel"));
  EXPECT_FALSE(active("HUD/HUDPanel"));
  EXPECT_FALSE(active("HUD/CrossHair"));
  EXPECT_FALSE(gun()->enabled());
  EXPECT_TRUE(Ace::GameWon);
  EXPECT_FALSE(hud()->IsInvoking("UpdateUi"));  // the 2 s refresh is over
  // The clock stands still for good and no time-out follows, however long the results stay.
  const float frozen = Ace::gameTime;
  seconds(40);
  EXPECT_EQ(Ace::gameTime, frozen);
  EXPECT_TRUE(gameEnds.senders.empty());
  EXPECT_FALSE(active("HUD/FailPanel"));
}

TEST_F(Hud, NoWinDuringTheFirstSecondWhileBottlesAreUncounted) {
  // A level whose bottles are not counted yet (0 >= 0): a refresh at 0.5 s declares nothing; the
  // first repeating refresh at 2 s does, and the results follow a second later.
  playLevel("ForestLevel1", 0);
  until(0.5);
  AceEvents::AceActionCall.raise("UpdateUi");
  AceEvents::AceActionCall.raise("Nothing to do with it");
  until(1.95);
  EXPECT_FALSE(active("HUD/ResultsPanel"));
  until(2.9);
  EXPECT_FALSE(active("HUD/ResultsPanel"));
  until(3.05);
  EXPECT_TRUE(active("HUD/ResultsPanel"));
}

TEST_F(Hud, ABottleBrokenBeforeTheOthersCountedInDoesNotWinTheLevel) {
  // Sound behaviour over the letter of the win test: one bottle broken at 0.8 s makes the first
  // count-in read 1 of 1; a second later the rest have counted in and stand, so no win yet.
  playLevel("ForestLevel1", 3);
  until(0.8);
  bottles()[0]->OnDestroyed();
  until(3.5);
  EXPECT_EQ(Ace::TotalTargets, 3);
  EXPECT_FALSE(Ace::GameWon);
  EXPECT_FALSE(active("HUD/ResultsPanel"));
  EXPECT_TRUE(active("HUD/HUDPanel"));
  bottles()[1]->OnDestroyed();
  bottles()[2]->OnDestroyed();
  seconds(1.1);
  EXPECT_TRUE(Ace::GameWon);
  EXPECT_TRUE(active("HUD/ResultsPanel"));
}

TEST_F(Hud, ALevelThatEndsShowsTheFailurePanel) {
  playLevel("ForestLevel1", 3);
  until(1.2);
  AceEvents::OnGameEnd.raise("");  // as the last bullet does
  EXPECT_TRUE(active("HUD/FailPanel"));
  EXPECT_FALSE(active("HUD/HUDPanel"));
  EXPECT_FALSE(active("HUD/CrossHair"));
  EXPECT_FALSE(gun()->enabled());
  EXPECT_FALSE(active("HUD/ResultsPanel"));
}

TEST_F(Hud, PauseFreezesTheClockAndTheRefreshUntilResume) {
  playLevel("ForestLevel1", 3);
  until(1.2);
  press("HUD/HUDPanel/Pause");
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(active("HUD/PausePanel"));
  EXPECT_FALSE(active("HUD/HUDPanel"));
  EXPECT_FALSE(active("HUD/CrossHair"));
  const float paused = Ace::gameTime;
  Ace::CurrentBullets = 1;  // a change the refresh would show
  frames(600);
  EXPECT_EQ(Ace::gameTime, paused);
  EXPECT_EQ(shown(&INGameUI::BulletText), "5");
  press("HUD/PausePanel/Resume");
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(active("HUD/HUDPanel"));
  EXPECT_TRUE(active("HUD/CrossHair"));
  EXPECT_FALSE(active("HUD/PausePanel"));
  seconds(1.0);
  EXPECT_NEAR(Ace::gameTime, paused - 1.0f, 0.02f);
  EXPECT_EQ(shown(&INGameUI::BulletText), "1");  // the refresh at 2 s of game time came
}

// Escape (the Android back key reads the same) and a gamepad's Start or B pause through the
// pause panel's own button and resume from it; on the results or failure panel they do nothing.
TEST_F(Hud, TheBackKeyOrAGamepadsStartPausesTheLevelAndResumesIt) {
  playLevel("ForestLevel1", 3);
  until(1.2);
  for (const char* key : {"escape", "gamepad start", "gamepad b"}) {
    SCOPED_TRACE(key);
    auto tap = [&] {
      Input::keyDown(key);
      frames(1);
      Input::keyUp(key);
      frames(1);
    };
    tap();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(active("HUD/PausePanel"));
    EXPECT_FALSE(active("HUD/HUDPanel"));
    tap();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(active("HUD/HUDPanel"));
    EXPECT_FALSE(active("HUD/PausePanel"));
  }
}

// The last ten seconds: the time counter turns red and swells each second with a soft tick; it
// is itself again once the time is out.
TEST_F(Hud, UnderTenSecondsTheTimeTurnsRedAndTicksEachSecond) {
  playLevel("ForestLevel1", 3);
  grtest::EventLog sounds;
  AceEvents::PlaySingleShotSound.add(&sounds, &grtest::EventLog::on);
  INGameUI* ui = hud();
  ASSERT_TRUE(ui->TimeText);
  const Color normal = ui->TimeText->color;
  while (Ace::gameTime > 10.5f) frames(1);
  EXPECT_EQ(sounds.count("TimeTick"), 0u);
  EXPECT_EQ(ui->TimeText->color, normal);
  while (Ace::gameTime > 6.9f) frames(1);  // 10 to 7: three seconds begun
  EXPECT_EQ(sounds.count("TimeTick"), 3u);
  EXPECT_GT(ui->TimeText->color.r, 0.9f);
  EXPECT_LT(ui->TimeText->color.b, 0.3f);
  seconds(8.0);  // the time runs out
  EXPECT_EQ(ui->TimeText->color, normal);
  EXPECT_EQ(ui->TimeText->transform().localScale(), Vec3(1));
  AceEvents::PlaySingleShotSound.remove(&sounds, &grtest::EventLog::on);
}

// Leaving the window pauses a level in play on its pause panel, so coming back shows the panel;
// on the results or failure panel it changes nothing.
TEST_F(Hud, LosingTheFocusPausesOnThePausePanelAndComingBackKeepsIt) {
  playLevel("ForestLevel1", 3);
  until(1.2);
  AppPause::set(true);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(active("HUD/PausePanel"));
  AppPause::set(false);
  frames(5);
  EXPECT_TRUE(active("HUD/PausePanel")) << "back: the panel waits for RESUME";
  EXPECT_EQ(Time::timeScale, 0.0f);
  press("HUD/PausePanel/Resume");
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(Hud, RestartReloadsTheLevelOnceAndKeepsTheRunsCounters) {
  playLevel("ForestLevel1", 3);
  until(1.2);
  trigger()->fire();
  trigger()->fire();
  ASSERT_EQ(Ace::FiredShotCount, 2);
  const int loads = sceneLoads;
  press("HUD/HUDPanel/Pause");
  AceButton::buttonDown.raise("Restart");  // both the HUD and the results screen hear it
  press("HUD/PausePanel/Restart");
  EXPECT_TRUE(Ace::GameRestart);
  frames(5);
  EXPECT_EQ(sceneLoads, loads + 1);
  EXPECT_EQ(scene()->name(), "ForestLevel1");
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(Ace::FiredShotCount, 2);
  EXPECT_EQ(Ace::CurrentBullets, 5);  // a fresh budget
  EXPECT_EQ(Ace::missedShots, 0);
  EXPECT_TRUE(active("HUD/HUDPanel"));  // play began at once: no instructions after a restart
  EXPECT_FALSE(active("Tutorial"));
}

TEST_F(Hud, NextLevelLoadsTheFollowingLevelByName) {
  useScenes({{"AirportLevel9", levelJson({})}, {"AirportLevel10", levelJson({})}, {"MainMenu", R"({"objects": []})"}});
  Ace::GameRestart = true;
  startLevel("AirportLevel9");
  frames(1);
  AceButton::buttonDown.raise("NextLevel");
  EXPECT_TRUE(ExternalPromoHandling::isGameComplete);
  seconds(0.25);
  EXPECT_EQ(scene()->name(), "AirportLevel9");
  seconds(0.1);
  frames(3);
  EXPECT_EQ(scene()->name(), "AirportLevel10");
  // The last level of an environment goes back to the menu (which opens at the gun selection).
  AceButton::buttonDown.raise("NextLevel");
  seconds(0.35);
  frames(3);
  EXPECT_EQ(scene()->name(), "MainMenu");
  EXPECT_TRUE(ExternalPromoHandling::isGameComplete);
}

TEST_F(Hud, NextLevelNames) {
  const std::pair<const char*, const char*> ok[] = {
      {"AirportLevel9", "AirportLevel10"}, {"StreetLevel12", "StreetLevel13"}, {"ForestLevel7", "ForestLevel8"}, {"ForestLevel0", "ForestLevel1"},
      {"Level_1", "Level_2"}, {"Level_9", "Level_10"}};  // a star level goes on to the next star level
  for (auto [from, to] : ok) {
    std::string error;
    EXPECT_EQ(INGameUI::nextLevelName(from, error), to) << from;
    EXPECT_TRUE(error.empty());
  }
  for (const char* bad : {"MainMenu", "ForestLevel", "ForestLevelX", "ForestLevel7b", "Level", "Level_x"}) {
    std::string error;
    EXPECT_EQ(INGameUI::nextLevelName(bad, error), "") << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST_F(Hud, NextLevelInABadlyNamedSceneLoadsNothing) {
  useScenes({{"Range", levelJson({})}, {"MainMenu", R"({"objects": []})"}});
  Ace::GameRestart = true;
  startLevel("Range");
  frames(1);
  AceButton::buttonDown.raise("NextLevel");
  seconds(0.5);
  EXPECT_EQ(scene()->name(), "Range");
  EXPECT_TRUE(Log::contains("NextLevel", LogLevel::Error));
}

TEST_F(Hud, CommandsAreExactSoundSwitchAndMainMenu) {
  playLevel("ForestLevel1", 3);
  frames(1);
  grtest::EventLog mutes, plays;
  AceEvents::MuteSound.add(&mutes, &grtest::EventLog::on);
  AceEvents::playSound.add(&plays, &grtest::EventLog::on);
  AceButton::buttonDown.raise("Pause ");
  AceButton::buttonDown.raise("pause");
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(active("HUD/PausePanel"));
  press("HUD/HUDPanel/SoundOFF");
  EXPECT_EQ(mutes.senders.size(), 1u);
  EXPECT_TRUE(active("HUD/HUDPanel/SoundON"));
  EXPECT_FALSE(active("HUD/HUDPanel/SoundOFF"));
  press("HUD/HUDPanel/SoundON");
  EXPECT_EQ(plays.senders.size(), 1u);
  EXPECT_FALSE(active("HUD/HUDPanel/SoundON"));
  EXPECT_TRUE(active("HUD/HUDPanel/SoundOFF"));
  AceEvents::MuteSound.remove(&mutes, &grtest::EventLog::on);
  AceEvents::playSound.remove(&plays, &grtest::EventLog::on);
  AceButton::buttonDown.raise("Mainmenu");
  frames(3);
  EXPECT_EQ(scene()->name(), "MainMenu");
}

TEST_F(Hud, TheSpeakerShownMatchesTheRunsMuteSwitch) {
  useScenes({{"ForestLevel1", levelJson({})}});
  Ace::GameRestart = true;
  AudioListener::setVolume(0);  // muted in an earlier scene
  startLevel("ForestLevel1");
  frames(1);
  AudioListener::setVolume(1);
  EXPECT_TRUE(active("HUD/HUDPanel/SoundON"));
  EXPECT_FALSE(active("HUD/HUDPanel/SoundOFF"));
  startLevel("ForestLevel1");
  frames(1);
  EXPECT_FALSE(active("HUD/HUDPanel/SoundON"));
  EXPECT_TRUE(active("HUD/HUDPanel/SoundOFF"));
}
