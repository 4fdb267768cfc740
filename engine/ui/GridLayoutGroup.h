// Lays out the active children of a UI element in a grid of equal cells, row by row from the top
// left, the whole grid centred in the element. Children made at run time (copies of a button)
// take their cell on the frame's late update, so a scene only places the first one.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int constraintCount = 5;  // cells a row

  void Awake() override { arrange(); }
  void LateUpdate() override { arrange(); }
  // Puts every active child with a RectTransform into its cell now.
  void arrange();
};

}  // namespace gr
