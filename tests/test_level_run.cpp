// The level controller: preparing a level scene (HUD, sound controller, gun, cameras,
// counters), the countdown with its single time-out, the sounds of a lost level and the gun of
// the smaller GameManager.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "audio/SoundController.h"
#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/PlayerPrefs.h"
#include "engine/Input.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"
#include "gameplay/GameManager.h"

using namespace gr;
using grtest::StandInGun;

class LevelRun : public grtest::LevelTest {};

TEST_F(LevelRun, PreparesTheSceneGunCamerasHudAndCounters) {
  useScenes({{"ForestLevel1", levelJson({.hudInScene = false})}, {"ForestLevel2", levelJson({.soundInScene = true})}});
  PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 1);
  Ace::missedShots = Ace::TotalTargets = Ace::GameScore = Ace::TargetDestroyed = 9;
  Ace::FiredShotCount = 4;
  Time::timeScale = 0;
  ExternalPromoHandling::isGameComplete = true;
  GameController::TimeEnd = true;
  startLevel("ForestLevel1");
  // No HUD and no sound controller in the scene: one of each made from the templates.
  EXPECT_EQ(Component::FindObjectsOfType<INGameUI>(true).size(), 1u);
  EXPECT_EQ(Component::FindObjectsOfType<SoundController>(true).size(), 1u);
  EXPECT_EQ(GameController::Static.get(), find("GameController")->GetComponent<GameController>());
  // Gun 1 at the spawn point; the default camera is gone, the gun's survives.
  GameObject* g = GameController::currentPlayer.get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name, "Gun1");
  EXPECT_NEAR(glm::distance(g->transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_NEAR(g->transform().eulerAngles().y, 90.0f, 1e-3f);
  frames(1);
  EXPECT_EQ(find("Main Camera"), nullptr);
  auto cams = Component::FindObjectsOfType<Camera>();
  ASSERT_EQ(cams.size(), 1u);
  EXPECT_EQ(cams[0]->gameObject()->name, "GunCamera");
  // Counters of the level cleared, those of the run kept; time running, promo flag cleared.
  EXPECT_EQ(Ace::missedShots, 0);
  EXPECT_EQ(Ace::GameScore, 0);
  EXPECT_EQ(Ace::TargetDestroyed, 0);
  EXPECT_EQ(Ace::TotalTargets, 0);
  EXPECT_EQ(Ace::FiredShotCount, 4);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(ExternalPromoHandling::isGameComplete);
  EXPECT_FALSE(GameController::TimeEnd);
  // A HUD and a sound controller already in the scene (further down the file than the
  // controller) are not doubled.
  startLevel("ForestLevel2");
  EXPECT_EQ(Component::FindObjectsOfType<INGameUI>(true).size(), 1u);
  ASSERT_EQ(Component::FindObjectsOfType<SoundController>(true).size(), 1u);
  EXPECT_EQ(Component::FindObjectsOfType<SoundController>(true)[0]->gameObject()->name, "SceneSound");
}

TEST_F(LevelRun, ASceneGunIsKeptAndBadSceneDataFallsBackToAPlayableLevel) {
  useScenes({{"ForestLevel1", levelJson({.gunInScene = true})},
             {"ForestLevel2", R"({"objects": [{"name": "GameController", "components": [{"type": "GameController", "Players": ["TestGun0"]}]}]})"}});
  startLevel("ForestLevel1");
  ASSERT_NE(GameController::currentPlayer.get(), nullptr);
  EXPECT_EQ(GameController::currentPlayer->name, "SceneGun");
  EXPECT_EQ(Component::FindObjectsOfType<StandInGun>().size(), 1u);
  // An index outside the gun list and no spawn point: gun 0 where its template puts it.
  PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 7);
  startLevel("ForestLevel2");
  ASSERT_NE(GameController::currentPlayer.get(), nullptr);
  EXPECT_EQ(GameController::currentPlayer->name, "Gun0");
  EXPECT_TRUE(Log::contains("PlayerIndex 7", LogLevel::Error));
  EXPECT_TRUE(Log::contains("spwanPoint", LogLevel::Error));
}

