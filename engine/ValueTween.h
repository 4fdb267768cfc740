// A small value animation: one number moves linearly from `from` to `to` over `time` seconds
// of game time, after `delay` seconds, and `onUpdate` hears every value, ending exactly on
// `to`. It lives as a component on the object it animates and removes itself when it is done;
// destroying it stops the animation. The game clock drives it, so it stands still in a pause.
#pragma once
#include <functional>

#include "engine/Component.h"

namespace gr {

class ValueTween : public Component {
 public:
  float from = 0, to = 1, time = 1, delay = 0;
  std::function<void(float)> onUpdate;

  // Adds a running tween to `g`.
  static ValueTween* Start(GameObject* g, float from, float to, float time, float delay, std::function<void(float)> onUpdate);
  bool running() const { return !finished_; }
  void Update() override;

 private:
  float elapsed_ = 0;
  bool finished_ = false;
};

}  // namespace gr
