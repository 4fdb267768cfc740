/*
 * Turns queued events into the state that game code polls during a frame. push only queues;
 * beginFrame takes the whole queue, clears what lasts one frame (presses, releases, movement) and
 * applies the events in order to what persists, such as the position and the held keys.
 * dispatchUiEvents hands on that same batch, so it belongs after beginFrame. held and restoreHeld
 * carry only the persistent part.
 */
#include "engine/Input.h"

#include <algorithm>

namespace gr {

void Input::push(const InputEvent& e) { queue_.push_back(e); }

float Input::GetAxis(const std::string& axis) {
  if (axis == "Mouse X") return delta_.x * 0.1f;
  if (axis == "Mouse Y") return delta_.y * 0.1f;
  return 0.0f;
}

void Input::beginFrame() {
  frame_.clear();
  // Swapping with the cleared list empties the queue and keeps both buffers for reuse.
  frame_.swap(queue_);
  down_ = up_ = false;
  keysDown_.clear();
  keysUp_.clear();
  delta_ = {0, 0};
  for (const InputEvent& e : frame_) {
    const bool finger = e.pointer != 0;
    switch (e.kind) {
      case InputEvent::PointerDown:
        // Recorded before the checks below, so touchCount includes fingers that never become the
        // primary pointer.
        if (finger) fingersHeld_.insert(e.pointer);
        if (held_) break;  // a second pointer is not the primary one
        // A finger that lands on a button keeps to it; the mouse is always the pointer.
        if (finger && ui_.keepsPointerAt && ui_.keepsPointerAt(e.position)) break;
        down_ = held_ = true;
        primary_ = e.pointer;
        // The jump to the press point counts as movement: from x = 100 to x = 130 adds 30, which
        // GetAxis reports as 3.
        delta_ += e.position - position_;
        position_ = e.position;
        break;
      case InputEvent::PointerMove:
        if (held_ && e.pointer != primary_) break;
        if (!held_ && finger) break;  // a finger that is not the primary moves nothing
        if (held_) delta_ += e.position - position_;
        position_ = e.position;
        break;
      case InputEvent::PointerUp:
        if (finger) fingersHeld_.erase(e.pointer);
        if (!held_ || e.pointer != primary_) break;
        // down_ stays set, so a press and release within one frame are both seen, with held_
        // already false.
        up_ = true;
        held_ = false;
        delta_ += e.position - position_;
        position_ = e.position;
        break;
      case InputEvent::Stick:
        if (e.key == "left") sticks_[0] = e.position;
        if (e.key == "right") sticks_[1] = e.position;
        break;
      case InputEvent::Tilt:
        motionSensor_ = e.key != "off";
        // When the sensor goes away, the last pose stays readable.
        if (motionSensor_) pose_ = e.position;
        break;
      case InputEvent::KeyDown:
        // A repeated KeyDown for a key still held is not a new press.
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

void Input::dispatchUiEvents() {
  if (ui_.deliver) ui_.deliver(frame_);
}

Input::Held Input::held() {
  Held h;
  h.position = position_;
  h.held = held_;
  h.primary = primary_;
  h.fingers.assign(fingersHeld_.begin(), fingersHeld_.end());
  // The set has no fixed order; sorting makes equal states give equal records.
  std::sort(h.fingers.begin(), h.fingers.end());
  h.sticks[0] = sticks_[0];
  h.sticks[1] = sticks_[1];
  h.keys.assign(keysHeld_.begin(), keysHeld_.end());
  std::sort(h.keys.begin(), h.keys.end());
  h.motionSensor = motionSensor_;
  h.pose = pose_;
  return h;
}

void Input::restoreHeld(const Held& h) {
  queue_.clear();
  frame_.clear();
  down_ = up_ = false;
  delta_ = {0, 0};
  keysDown_.clear();
  keysUp_.clear();
  position_ = h.position;
  held_ = h.held;
  primary_ = h.primary;
  fingersHeld_ = std::unordered_set<int>(h.fingers.begin(), h.fingers.end());
  sticks_[0] = h.sticks[0];
  sticks_[1] = h.sticks[1];
  keysHeld_ = std::unordered_set<std::string>(h.keys.begin(), h.keys.end());
  motionSensor_ = h.motionSensor;
  pose_ = h.pose;
}

void Input::reset() {
  queue_.clear();
  frame_.clear();
  position_ = delta_ = {0, 0};
  down_ = up_ = held_ = false;
  primary_ = 0;
  fingersHeld_.clear();
  sticks_[0] = sticks_[1] = {0, 0};
  motionSensor_ = false;
  pose_ = {0, 0};
  keysDown_.clear();
  keysUp_.clear();
  keysHeld_.clear();
  // The hooks themselves stay installed across a reset.
  if (ui_.reset) ui_.reset();
}

}  // namespace gr
