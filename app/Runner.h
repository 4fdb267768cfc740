// Runs the game: sets up the save folder, the log and the preference store, loads the first
// scene and drives frames, headless on a fixed step or in a window in real time, with the
// autoplay bot, recording and replaying around the frames.
#pragma once
#include <functional>
#include <memory>

#include "app/InputScript.h"
#include "app/Options.h"

class Autoplay;

class Runner {
 public:
  explicit Runner(Options o);
  ~Runner();
  // The exit code: 0 done, 1 failure at run time, 2 a bad command line or scene.
  int run();

  // Called once per frame before the engine's frame; `now` is real seconds since the start.
  void beforeFrame(double now);
  // Records and queues an input event from the window or the bot.
  void inject(const ScriptEvent& e);
  // True when the run should end after this frame.
  bool shouldStop(double now, int64_t framesRun);
  const Options& options() const { return opt_; }

 private:
  int runHeadless();
  int runWindowed();
  void onLevelEnd(const char* how);
  void printState();

  Options opt_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<InputReplayer> replayer_;
  std::unique_ptr<Autoplay> bot_;
  double levelEndedAt_ = -1;
  bool lossSeen_ = false;
  bool startedAtSplash_ = false;  // build index 0: the run may end idle in the main menu
};

// The window loop lives with the renderer glue; it returns the exit code.
using WindowLoopFn = std::function<int(Runner&)>;
void setWindowLoop(WindowLoopFn fn);
