// Input of one frame: every pointer (the mouse, and each finger by its id), the primary pointer
// that one-pointer game code reads, keys, gamepad sticks and the pointer-movement axes. Events
// are queued by the window (or injected by tests, replays and the autoplay bot) and applied at
// the start of the next frame, in order. Pointer coordinates are screen pixels from the
// lower-left corner.
//
// The primary pointer, as on a phone: the mouse, or the first finger that goes down outside a
// UI element that keeps its finger (a button: Component::keepsPointer). While it is held, other
// fingers never move it and lifting them never ends it; each finger still reaches the UI element
// under the point where it went down (EventSystem). A finger that goes down while the primary is
// held does not become the primary when the primary lifts.
//
// The motion sensor (engine/Motion.h): the device's pose (yaw, pitch in degrees) as the last
// reading gave it. A device has a sensor from its first reading until the sensor is reported gone
// (a gamepad with a gyroscope unplugged).
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"
#include "engine/StaticResets.h"

namespace gr {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpi = 96;
  static bool portrait() { return height > width; }
  GR_STATIC_RESET([] {
    width = 1280;
    height = 720;
    dpi = 96;
  });
};

struct InputEvent {
  enum Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, MouseDelta, Stick, Tilt } kind;
  Vec2 position{0, 0};  // pixels (pointer events), delta (MouseDelta), -1..1 (Stick), yaw and pitch (Tilt)
  std::string key;      // key events: "space", "escape", "p", ..., "gamepad a"; Stick: "left", "right";
                        // Tilt: "off" when the sensor went away
  int pointer = 0;      // pointer events: 0 the mouse, 1.. a finger
};

// What the UI (engine/ui/EventSystem.h) does with the pointers. The UI sets these when the
// program starts, so the input itself knows no UI; left unset, no finger keeps to a button and
// no UI event is sent.
struct InputUiHooks {
  bool (*keepsPointerAt)(Vec2 px) = nullptr;                   // a press there keeps to a button
  void (*deliver)(const std::vector<InputEvent>& events) = nullptr;  // the frame's pointer events
  void (*reset)() = nullptr;                                    // with the input's own reset
};

class Input {
 public:
  // What is held down between frames (a replay restores it to start as its recording did).
  struct Held {
    Vec2 position{0, 0};
    bool held = false;
    int primary = 0;
    std::vector<int> fingers;
    Vec2 sticks[2] = {{0, 0}, {0, 0}};
    std::vector<std::string> keys;
    bool motionSensor = false;
    Vec2 pose{0, 0};
  };
  static Held held();
  // Replaces the held state (the queue and this frame's presses and releases are dropped).
  static void restoreHeld(const Held& h);

  // Queueing (window, tests, replays).
  static void push(const InputEvent& e);
  static void pointerDown(Vec2 px, int pointer = 0) { push({InputEvent::PointerDown, px, {}, pointer}); }
  static void pointerMove(Vec2 px, int pointer = 0) { push({InputEvent::PointerMove, px, {}, pointer}); }
  static void pointerUp(Vec2 px, int pointer = 0) { push({InputEvent::PointerUp, px, {}, pointer}); }
  // A gamepad stick ("left" or "right") at x, y in -1..1 (y up), as the pad reports it.
  static void stick(const std::string& name, Vec2 v) { push({InputEvent::Stick, v, name}); }
  // A reading of the motion sensor: the device's yaw and pitch in degrees; and the sensor gone.
  static void tilt(Vec2 pose) { push({InputEvent::Tilt, pose, {}}); }
  static void tiltOff() { push({InputEvent::Tilt, {0, 0}, "off"}); }
  static void keyDown(const std::string& k) { push({InputEvent::KeyDown, {}, k}); }
  static void keyUp(const std::string& k) { push({InputEvent::KeyUp, {}, k}); }
  static void mouseDelta(Vec2 d) { push({InputEvent::MouseDelta, d, {}}); }
  // Screen fractions (0..1 from the lower-left) to pixels.
  static Vec2 fromFraction(Vec2 f) { return {f.x * Screen::width, f.y * Screen::height}; }

  // Queries of this frame.
  static Vec2 mousePosition() { return position_; }
  static bool GetMouseButtonDown(int button) { return button == 0 && down_; }
  static bool GetMouseButtonUp(int button) { return button == 0 && up_; }
  static bool GetMouseButton(int button) { return button == 0 && held_; }
  static int touchCount() { return static_cast<int>(fingersHeld_.size()); }
  // Which pointer is the primary one while it is held (-1: none).
  static int primaryPointer() { return held_ ? primary_ : -1; }
  // A gamepad stick's raw position ("left", "right"); (0, 0) when no pad is moved.
  static Vec2 GetStick(const std::string& name) { return name == "left" ? sticks_[0] : name == "right" ? sticks_[1] : Vec2(0, 0); }
  // Whether the device has a motion sensor that reports, and its last pose (yaw, pitch).
  static bool hasMotionSensor() { return motionSensor_; }
  static Vec2 devicePose() { return pose_; }
  static bool GetKeyDown(const std::string& k) { return keysDown_.count(k) != 0; }
  static bool GetKeyUp(const std::string& k) { return keysUp_.count(k) != 0; }
  static bool GetKey(const std::string& k) { return keysHeld_.count(k) != 0; }
  // "Mouse X" / "Mouse Y": pointer movement of this frame, a tenth of a pixel per unit.
  static float GetAxis(const std::string& axis);
  // The pointer events of this frame, in order (the UI event system walks them).
  static const std::vector<InputEvent>& frameEvents() { return frame_; }

  // Engine-internal.
  static void beginFrame();
  static void dispatchUiEvents();
  static void reset();
  static void setUiHooks(const InputUiHooks& hooks) { ui_ = hooks; }

 private:
  static inline InputUiHooks ui_;
  static inline std::vector<InputEvent> queue_, frame_;
  static inline Vec2 position_{0, 0}, delta_{0, 0};
  static inline bool down_ = false, up_ = false, held_ = false;
  static inline int primary_ = 0;
  static inline std::unordered_set<int> fingersHeld_;
  static inline Vec2 sticks_[2] = {{0, 0}, {0, 0}};
  static inline bool motionSensor_ = false;
  static inline Vec2 pose_{0, 0};
  static inline std::unordered_set<std::string> keysDown_, keysUp_, keysHeld_;
};

}  // namespace gr
