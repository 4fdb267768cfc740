// Input of one frame: the primary pointer (the mouse, or the first finger down, as on a phone),
// keys and the pointer-movement axes. Events are queued by the window (or injected by tests,
// replays and the autoplay bot) and applied at the start of the next frame, in order.
// Pointer coordinates are screen pixels from the lower-left corner.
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
  enum Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, MouseDelta } kind;
  Vec2 position{0, 0};  // pixels (pointer events) or delta (MouseDelta)
  std::string key;      // key events: "space", "escape", "p", "q", "r", "return", "f11", ...
};

class Input {
 public:
  // Queueing (window, tests, replays).
  static void push(const InputEvent& e);
  static void pointerDown(Vec2 px) { push({InputEvent::PointerDown, px, {}}); }
  static void pointerMove(Vec2 px) { push({InputEvent::PointerMove, px, {}}); }
  static void pointerUp(Vec2 px) { push({InputEvent::PointerUp, px, {}}); }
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
  static int touchCount() { return held_ ? 1 : 0; }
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

 private:
  static inline std::vector<InputEvent> queue_, frame_;
  static inline Vec2 position_{0, 0}, delta_{0, 0};
  static inline bool down_ = false, up_ = false, held_ = false;
  static inline std::unordered_set<std::string> keysDown_, keysUp_, keysHeld_;
};

}  // namespace gr
