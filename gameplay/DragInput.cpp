#include "gameplay/DragInput.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/GameController.h"

using namespace gr;

void DragInput::OnPointerDown(const PointerEventData& d) {
  if (d.pointerId != Input::primaryPointer()) return;  // another finger: the aim stays with the first
  dragPointer_ = d.pointerId;
  startPos = Input::mousePosition();
  isDraging = true;
}

void DragInput::OnPointerUp(const PointerEventData& d) {
  if (d.pointerId != dragPointer_) return;
  dragPointer_ = -1;
  isDraging = false;
  axis = Vec2(0, 0);
}

Vec2 DragInput::stickAim(Vec2 raw) {
  const float m = glm::length(raw);
  if (m < kStickDeadZone) return {0, 0};
  // Rescaling makes the output start from 0 at the edge of the dead zone: a length of 0.575 gives
  // t = 0.5 and a result of 0.25. The cap keeps two arrow keys together (length 1.41) from turning
  // faster than one.
  const float t = std::min(1.0f, (m - kStickDeadZone) / (1.0f - kStickDeadZone));
  return raw / m * (t * t);  // quadratic: half deflection turns a quarter as fast
}

Vec2 DragInput::dragAxis(Vec2 moved, int width, int height) {
  // In fractions of the shorter side, so a drag of so many pixels turns the gun by the same
  // angle on every screen shape; x is scaled by 9/16 so that a 16:9 landscape screen turns
  // exactly as it did when the drag was a fraction of the width and the height.
  const float shorter = static_cast<float>(std::max(1, std::min(width, height)));
  return Vec2(moved.x * (9.0f / 16.0f) / shorter, moved.y / shorter);
}

bool DragInput::tiltChosen() { return PlayerPrefs::GetInt(PrefKeys::Controller, 1) == 0; }

void DragInput::Start() {
  tiltChosen_ = tiltChosen();
  staticTilt = {0, 0};
}

void DragInput::OnDisable() {
  staticTilt = {0, 0};
  filter_.reset();
}

void DragInput::updateTilt() {
  tilt_ = tiltChosen_ && Input::hasMotionSensor();
  const Vec2 before = filter_.turn();
  if (!tilt_ || !GameController::playBegun()) {
    // Until play begins the pose held then is not known; a sensor gone starts over when it comes back.
    filter_.reset();
    staticTilt = {0, 0};
    return;
  }
  const Vec2 pose = Input::devicePose();
  if (!filter_.anchored()) {
    filter_.anchor(pose);  // the pose held as play begins aims straight
  } else if (Time::deltaTime <= 0) {
    filter_.hold(pose);  // paused: the gun stays where it is
  } else {
    filter_.step(pose, Time::deltaTime);
  }
  staticTilt = filter_.turn() - before;
}

void DragInput::Update() {
  updateTilt();
  if (!isDraging) {
    Vec2 raw = Input::GetStick("right");
    if (glm::length(raw) < kStickDeadZone) raw = Input::GetStick("left");
    const Vec2 keys((Input::GetKey("right") ? 1.0f : 0.0f) - (Input::GetKey("left") ? 1.0f : 0.0f),
                    (Input::GetKey("up") ? 1.0f : 0.0f) - (Input::GetKey("down") ? 1.0f : 0.0f));
    if (glm::length(raw) < kStickDeadZone) raw = keys;
    const Vec2 aim = stickAim(raw);
    if (aim != Vec2(0, 0)) {
      axis = aim * (stickSpeed * Time::deltaTime * sensitivity);
      stickAiming_ = true;
    } else if (stickAiming_) {
      axis = Vec2(0, 0);
      stickAiming_ = false;
    }
    staticAxis = axis;
    return;
  }
  const Vec2 p = Input::mousePosition();
  const float d = glm::length(p - startPos);
  if (isDraging && d < static_cast<float>(Screen::width / 5)) {
    axis = dragAxis(p - startPos, Screen::width, Screen::height) * sensitivity;
    startPos = p;
  }
  staticAxis = axis;
}

namespace {
// The settings push the player's aim sensitivity here.
[[maybe_unused]] const bool kTakesAimSetting = (GameSettings::applyAim = [](float s) { DragInput::sensitivity = s; }, true);
}  // namespace

GR_REGISTER(DragInput, [](TypeBuilder<DragInput>& t) {
  GR_FIELDS(t, axis, isDraging, startPos, stickSpeed);
})
