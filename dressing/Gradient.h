// A vertical two-colour gradient over a UI graphic: when the UI rebuilds the graphic's
// triangles, every vertex takes the blend of bottomColor and topColor by its height between
// the lowest and the highest vertex (its own colour is replaced, not multiplied).
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/UIGeometry.h"

class Gradient : public gr::Component, public gr::UIVertexModifier {
 public:
  gr::Color topColor = gr::Color::white();
  gr::Color bottomColor{0, 0, 0, 1};

  // Hands itself to the graphic beside it while enabled.
  void OnEnable() override;
  void OnDisable() override;
  // Rewrites the colours of a triangle list in place; an empty list is left as it is. All
  // vertices at one height take the bottom colour.
  void ModifyVertices(std::vector<gr::UIVertex>& vertices) const override;
};
