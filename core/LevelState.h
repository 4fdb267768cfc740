// The shared state of the running level, in one struct with its defaults written once. It lives
// in Ace::level for the whole program: scene loads never reset it (the level controller clears
// the level's counters when a level starts, the gun and the HUD set their own), and `= {}` gives
// the values of a fresh program (tests; the game itself never does that).
#pragma once
#include <cstdint>

#include "core/StateFields.h"
#include "engine/Reflect.h"

struct LevelState {
  bool GameRestart = false;  // a later level of the run: no instructions, the "Tap to start" cue
  int32_t MaxBullets = 6;
  int32_t CurrentBullets = 0;
  int32_t missedShots = 0;
  int32_t TargetDestroyed = 0;
  int32_t TotalTargets = 0;
  int32_t GameScore = 0;
  bool ObjectDestroyed = false;
  gr::TransformRef PlayerTrans;
  bool IsGameOver = false;
  int32_t MaxPointForBottleShoot = 100;
  float MaxGameTime = 60.0f;
  float gameTime = 60.0f;
  int32_t FiredShotCount = 0;  // shots of the whole run; never cleared by a level
  int32_t KillStreak = 0;
  bool GameWon = false;
  // The level controller's flags.
  bool StartTime = false;  // the countdown may run: set on the tap that begins play, cleared as each level is made
  bool TimeEnd = false;    // the time ran out in the current level

  static constexpr auto fields() {
    return std::make_tuple(
        GR_STATE_FIELD(LevelState, "Ace", GameRestart), GR_STATE_FIELD(LevelState, "Ace", MaxBullets),
        GR_STATE_FIELD(LevelState, "Ace", CurrentBullets), GR_STATE_FIELD(LevelState, "Ace", missedShots),
        GR_STATE_FIELD(LevelState, "Ace", TargetDestroyed), GR_STATE_FIELD(LevelState, "Ace", TotalTargets),
        GR_STATE_FIELD(LevelState, "Ace", GameScore), GR_STATE_FIELD(LevelState, "Ace", ObjectDestroyed),
        GR_STATE_FIELD(LevelState, "Ace", PlayerTrans), GR_STATE_FIELD(LevelState, "Ace", IsGameOver),
        GR_STATE_FIELD(LevelState, "Ace", MaxPointForBottleShoot), GR_STATE_FIELD(LevelState, "Ace", MaxGameTime),
        GR_STATE_FIELD(LevelState, "Ace", gameTime), GR_STATE_FIELD(LevelState, "Ace", FiredShotCount),
        GR_STATE_FIELD(LevelState, "Ace", KillStreak), GR_STATE_FIELD(LevelState, "Ace", GameWon),
        GR_STATE_FIELD(LevelState, "GameController", StartTime), GR_STATE_FIELD(LevelState, "GameController", TimeEnd));
  }
};
