// Watching a best run. Every level run is recorded as it is played; a run that sets a new best
// score is kept, one per level, and the results screen and the level's tile offer to watch it:
// the kept run plays in the real level under a "REPLAY" tag, with a skip to its results and an
// exit, and changes nothing saved (no coins, stars, unlocks, counters or ads).
//
// The runner records, keeps and plays the runs and fills in these calls; until it does (a test
// of one screen), no run is kept and none can be watched.
#pragma once
#include <functional>
#include <string>

#include "engine/StaticResets.h"

struct ReplayWatch {
  // Whether `level` has a kept run that reads back whole.
  static inline std::function<bool(const std::string& level)> hasKeptRun;
  // The run in play just set a new best score in `level`: keep its recording.
  static inline std::function<void(const std::string& level)> keepRun;
  // Plays the kept run of `level` (the level loads at the end of the frame); false when none.
  static inline std::function<bool(const std::string& level)> watch;
  // While watching: run the rest of the recording at once, up to its results.
  static inline std::function<void()> skip;
  // Leaves the watched run for the main menu.
  static inline std::function<void()> exit;
  // Forgets every kept run (the progress is erased).
  static inline std::function<void()> forgetAll;

  // True from the moment a watched run's level is built until another scene is: nothing is
  // saved and no ad is asked for meanwhile.
  static inline bool watching = false;
  // True while the recording is still playing (not yet at its results).
  static inline bool playing = false;

  static bool has(const std::string& level) { return hasKeptRun && hasKeptRun(level); }
  GR_STATIC_RESET([] { watching = playing = false; });
};
