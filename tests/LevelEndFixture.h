// Levels that end: the test level of LevelFixture with a HUD whose results panel holds the
// results screen and whose failure panel holds the continue offer and the failure screen, an ad
// service start-up (and so an ad bridge) on the HUD, and a main menu scene.
#pragma once
#include <string>

#include "LevelFixture.h"
#include "engine/ads/HouseAds.h"
#include "hud/GameEnd.h"
#include "hud/GameFail.h"
#include "hud/WatchVideoToContinueGame.h"

namespace grtest {

class LevelEndTest : public LevelTest {
 protected:
  // Writes a level of `bottles` bottles (plus "MainMenu") and loads it with play at once.
  void playLevel(const std::string& name, int bottles);
  // Breaks every bottle (after they counted themselves in).
  void breakAll();
  // Runs out the level's time now: the time-out comes with the next frame.
  void runOutOfTime() { Ace::gameTime = 0.001f; }
  // Spends every bullet with shots that miss: the last one ends the level.
  void runOutOfBullets();

  GameEnd* results();
  GameFail* failure();
  WatchVideoToContinueGame* offer();
  std::string textOf(const std::string& path);

  // Puts the results and failure panels and an ad start-up into the HUD template that
  // useScenes wrote.
  void writeHud();
};

}  // namespace grtest
