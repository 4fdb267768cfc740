// A swipe and tap detector. Nothing in the game consumes what it produces; it is kept for
// scenes and tools. It tracks the primary pointer: a press released less than 10 pixels from
// where it went down (or the up-arrow key) sets isDoubleTap for 0.3 s; space holds isJump;
// a drag longer than the screen width / tSensitivity is classified once per press by its slope
// into up (which also sets isJump), right, left or down, sets that flag until the pointer lifts
// and raises the matching swipe event of the hub. Named operations (for buttons) set and clear
// the Left, Right, Jump and Down flags.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/StaticResets.h"

class InputController : public gr::Component {
 public:
  static inline gr::Ref<InputController> Static;
  GR_STATIC_RESET([] { Static.reset(); });

  float tSensitivity = 15;
  bool isDoubleTap = false;
  bool isJump = false;
  bool isLeft = false;
  bool isRight = false;
  bool isUp = false;
  bool isDown = false;
  gr::Vec2 startPos{0, 0};
  gr::Vec2 currentPos{0, 0};
  bool isSwiped = false;  // this press has been classified

  void Start() override;
  void Update() override;
  void ClearDoubleTap();

  void LeftDown();
  void LeftUp();
  void RightDown();
  void RightUp();
  void JumpDown();
  void JumpUp();
  void DownDown();
  void DownUp();

 private:
  void classify();
  void setDoubleTap();
};
