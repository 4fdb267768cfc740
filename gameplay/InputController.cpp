/*
 * Turns pointer and key state, polled each frame, into public flags and swipe events. Update
 * records where a press began, hands a long enough drag to classify, and clears the direction
 * flags on release. The button methods write the same flags directly and the last writer wins, so
 * lifting the pointer also clears an isLeft that LeftDown set.
 */
#include "gameplay/InputController.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "core/AceEvents.h"
#include "engine/Input.h"
#include "engine/Reflect.h"

using namespace gr;

namespace {
constexpr float kTapPixels = 10.0f;
constexpr float kDoubleTapSeconds = 0.3f;
}  // namespace

void InputController::Start() { Static.reset(this); }

void InputController::setDoubleTap() {
  isDoubleTap = true;
  // A new tap restarts the full time: with taps at 0 and 0.2 s the flag drops at 0.5 s, where the
  // first call, left pending, would drop it at 0.3 s.
  CancelInvoke("ClearDoubleTap");
  Invoke("ClearDoubleTap", kDoubleTapSeconds);
}

void InputController::ClearDoubleTap() { isDoubleTap = false; }

void InputController::Update() {
  if (Input::GetKeyDown("up")) setDoubleTap();
  if (Input::GetKeyDown("space")) isJump = true;
  if (Input::GetKeyUp("space")) isJump = false;

  if (Input::GetMouseButtonDown(0)) {
    startPos = currentPos = Input::mousePosition();
    isSwiped = false;
    isUp = isDown = isLeft = isRight = false;
  }
  if (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0)) {
    currentPos = Input::mousePosition();
    // With a width of 1920 and a sensitivity of 15 the drag must exceed 128 pixels; isSwiped keeps
    // later frames of the same press from raising the event again.
    if (!isSwiped && glm::length(currentPos - startPos) > static_cast<float>(Screen::width) / tSensitivity) classify();
  }
  if (Input::GetMouseButtonUp(0)) {
    // Just the two end points are compared, so a drag that comes back within 10 pixels counts as a
    // tap too.
    if (glm::length(Input::mousePosition() - startPos) < kTapPixels) setDoubleTap();
    isUp = isDown = isLeft = isRight = false;
  }
}

void InputController::classify() {
  isSwiped = true;
  const Vec2 d = currentPos - startPos;
  // A vertical drag has dx = 0: its slope is infinite, which counts as steep.
  const float slope = d.x != 0.0f ? d.y / d.x : (d.y >= 0 ? INFINITY : -INFINITY);
  // A drag of (30, -60) has slope -2 and goes down; an exact diagonal, slope 1, counts as
  // horizontal.
  if (std::fabs(slope) > 1.0f) {
    if (d.y > 0) {
      isUp = true;
      isJump = true;
      AceEvents::OnSwipeUp.raiseIfSubscribed();
    } else {
      isDown = true;
      AceEvents::OnSwipeDown.raiseIfSubscribed();
    }
  } else if (d.x > 0) {
    isRight = true;
    AceEvents::OnSwipeRight.raiseIfSubscribed();
  } else {
    isLeft = true;
    AceEvents::OnSwipeLeft.raiseIfSubscribed();
  }
}

void InputController::LeftDown() { isLeft = true; }
void InputController::LeftUp() { isLeft = false; }
void InputController::RightDown() { isRight = true; }
void InputController::RightUp() { isRight = false; }
void InputController::JumpDown() { isJump = true; }
void InputController::JumpUp() { isJump = false; }
void InputController::DownDown() { isDown = true; }
void InputController::DownUp() { isDown = false; }

GR_REGISTER(InputController, [](TypeBuilder<InputController>& t) {
  GR_FIELDS(t, tSensitivity);
  t.method("ClearDoubleTap", &InputController::ClearDoubleTap);
  t.method("LeftDown", &InputController::LeftDown);
  t.method("LeftUp", &InputController::LeftUp);
  t.method("RightDown", &InputController::RightDown);
  t.method("RightUp", &InputController::RightUp);
  t.method("JumpDown", &InputController::JumpDown);
  t.method("JumpUp", &InputController::JumpUp);
  t.method("DownDown", &InputController::DownDown);
  t.method("DownUp", &InputController::DownUp);
})
