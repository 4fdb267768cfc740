// Keeps a panel that has just appeared from taking a tap meant for what stood there before it:
// for `seconds` of real time after the object becomes active (the pause panel appears with the
// game clock stopped), a press on it or on anything under it presses nothing. The press is
// still swallowed, so it does not fall through to what lies behind the panel either.
#pragma once
#include "engine/Component.h"

namespace gr {

class TapGuard : public Component {
 public:
  float seconds = 0.4f;

  void OnEnable() override;
  // Whether a press now would be swallowed.
  bool guarding() const;
  // Whether a press now on this object or under it would be swallowed by a guard on it or on
  // one of its parents.
  static bool guards(const GameObject* g);

 private:
  double since_ = 0;
};

}  // namespace gr
