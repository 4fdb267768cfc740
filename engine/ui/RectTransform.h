// Layout of a UI element: anchors in its parent's rectangle, a pivot, an anchored position and
// a size, in canvas units (the canvas's reference resolution). The object's transform adds its
// local scale around the pivot (tweens scale and punch UI that way).
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  // Laid out as its mirror image across the parent's vertical middle line (anchors, pivot and
  // x position reflected), without changing the fields: a left-handed layout mirrors the
  // buttons this way, and whatever else moves them (a tween, a narrow-screen layout) still
  // writes the right-handed values.
  bool mirrorX = false;

  // The rectangle in canvas units (lower-left origin), with the local scales of this object
  // and its UI parents applied around their pivots.
  Rect canvasRect() const;
  // The same in screen pixels.
  Rect screenRect() const;
  // The canvas this element is drawn on (the nearest Canvas up the hierarchy).
  Canvas* canvas() const;
  // Size before scaling, in canvas units.
  Vec2 size() const;
};

}  // namespace gr
