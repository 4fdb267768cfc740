/*
 * Rewrites the anchors, pivot, size and position of the active children on each pass, so values
 * that other code sets on them last only until the next arrange().
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace gr {

void GridLayoutGroup::arrange() {
  std::vector<RectTransform*> cells;
  for (Transform* t : gameObject()->transform().children())
    if (t->gameObject()->activeSelf())
      if (auto* r = t->gameObject()->GetComponent<RectTransform>()) cells.push_back(r);
  if (cells.empty()) return;
  const int n = static_cast<int>(cells.size());
  // Cells are at least 1 after the early return, as the clamp needs. Three cells with
  // constraintCount 5 make 3 columns, so a short row is still centred.
  const int cols = std::clamp(constraintCount, 1, n);
  const int rows = (n + cols - 1) / cols;
  const float width = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  const float height = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
  for (int k = 0; k < n; ++k) {
    RectTransform* r = cells[static_cast<size_t>(k)];
    const float col = static_cast<float>(k % cols), row = static_cast<float>(k / cols);
    r->anchorMin = r->anchorMax = r->pivot = Vec2{0.5f, 0.5f};
    r->sizeDelta = cellSize;
    // Two columns of 100 with spacing 10 are 210 wide: centres at -55 and 55.
    r->anchoredPosition = Vec2{-width / 2 + cellSize.x / 2 + col * (cellSize.x + spacing.x),
                               height / 2 - cellSize.y / 2 - row * (cellSize.y + spacing.y)};
  }
}

GR_REGISTER(GridLayoutGroup, [](TypeBuilder<GridLayoutGroup>& t) {
  GR_FIELDS(t, cellSize, spacing, constraintCount);
})

}  // namespace gr
