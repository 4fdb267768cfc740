#include "gameplay/DragInput.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Reflect.h"
#include "engine/ui/EventSystem.h"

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
  const float t = std::min(1.0f, (m - kStickDeadZone) / (1.0f - kStickDeadZone));
  return raw / m * (t * t);  // quadratic: half deflection turns a quarter as fast
}

void DragInput::Update() {
  if (!isDraging) {
    Vec2 raw = Input::GetStick("right");
    if (glm::length(raw) < kStickDeadZone) raw = Input::GetStick("left");
    const Vec2 keys((Input::GetKey("right") ? 1.0f : 0.0f) - (Input::GetKey("left") ? 1.0f : 0.0f),
                    (Input::GetKey("up") ? 1.0f : 0.0f) - (Input::GetKey("down") ? 1.0f : 0.0f));
    if (glm::length(raw) < kStickDeadZone) raw = keys;
    const Vec2 aim = stickAim(raw);
    if (aim != Vec2(0, 0)) {
      axis = aim * (stickSpeed * Time::deltaTime);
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
    const Vec2 moved = p - startPos;
    axis = Vec2(moved.x / static_cast<float>(Screen::width), moved.y / static_cast<float>(Screen::height));
    startPos = p;
  }
  staticAxis = axis;
}

GR_REGISTER(DragInput, [](TypeBuilder<DragInput>& t) {
  GR_FIELDS(t, axis, isDraging, startPos, stickSpeed);
})
