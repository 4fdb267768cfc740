// The autoplay bot: plays a level as a person would. It taps through the instructions, drags
// to aim at the nearest unbroken bottle through the drag input, presses "Shoot" when the
// cross-hair is on it, and prints one line per event (shot, break, miss, win, loss).
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/InputScript.h"

class Autoplay {
 public:
  using Inject = std::function<void(const ScriptEvent&)>;
  Autoplay(Inject inject, std::ostream& out);
  // Called before each frame with the real time since the start.
  void step(double now);
  int shots() const { return shots_; }

 private:
  void report(double now);
  Inject inject_;
  std::ostream& out_;
  bool dragging_ = false;
  gr::Vec2 pointer_{0.5f, 0.4f};
  double nextShotAt_ = 0;
  double tutorialTapAt_ = -1;
  int shots_ = 0;
  int32_t seenFired_ = 0, seenBroken_ = 0, seenMissed_ = 0;
  bool seenWin_ = false, seenLoss_ = false;
  bool started_ = false;
};
