// The building blocks of mesh generators: a builder that collects pieces into named parts and
// points, and pieces along an axis that most generators use. A generator (registered with
// MeshLibrary::define) reads all of its parameters first (so the reader knows every name it
// takes), then builds.
#pragma once
#include <string>

#include "engine/assets/Model.h"
#include "engine/assets/Params.h"
#include "engine/assets/Primitives.h"

namespace gr {

inline Color rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
inline Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Collects pieces into named parts; pieces are given in the part's own frame.
class ModelBuilder {
 public:
  // Declares a part (once; later calls return the same part).
  ModelPart& part(const std::string& name, const std::string& texture = "", Vec3 offset = {0, 0, 0},
                  const std::string& parent = "");
  void add(const std::string& partName, const MeshData& piece, const Mat4& at = Mat4(1.0f));
  void add(const std::string& partName, const MeshData& piece, Vec3 position, Vec3 eulerDegrees = {0, 0, 0});
  void point(const std::string& name, Vec3 p) { model_.points[name] = p; }
  Model finish();

 private:
  Model model_;
};

// Pieces along an axis, used by many generators.
// A cylinder along z from z0 to z1 (centred on x, y).
MeshData cylinderZ(float x, float y, float z0, float z1, float radius, Color color, int segments = 12,
                   float radiusFront = -1.0f);
// A cylinder along y from y0 to y1 at (x, z).
MeshData cylinderY(float x, float z, float y0, float y1, float radius, Color color, int segments = 12,
                   float radiusTop = -1.0f);
// A box given by its centre and size.
MeshData boxAt(Vec3 centre, Vec3 size, Color color, float uvPerMetre = 0.0f);
// A block whose cross-section changes along z: rectangle (width, height) centred at (0, yBack)
// at z = zBack, to (widthFront, heightFront) centred at (0, yFront) at z = zFront.
MeshData taperZ(float zBack, float yBack, Vec2 sizeBack, float zFront, float yFront, Vec2 sizeFront, Color color);
// The same along y: rectangle (width, depth) centred at z = zBottom at y = yBottom, up to
// (width, depthTop) centred at zTop at y = yTop. Slanted grips.
MeshData taperY(float yBottom, float zBottom, float depthBottom, float yTop, float zTop, float depthTop, float width,
                Color color);

}  // namespace gr
