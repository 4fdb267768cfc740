// The root of a UI tree: scales its reference resolution to the screen (matching width and
// height by `matchWidthOrHeight`, 0 = width, 1 = height, blended logarithmically) and sorts
// against other canvases by sortingOrder (higher is drawn later, on top).
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's own rectangle in canvas units.
  Rect rect() const;
};

}  // namespace gr