TEST_F(LevelRun, TimeOutIsAnnouncedOnceWithItsSoundsAndThePanel) {
  useScenes({{"StreetLevel1", levelJson({.bottles = 1})}});
  Ace::GameRestart = true;
  grtest::EventLog stops, shots;
  AceEvents::StopLoopSound.add(&stops, &grtest::EventLog::on);
  AceEvents::PlaySingleShotSound.add(&shots, &grtest::EventLog::on);
  startLevel("StreetLevel1");
  frames(1);
  ASSERT_FLOAT_EQ(Ace::MaxGameTime, 10.0f);
  seconds(9.9);
  EXPECT_TRUE(gameEnds.senders.empty());
  EXPECT_FALSE(GameController::TimeEnd);
  seconds(0.2);
  EXPECT_EQ(gameEnds.senders, std::vector<std::string>{"TimeUp"});
  EXPECT_TRUE(GameController::TimeEnd);
  EXPECT_EQ(Ace::gameTime, 0.0f);
  EXPECT_TRUE(active("HUD/FailPanel"));
  EXPECT_FALSE(active("HUD/HUDPanel"));
  EXPECT_FALSE(gun()->enabled());
  EXPECT_EQ(hud()->TimeText->text, "0");
  EXPECT_EQ(stops.senders, (std::vector<std::string>{"ForestLevelBG", "StreetLevelBG", "AirportLevelBG"}));
  // The last seconds ticked (one a second, nine of them after the first); then one GameOver.
  EXPECT_EQ(shots.senders.back(), "GameOver");
  EXPECT_EQ(shots.count("GameOver"), 1u);
  EXPECT_EQ(shots.count("TimeTick"), shots.senders.size() - 1);
  const size_t heard = shots.senders.size();
  seconds(5);  // the time stays at 0: still one announcement, and no more ticks
  EXPECT_EQ(gameEnds.senders.size(), 1u);
  EXPECT_EQ(shots.senders.size(), heard);
  EXPECT_EQ(Ace::gameTime, 0.0f);
  AceEvents::StopLoopSound.remove(&stops, &grtest::EventLog::on);
  AceEvents::PlaySingleShotSound.remove(&shots, &grtest::EventLog::on);
}

TEST_F(LevelRun, BulletsOutAfterATimeOutIsNotATimeOut) {
  useScenes({{"ForestLevel1", levelJson({.bottles = 1})}, {"ForestLevel2", levelJson({.bottles = 2})}});
  Ace::GameRestart = true;
  startLevel("ForestLevel1");
  seconds(10.5);
  ASSERT_TRUE(GameController::TimeEnd);
  startLevel("ForestLevel2");
  until(1.2);
  EXPECT_FALSE(GameController::TimeEnd);
  gameEnds.senders.clear();
  while (Ace::CurrentBullets > 0) trigger()->fire();  // three shots, none breaks a bottle
  EXPECT_EQ(gameEnds.senders, std::vector<std::string>{""});
  EXPECT_FALSE(GameController::TimeEnd);
  EXPECT_TRUE(active("HUD/FailPanel"));
  frames(30);
  EXPECT_EQ(gameEnds.senders.size(), 1u);
}

TEST_F(LevelRun, TheClockWaitsForPlayAndStopsWhilePaused) {
  useScenes({{"ForestLevel1", levelJson({})}});
  startLevel("ForestLevel1");  // the first level start of a run shows the instructions
  seconds(3);
  EXPECT_FALSE(GameController::StartTime);
  EXPECT_EQ(Ace::gameTime, 60.0f);
  EXPECT_TRUE(gameEnds.senders.empty());
  Input::pointerDown({100, 100});
  frames(1);
  Input::pointerUp({100, 100});
  ASSERT_TRUE(GameController::StartTime);
  seconds(2);
  EXPECT_NEAR(Ace::gameTime, 28.0f, 0.05f);
  Time::timeScale = 0;
  frames(300);
  EXPECT_NEAR(Ace::gameTime, 28.0f, 0.05f);
  Time::timeScale = 1;
  seconds(1);
  EXPECT_NEAR(Ace::gameTime, 27.0f, 0.05f);
}

TEST_F(LevelRun, GameManagerMakesTheSelectedGunOnlyWhenThereIsNone) {
  useScenes({{"A", R"({"objects": [{"name": "M", "components": [{"type": "GameManager", "playerTemplates": ["TestGun0", "TestGun1"]}]}]})"},
             {"B", R"({"objects": [{"name": "M", "components": [{"type": "GameManager", "playerTemplates": ["TestGun0"]}]},
                       {"name": "Mine", "tag": "Player"}]})"}});
  PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 1);
  ASSERT_TRUE(engine().loadSceneNow("A"));
  auto* m = get<GameManager>("M");
  ASSERT_NE(m->Player.get(), nullptr);
  EXPECT_EQ(m->Player->name, "Gun1");
  EXPECT_EQ(AceEvents::OnGameStart.subscriberCount(), 1u);
  ASSERT_TRUE(engine().loadSceneNow("B"));
  EXPECT_EQ(get<GameManager>("M")->Player->name, "Mine");
  EXPECT_EQ(Component::FindObjectsOfType<StandInGun>().size(), 0u);
  EXPECT_EQ(AceEvents::OnGameStart.subscriberCount(), 1u);  // the first scene's went with it
}
