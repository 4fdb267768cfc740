// Delivers the pointer to the UI: on a press, the topmost active Graphic with raycastTarget
// under the pointer is hit, and the nearest object from it up the hierarchy with a component
// that wants pointer events receives OnPointerDown (every enabled such component on it). That
// object then gets OnBeginDrag/OnDrag while the pointer moves, OnPointerUp on release and
// OnPointerClick if released over it. Canvases draw (and hit) in sortingOrder, then hierarchy
// order; later is on top.
#pragma once
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace gr {

class GameObject;
class Graphic;

struct PointerEventData {
  Vec2 position{0, 0};       // pixels
  Vec2 delta{0, 0};          // movement since the last event
  Vec2 pressPosition{0, 0};
  GameObject* pointerPress = nullptr;
};

class EventSystem {
 public:
  // The Graphics of the active scene in draw order (back to front).
  static std::vector<Graphic*> graphicsInDrawOrder();
  // The topmost Graphic taking touches at a pixel, or none.
  static Graphic* raycast(Vec2 px);
  // The object that would receive a press at a pixel.
  static GameObject* pressTarget(Vec2 px);
  // Sends OnSubmit to the selected object (the last pressed one, or one set here).
  static void submit();
  static void setSelected(GameObject* g) { selected_.reset(g); }
  static GameObject* selected() { return selected_.get(); }
  // Presses the object at once as if the pointer went down and up on it (replays, tests).
  static void click(GameObject* g);

  static void processFrame(const std::vector<InputEvent>& events);
  static void reset();

 private:
  static inline Ref<GameObject> pressed_;
  static inline Ref<GameObject> selected_;
  static inline bool dragging_ = false;
  static inline Vec2 pressPos_{0, 0}, lastPos_{0, 0};
};

}  // namespace gr
