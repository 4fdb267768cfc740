// Triangle meshes in memory, made by code: the data the renderer uploads and physics can read.
// Plain data, no GPU and no window: everything here works headless.
//
// Frame and units: metres, x right, y up, z forward (left-handed), like the rest of the game.
//
// Winding: the front face of every triangle is COUNTER-CLOCKWISE as seen from outside the solid
// (from the side its normal points to). With a camera that maps x to the right and y up on the
// screen without mirroring (ours does), that is OpenGL's default glFrontFace(GL_CCW): cull
// GL_BACK. Because the frame is left-handed, the plain component formula of the cross product
// gives the INWARD side: the outward face normal of triangle (a, b, c) is
//     normalize(cross(c - a, b - a)).
// Surfaces meant to be seen from inside (the sky dome) face inward by the same rule.
//
// Vertex colours are linear RGBA in 0..1; the material's colour and texture multiply them.
// Glass (bottles, shards) carries an alpha below 1, which a transparent material can use.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace gr {

// Same members in the same order as the renderer's RenderVertex, so a mesh uploads as it is.
struct Vertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};  // unit length
  Color color{1, 1, 1, 1};
  Vec2 uv{0, 0};
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle, winding as stated above
  Vec3 boundsMin{0, 0, 0};        // axis-aligned box around every vertex (computeBounds())
  Vec3 boundsMax{0, 0, 0};

  bool empty() const { return indices.empty(); }
  size_t triangleCount() const { return indices.size() / 3; }

  // Appends another mesh moved by `transform`: positions by the matrix, normals by its
  // inverse transpose (renormalised); a mirroring transform also flips the winding so the
  // front faces stay in front. The bounds take in the new vertices (this mesh's own bounds are
  // taken as current: computeBounds() after moving its vertices by hand).
  void append(const MeshData& other, const Mat4& transform = Mat4(1.0f));
  // Recomputes boundsMin/boundsMax from the vertices (both zero for an empty mesh).
  void computeBounds();
  // Moves every vertex by `transform` in place (same rules as append).
  void transform(const Mat4& transform);
  // Paints every vertex.
  void setColor(Color color);

  // Building blocks for generators. addVertex returns the new vertex's index.
  uint32_t addVertex(Vec3 position, Vec3 normal, Color color, Vec2 uv = {0, 0});
  // Adds triangle (a, b, c), swapping b and c if needed so that it faces the side its vertex
  // normals point to. Generators never have to think about winding.
  void addTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Adds quad a-b-c-d (corners in order around its edge) as two triangles, faced the same way.
  void addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  // Adds a flat-shaded polygon (convex, corners in order around its edge) facing `normal`,
  // with its own vertices.
  void addFlatPolygon(const std::vector<Vec3>& corners, Vec3 normal, Color color, float uvScale = 1.0f);
};

// Transform shorthands for building models: translate * rotate(Euler degrees z, x, y) * scale.
Mat4 composeTransform(Vec3 position, Vec3 eulerDegrees = {0, 0, 0}, Vec3 scale = {1, 1, 1});

}  // namespace gr
