// Moves a UI element elsewhere on a narrow screen: while its canvas is less than `maxWidth`
// canvas units wide (an upright phone, a square window), the element's anchored position is
// `anchoredPosition`; otherwise it is the one the element was made with. The corner buttons of a
// screen use it to step out of the banner's way where the banner leaves the corners too little
// room. Checked each frame, so turning the phone or resizing the window moves the element too.
// Not for an element that a tween moves: the two would fight over its position.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace gr {

class RectTransform;

class NarrowLayout : public Component {
 public:
  float maxWidth = 0;
  Vec2 anchoredPosition{0, 0};

  void Awake() override;
  void OnEnable() override { apply(); }
  void Update() override { apply(); }
  // Puts the element where the canvas's width says, now.
  void apply();

 private:
  Vec2 wide_{0, 0};
  Ref<RectTransform> rect_;  // found at Awake, not every frame
};

}  // namespace gr
