// Runs the game: sets up the save folder, the log and the preference store, loads the first
// scene and drives frames, headless on a fixed step or in a window in real time, with the
// autoplay bot, recording and replaying around the frames.
#pragma once
#include <functional>
#include <memory>

#include "app/InputScript.h"
#include "app/Options.h"

class Autoplay;
class RunKeeper;

class Runner {
 public:
  explicit Runner(Options o);
  ~Runner();
  // The exit code: 0 done, 1 failure at run time, 2 a bad command line, replay file or scene,
  // 3 the save folder is in use by another copy of the game. In the browser, kRunsInBrowser once
  // the page drives the frames: the runner must then stay alive, and the window loop calls
  // finish() after the last frame.
  int run();
  static constexpr int kRunsInBrowser = -1;
  // Ends the run after its last frame: hooks off, the state dump and profile when asked, the
  // scene and the preference store closed. Returns `code`.
  int finish(int code);

  // The frame's input sources, run in the engine's events phase: the window's events (when a
  // window loop set a pump), the replayed file and the bot; `now` is real seconds since the
  // start, read before the frame's clocks advance.
  void beforeFrame(double now);
  void setEventPump(std::function<void()> pump) { pump_ = std::move(pump); }
  // Records and queues an input event from the window or the bot.
  void inject(const ScriptEvent& e);
  // True when the run should end after this frame.
  bool shouldStop(double now, int64_t framesRun);
  // The frame hooks every run shares: input sources in the events phase, the audio device.
  void installFrameHooks();
  const Options& options() const { return opt_; }
  // The step of the frame about to run: the recorded one while a replay lists steps, else
  // `proposed` (written down when a window run is recorded).
  float stepFor(float proposed);
  // The window lost or regained the focus (or a replay says so): the game pauses and mutes
  // while it is away.
  void setAppFocus(bool focused);
  // True while a watched replay skips ahead to its results (its frames are not the game's pace).
  bool skipping() const;

 private:
  int runHeadless();
  int runWindowed();
  void onLevelEnd(const char* how);
  void printState();

  Options opt_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<InputReplayer> replayer_;
  std::unique_ptr<Autoplay> bot_;
  std::unique_ptr<RunKeeper> keeper_;  // records each level run, keeps the best, plays it back
  std::function<void()> pump_;
  // Level ends and starts as they happened (real seconds), for the headless stop rule.
  double firstEndAt_ = -1, lastEndAt_ = -1, lastStartAt_ = -1;
  bool wonSeen_ = false;
  double tourDoneAt_ = -1;  // --autoplay-all: when the last level was won
  bool autoPaused_ = false;
  float savedScale_ = 1;
  bool startedAtSplash_ = false;  // build index 0: the run may end idle in the main menu
};

// The window loop lives with the renderer glue; it returns the exit code.
using WindowLoopFn = std::function<int(Runner&)>;
void setWindowLoop(WindowLoopFn fn);
