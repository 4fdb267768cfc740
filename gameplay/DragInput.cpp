#include "gameplay/DragInput.h"

#include <glm/geometric.hpp>

#include "engine/Input.h"
#include "engine/Reflect.h"
#include "engine/ui/EventSystem.h"

using namespace gr;

void DragInput::OnPointerDown(const PointerEventData&) {
  startPos = Input::mousePosition();
  isDraging = true;
}

void DragInput::OnPointerUp(const PointerEventData&) {
  isDraging = false;
  axis = Vec2(0, 0);
}

void DragInput::Update() {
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
  t.field("axis", &DragInput::axis);
  t.field("isDraging", &DragInput::isDraging);
  t.field("startPos", &DragInput::startPos);
})
