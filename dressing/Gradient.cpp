/*
 * Recolours a graphic's vertices by height. OnEnable sets this component as the modifier of the
 * Graphic on the same object; ModifyVertices then finds the vertical extent of the list and blends
 * the two colours, channel by channel.
 */
#include "dressing/Gradient.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void Gradient::ModifyVertices(std::vector<UIVertex>& vertices) const {
  if (!isActiveAndEnabled() || vertices.empty()) return;
  float bottom = vertices[0].position.y, top = vertices[0].position.y;
  for (const UIVertex& v : vertices) {
    if (v.position.y > top)
      top = v.position.y;
    else if (v.position.y < bottom)
      bottom = v.position.y;
  }
  const float height = top - bottom;
  // Colours are 8-bit per channel, as the UI packs them.
  auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  const int b[4] = {byte(bottomColor.r), byte(bottomColor.g), byte(bottomColor.b), byte(bottomColor.a)};
  const int t[4] = {byte(topColor.r), byte(topColor.g), byte(topColor.b), byte(topColor.a)};
  for (UIVertex& v : vertices) {
    const float k = height > 0 ? std::clamp((v.position.y - bottom) / height, 0.0f, 1.0f) : 0.0f;
    uint32_t rgba = 0;
    for (int c = 0; c < 4; ++c) {
      // The difference is signed, so a channel can fall as well as rise: from 0 to 255 at k = 0.5
      // gives 128, from 255 to 0 gives 127. The result stays between both ends, so it cannot spill
      // into the next channel's byte.
      const auto ch = static_cast<uint32_t>(b[c] + static_cast<int>(std::lround((t[c] - b[c]) * k)));
      rgba |= ch << (8 * c);
    }
    v.rgba = rgba;
  }
}

void Gradient::OnEnable() {
  if (Graphic* g = gameObject()->GetComponent<Graphic>()) g->vertexModifier = this;
}

void Gradient::OnDisable() {
  // Clears the slot only if it still holds this gradient, so another modifier set since then
  // survives.
  if (Graphic* g = gameObject()->GetComponent<Graphic>(); g && g->vertexModifier == this) g->vertexModifier = nullptr;
}

GR_REGISTER(Gradient, [](TypeBuilder<Gradient>& t) {
  GR_FIELDS(t, topColor, bottomColor);
})
