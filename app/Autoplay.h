// The autoplay bot: plays a level as a person would. It taps through the instructions, drags
// on the aim area to turn the gun towards the nearest unbroken bottle, presses "Shoot" when the
// cross-hair is on it, and prints one line per event (shot, break, miss, win, loss).
//
// On a tour (--autoplay-all) it plays the whole game: every level of the scene list in order,
// through NEXT on the results, and through the menus where NEXT leads there (the last level of
// a place, the star levels), tapping buttons where they are on screen as a player would. It
// closes an interstitial once its close button shows, waits out a rewarded video, takes the
// continue offer once a level and otherwise plays the level again, and prints one line per level
// won. It stops when the last level is won, or says where it is stuck when nothing moves on.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/Event.h"

namespace gr {
class GameObject;
class Scene;
}  // namespace gr

class Autoplay {
 public:
  using Inject = std::function<void(const ScriptEvent&)>;
  Autoplay(Inject inject, std::ostream& out, bool tour = false);
  ~Autoplay();
  // Called before each frame with the real time since the start.
  void step(double now);
  int shots() const { return shots_; }
  // The tour: the last level won (the run may end), or stuck for long (the run should end).
  bool tourDone() const { return tourDone_; }
  bool stuck() const { return stuck_; }
  int levelsWon() const { return levelsWon_; }

  // The levels of a scene list, in its order: a place's numbered levels and the star levels.
  static std::vector<std::string> levelsOf(const std::vector<std::string>& scenes);

 private:
  void play(double now);
  // The tour's part: screens other than play. True when it acted or waits this frame.
  bool tourStep(double now);
  bool menuStep(double now, gr::Scene& scene);
  void sceneChanged(const std::string& name, double now);
  // Taps the button object where it shows, when a tap there would reach it; false otherwise.
  bool tap(gr::GameObject* button, double now);
  bool tapNamed(gr::Scene& scene, const std::string& name, double now);
  const std::string& target() const;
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

  // The tour.
  bool tour_ = false;
  std::vector<std::string> levels_;
  size_t next_ = 0;             // the level to play next
  std::string sceneName_;
  double sceneAt_ = 0;          // when the scene in view went live
  double progressAt_ = 0;       // the last scene change or level end
  double tapAt_ = -10;          // the last tap on a screen other than play
  double endedAt_ = -1;         // when the level in view ended
  bool continueTaken_ = false;  // the continue offer was taken in this level
  bool started_ = false;        // the level in view has started (its instructions tapped away)
  int tries_ = 1;               // plays of the level in view
  int levelsWon_ = 0;
  bool tourDone_ = false, stuck_ = false;
};
