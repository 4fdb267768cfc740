// Delivers the pointers to the UI, each on its own (the mouse and every finger by its id): on a
// press, the topmost active Graphic with raycastTarget under the pointer is hit, and the nearest
// object from it up the hierarchy with a component that wants pointer events receives
// OnPointerDown (every enabled such component on it). That object then gets OnBeginDrag/OnDrag
// while that pointer moves, OnPointerUp on its release and OnPointerClick if released over it;
// other pointers never end its gesture. Canvases draw (and hit) in sortingOrder, then
// hierarchy order; later is on top.
#pragma once
#include <cstddef>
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
  int pointerId = 0;         // 0 the mouse, 1.. a finger
};

class EventSystem {
 public:
  // The Graphics of the active scene in draw order (back to front).
  static std::vector<Graphic*> graphicsInDrawOrder();
  // The topmost Graphic taking touches at a pixel, or none.
  static Graphic* raycast(Vec2 px);
  // The object that would receive a press at a pixel.
  static GameObject* pressTarget(Vec2 px);
  // Whether a press at a pixel lands on an object that keeps its pointer (a button).
  static bool keepsPointerAt(Vec2 px);
  // Pointers held on an object now.
  static size_t pressedCount() { return presses_.size(); }
  // Sends OnSubmit to the selected object (the last pressed one, or one set here).
  static void submit();
  static void setSelected(GameObject* g) { selected_.reset(g); }
  static GameObject* selected() { return selected_.get(); }
  // Presses the object at once as if the pointer went down and up on it (replays, tests).
  static void click(GameObject* g);

  // The pointers held on something now, by id; holdPointers() makes these the held ones, on
  // nothing (a replay starts as its recording did: those pointers' releases go nowhere).
  static std::vector<int> pressedPointers();
  static void holdPointers(const std::vector<int>& pointers);

  static void processFrame(const std::vector<InputEvent>& events);
  static void reset();

 private:
  struct Press {
    int pointer = 0;
    Ref<GameObject> target;
    Vec2 pressPos{0, 0}, lastPos{0, 0};
    bool dragging = false;
  };
  static Press* pressOf(int pointer);
  static inline std::vector<Press> presses_;  // one per pointer held, in the order they went down
  static inline Ref<GameObject> selected_;
};

}  // namespace gr
