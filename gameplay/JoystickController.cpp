/*
 * Moves a knob with the pointer and publishes its offset as a static axis that all instances
 * share. OnPointerDown measures the resting centre in pixels, follow derives both the knob's
 * position and the axis from it, and release resets both.
 */
#include "gameplay/JoystickController.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

using namespace gr;

void JoystickController::OnEnable() {
  useX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
  useY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
  MovementRange = Screen::width / 8;
  if (auto* rt = gameObject()->GetComponent<RectTransform>()) rest_ = rt->anchoredPosition;
}

void JoystickController::OnDisable() {
  // The axis is static and would keep its last value if the stick were disabled in mid-drag.
  if (held_) release();
}

void JoystickController::OnPointerDown(const PointerEventData& e) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // Back to rest before measuring: a displaced knob would shift the centre that later offsets are
  // taken from.
  rt->anchoredPosition = rest_;
  const Rect r = rt->screenRect();
  restCentre_ = Vec2(r.x + r.width / 2, r.y + r.height / 2);
  held_ = true;
  follow(e.position);
}

void JoystickController::OnDrag(const PointerEventData& e) {
  if (held_) follow(e.position);
}

void JoystickController::OnPointerUp(const PointerEventData&) { release(); }

void JoystickController::follow(Vec2 pointer) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt || MovementRange <= 0) return;
  const float range = static_cast<float>(MovementRange);
  Vec2 offset = pointer - restCentre_;
  // Each axis is clamped by itself, so a far corner gives (1, 1) and not a unit vector.
  offset.x = useX ? std::clamp(offset.x, -range, range) : 0.0f;
  offset.y = useY ? std::clamp(offset.y, -range, range) : 0.0f;
  // The knob moves in canvas units; the range is in pixels.
  const Rect px = rt->screenRect();
  const Rect units = rt->canvasRect();
  // A knob 200 pixels and 100 units wide gives 0.5, so an offset of 240 pixels moves it 120 units.
  const float unitsPerPixel = px.width > 0 ? units.width / px.width : 1.0f;
  rt->anchoredPosition = rest_ + offset * unitsPerPixel;
  axis = offset / range;
}

void JoystickController::release() {
  held_ = false;
  if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = rest_;
  axis = Vec2(0, 0);
}

GR_REGISTER(JoystickController, [](TypeBuilder<JoystickController>& t) {
  GR_FIELDS(t, axesToUse);
})
