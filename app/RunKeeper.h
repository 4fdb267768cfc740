// Records every level run as it is played and keeps the one that set a level's best score, to
// be watched later (core/ReplayWatch.h says what the player sees).
//
// A run starts when a level scene is built. Its recording begins with what the level starts from
// and a frame carries over (the random source, the beat of the physics, what is held down, the
// game's shared state, the screen), then notes every input event (times from the level's start),
// every frame's step and the first read of each saved value, in the recorded-input format, until
// the results show. A new best writes the recording, whole, to the save folder:
// runs/<level>.txt, replaced atomically (in the browser, the page's files: a kept run lasts for
// the session, as the browser's small lasting storage is the progress's). A run in which a rewarded video was asked for is not kept
// (a replay shows no ads), nor one larger than kMaxFileBytes.
//
// Watching loads the level and starts it from what the recording began with, then plays its
// steps and events, with the saved values the run read (a sandbox of the preference store:
// nothing is written, so coins, stars, unlocks and counters stay as they are) and no ads. The
// player's own input reaches only the replay's buttons (its skip and exit; the back key exits)
// until the recording is over; from the results on, the level's buttons work as usual, still in
// the sandbox, and the next scene ends the watch and gives the session its own shared state back.
//
// A kept file is read back with the format's own checks and a few of its own (the level it
// names, known state values, the random source, frames); a damaged or oversized file is ignored
// with one log line and the level shows no WATCH. Nothing else is touched.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/InputScript.h"
#include "core/LevelState.h"
#include "core/ReplayWatch.h"
#include "engine/Engine.h"

class RunKeeper {
 public:
  // A kept run's file is at most this big (three minutes at a window's 60 frames a second, with a
  // drag and a shot every second, take about 290 KiB).
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;

  RunKeeper();
  ~RunKeeper();
  // Hooks into the engine's scene builds and fills in ReplayWatch's calls.
  void install();
  void uninstall();

  // The frame's step: the recorded one while a watched run plays, else nothing.
  std::optional<float> watchStep();
  // Notes the step of the frame about to run (for the recording).
  void noteStep(float step);
  // The watched run's events due at `now` (real seconds since the start of the program).
  void feedWatch(double now);
  // An event from the player, the bot or a replayed file: recorded and applied, or, while a
  // watched run plays, given only to its buttons.
  void live(const ScriptEvent& e);
  // True while the rest of a watched run is being skipped through (frames go undrawn).
  bool hurry();
  // True while a watched run is being skipped through (drawn or not).
  bool skipping() const { return watch_ && watch_->skipping && ReplayWatch::playing; }

  // Starts watching the kept run of `level`; false (with a log line) when it has none.
  bool watch(const std::string& level);
  // The same, for the level the run is about to load itself (--watch).
  bool prepareWatch(const std::string& level);
  bool hasKeptRun(const std::string& level);
  // The kept run of `level`, read and checked; nothing (with one log line per damaged file) when
  // there is none or it does not read back.
  std::optional<InputScript> keptRun(const std::string& level);
  // The file of a level's kept run.
  static std::string fileOf(const std::string& level);
  // Whether a name may name a kept run's file (a level scene's name: letters, digits, "_").
  static bool levelNameOk(const std::string& level);

 private:
  void sceneBuilding(const std::string& name);
  void beginRecording(const std::string& level);
  void beginWatch();
  void endWatch();
  void keep(const std::string& level);
  void skip();
  void exitWatch();
  void forgetAll();

  struct Recording {
    InputScript script;
    double start = 0;       // real seconds at the level's build
    bool closed = false;    // the results showed: nothing more is noted
    bool spoiled = false;   // a rewarded video was asked for
  };
  std::optional<Recording> rec_;

  struct Watch {
    InputScript script;
    std::unique_ptr<InputReplayer> replayer;
    double start = 0;
    size_t step = 0;
    bool skipping = false;
    double lastShown = 0;  // wall seconds of the last drawn frame while skipping
    LevelState savedState;
  };
  std::optional<InputScript> pending_;  // the run to watch when its level is built
  std::optional<Watch> watch_;

  // What a kept file was found to hold, by level: its size and time, and whether it read back.
  struct Checked {
    uintmax_t size = 0;
    int64_t mtime = 0;
    bool ok = false;
  };
  std::map<std::string, Checked> checked_;
  bool overlayDue_ = false;
  std::function<void(const std::string&)> chainedBuilding_;
  std::function<void(gr::Scene&)> chainedLoaded_;
};
