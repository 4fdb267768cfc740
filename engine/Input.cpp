#include "engine/Input.h"

#include "engine/ui/EventSystem.h"

namespace gr {

void Input::push(const InputEvent& e) { queue_.push_back(e); }

float Input::GetAxis(const std::string& axis) {
  if (axis == "Mouse X") return delta_.x * 0.1f;
  if (axis == "Mouse Y") return delta_.y * 0.1f;
  return 0.0f;
}

void Input::beginFrame() {
  frame_.clear();
  frame_.swap(queue_);
  down_ = up_ = false;
  keysDown_.clear();
  keysUp_.clear();
  delta_ = {0, 0};
  for (const InputEvent& e : frame_) {
    switch (e.kind) {
      case InputEvent::PointerDown:
        if (held_) break;  // a second finger is not the pointer
        down_ = held_ = true;
        delta_ += e.position - position_;
        position_ = e.position;
        break;
      case InputEvent::PointerMove:
        if (held_) delta_ += e.position - position_;
        position_ = e.position;
        break;
      case InputEvent::PointerUp:
        if (!held_) break;
        up_ = true;
        held_ = false;
        delta_ += e.position - position_;
        position_ = e.position;
        break;
      case InputEvent::KeyDown:
        if (!keysHeld_.count(e.key)) keysDown_.insert(e.key);
        keysHeld_.insert(e.key);
        break;
      case InputEvent::KeyUp:
        keysUp_.insert(e.key);
        keysHeld_.erase(e.key);
        break;
      case InputEvent::MouseDelta:
        delta_ += e.position;
        break;
    }
  }
}

void Input::dispatchUiEvents() { EventSystem::processFrame(frame_); }

void Input::reset() {
  queue_.clear();
  frame_.clear();
  position_ = delta_ = {0, 0};
  down_ = up_ = held_ = false;
  keysDown_.clear();
  keysUp_.clear();
  keysHeld_.clear();
  EventSystem::reset();
}

}  // namespace gr
