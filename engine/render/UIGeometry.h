// The triangles of UI images, worked out on the CPU: plain quads, and the filled part of an image
// for the horizontal, vertical and radial fill methods (the sweep is cut exactly along the rect's
// edges, so a 25 % radial fill covers one quadrant and nothing else). No GL here: tests check the
// geometry directly, and the renderer streams it into one buffer per frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RenderList.h"

namespace gr {

struct UIVertex {
  Vec2 position;   // drawable pixels, lower-left origin
  Vec2 uv;         // texture coordinates as sampled: t = 0 is the top row of the picture
  uint32_t rgba;   // packed colour, byte order r, g, b, a
};

uint32_t packColor(Color c);

// Appends the triangles (three vertices each) of an image draw: its rect, uv, colour, rotation
// and fill. Appends nothing for a zero fill or an empty rect.
void appendImageTriangles(const UIDraw& draw, std::vector<UIVertex>& out);

// Appends the two triangles of a rect with a texture region, turned by `rotation` degrees
// (counter-clockwise) around `pivotPoint` (pixels).
void appendRectTriangles(const Rect& rect, const Rect& uv, uint32_t rgba, float rotation,
                         Vec2 pivotPoint, std::vector<UIVertex>& out);

}  // namespace gr
