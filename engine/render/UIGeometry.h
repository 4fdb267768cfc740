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

// A component beside a UI image that rewrites the image's triangles after they are made (a
// gradient recolours them); the presenter hands it to the image's draw.
class UIVertexModifier {
 public:
  virtual ~UIVertexModifier() = default;
  virtual void ModifyVertices(std::vector<UIVertex>& vertices) const = 0;
};

// Appends the triangles (three vertices each) of an image draw: its rect, uv, colour, rotation
// and fill. Appends nothing for a zero fill or an empty rect.
void appendImageTriangles(const UIDraw& draw, std::vector<UIVertex>& out);

// Appends the two triangles of a rect with a texture region, turned by `rotation` degrees
// (counter-clockwise) around `pivotPoint` (pixels).
void appendRectTriangles(const Rect& rect, const Rect& uv, uint32_t rgba, float rotation,
                         Vec2 pivotPoint, std::vector<UIVertex>& out);

// A run of UI triangles that one draw call takes: one texture, one scissor clip (width 0: none).
struct UIBatch {
  unsigned texture = 0;
  Rect clip;
  int first = 0, count = 0;
  bool coverage = false;  // the texture holds coverage in its red channel: white with that alpha
};

// A rendered text as a texture, in pixels.
struct UITextImage {
  unsigned texture = 0;  // 0: none
  float width = 0, height = 0;
  bool coverage = false;  // one red channel of coverage, not RGBA
};

// The UI of a frame as triangles in draw order, grouped into batches: a draw that follows one
// with the same texture and clip joins its batch. Textures are GL names, but nothing here calls
// GL: the renderer and the benchmarks' bare loop upload and draw the result.
class UIBatcher {
 public:
  // `whiteTexture` stands for "no texture" (a plain colour).
  void clear(unsigned whiteTexture);
  // An image draw with its sprite (0: plain colour).
  void addImage(const UIDraw& d, unsigned texture);
  // A text draw, its glyphs rendered into `glyphs` and, for an outline, into `outlined` (grown
  // by the outline on every side): shadow, outline and glyphs, placed in the rect by its
  // alignment on whole pixels.
  void addText(const UIDraw& d, UITextImage glyphs, UITextImage outlined);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<UIBatch>& batches() const { return batches_; }

 private:
  // Puts the vertices added since `before` into a batch.
  void close(unsigned texture, const Rect& clip, size_t before, bool coverage = false);

  unsigned white_ = 0;
  std::vector<UIVertex> vertices_;
  std::vector<UIVertex> modified_;  // an image's triangles while its modifier rewrites them
  std::vector<UIBatch> batches_;
};

}  // namespace gr
