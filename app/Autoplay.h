// The autoplay bot: plays a level as a person would. It taps through the instructions, drags
// on the aim area to turn the gun towards the nearest unbroken bottle, presses "Shoot" when the
// cross-hair is on it, and prints one line per event (shot, break, miss, win, loss).
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "app/InputScript.h"
#include "engine/Event.h"

class Autoplay {
 public:
  using Inject = std::function<void(const ScriptEvent&)>;
  Autoplay(Inject inject, std::ostream& out);
  ~Autoplay();
  // Called before each frame with the real time since the start.
  void step(double now);
  int shots() const { return shots_; }

 private:
  void report(double now);
  void onGameEnd(const gr::Variant& sender, const gr::EventArgs*);
  void send(ScriptEvent::Kind k, gr::Vec2 at, double now);

  Inject inject_;
  std::ostream& out_;
  bool dragging_ = false;
  gr::Vec2 pointer_{0.3f, 0.5f};
  double lastShotAt_ = -10;
  double tappedAt_ = -10;
  std::map<uint64_t, double> shotAt_;  // target instance -> when the bot last fired at it
  int shots_ = 0;
  int32_t seenFired_ = -1, seenBroken_ = 0, seenMissed_ = 0;
  bool seenWin_ = false;
  std::string lossReason_;
  bool lossReported_ = false;
};
