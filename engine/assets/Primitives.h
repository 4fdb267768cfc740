// Primitive solids for building models by code. Each is centred on the origin (the plane lies in
// y = 0), one colour for the whole piece, faced outward by the winding rule of MeshData.h.
// Round solids run along the y axis; turn them with composeTransform for other axes
// (Euler x = 90 points the y axis along +z).
//
// Texture coordinates: boxes and planes take `uvPerMetre`: 0 maps each face onto 0..1, a positive
// value gives uv = metres x uvPerMetre so a tiling texture keeps its scale on any size.
// Round solids map u around (0..1 from +x towards +z) and v along the profile (0 at the bottom).
#pragma once
#include <array>
#include <vector>

#include "engine/assets/MeshData.h"

namespace gr {

// One point of a profile revolved around the y axis: a distance from the axis and a height.
// `color` paints the band from this point to the next. A `crease` point is a hard edge (the
// bands on each side are shaded on their own); elsewhere the normals are smoothed.
struct LathePoint {
  float radius = 0;
  float y = 0;
  Color color{1, 1, 1, 1};
  bool crease = false;
};

namespace Primitives {

MeshData box(Vec3 size, Color color, float uvPerMetre = 0.0f);
// Eight corners in the order of a box: bottom face (-x-z, +x-z, +x+z, -x+z) then the top face in
// the same order. Flat-shaded; any convex shape of six quads (wings, wedges, roofs).
MeshData hexahedron(const std::array<Vec3, 8>& corners, Color color);
// Smooth sphere of `rings` bands from pole to pole and `segments` around.
MeshData sphere(float radius, Color color, int segments = 16, int rings = 8);
// Geodesic sphere: 20 triangles x 4^subdivisions. Smooth, or flat-shaded for rocky facets.
MeshData icosphere(float radius, Color color, int subdivisions = 1, bool flat = false);
// Frustum of a cone from y = -height/2 (radiusBottom) to +height/2 (radiusTop), capped at both
// ends when `caps`; radiusTop 0 makes a cone. Hard edges at the rims.
MeshData cylinder(float radiusBottom, float radiusTop, float height, Color color, int segments = 12, bool caps = true);
// Cylinder with hemispherical ends; `height` is the whole length, ends included.
MeshData capsule(float radius, float height, Color color, int segments = 12, int capRings = 3);
// Horizontal plane in x and z, facing +y, split into a grid of cells.
MeshData plane(float sizeX, float sizeZ, Color color, int cellsX = 1, int cellsZ = 1, float uvPerMetre = 0.0f);
// Upright rectangle in x and y, facing -z (towards a camera that looks along +z at it).
MeshData quad(float width, float height, Color color);
// The profile (listed from the bottom up) revolved around y in `segments` steps. A point with
// radius 0 closes the surface there (a pole: no hole, no sliver triangles).
MeshData lathe(const std::vector<LathePoint>& profile, int segments = 16);

// Every triangle with its own three vertices and its face normal (faceted look).
MeshData flatShaded(const MeshData& mesh);
// Turns a surface inside out: normals and winding reversed (a dome seen from inside).
void invert(MeshData& mesh);

}  // namespace Primitives
}  // namespace gr
