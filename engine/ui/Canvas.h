// The root of a UI tree: scales its reference resolution to the screen and sorts against other
// canvases by sortingOrder (higher is drawn later, on top). The scale either matches width and
// height by `matchWidthOrHeight` (0 = width, 1 = height, blended logarithmically), or, with
// `expand`, is the largest at which the whole reference rectangle fits on the screen: a layout
// kept inside it reads in landscape and portrait alike, and the canvas grows along the longer
// side.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  bool expand = false;
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's own rectangle in canvas units.
  Rect rect() const;
};

}  // namespace gr
