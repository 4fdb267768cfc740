/*
 * Builds triangle meshes in memory and keeps their winding, normals and bounds consistent as they
 * are moved and merged. Generators add vertices first, then triangles that refer to them by index;
 * polygons and quads both end in the same triangle step, which picks the winding from the vertex
 * normals. Moving a mesh is a merge into an empty one, so both follow the same rules. Merging
 * keeps the bounds current, while adding single vertices leaves them stale until they are
 * recomputed.
 */
#include "engine/assets/MeshData.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gr {

namespace {

// Outward normal of triangle (a, b, c) under our winding rule (see MeshData.h).
Vec3 faceNormalRaw(Vec3 a, Vec3 b, Vec3 c) { return glm::cross(c - a, b - a); }

// The fallback also covers a NaN length, since the comparison is then false.
Vec3 safeNormalize(Vec3 v, Vec3 fallback) {
  const float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

}  // namespace

void MeshData::computeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  boundsMin = boundsMax = vertices.front().position;
  for (const Vertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

namespace {
template <class T>
void grow(std::vector<T>& v, size_t more) {
  const size_t need = v.size() + more;
  if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
}
}  // namespace

void MeshData::append(const MeshData& other, const Mat4& m) {
  const auto base = static_cast<uint32_t>(vertices.size());
  // Keeps normals perpendicular under uneven scale: with scale (2, 1, 1), normal (1, 1, 0) becomes
  // (0.5, 1, 0) before renormalising, still square to the stretched edge (2, -1, 0).
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  // Room grows by doubling, so a mesh merged from many pieces is not copied once a piece.
  grow(vertices, other.vertices.size());
  // The bounds grow by the new vertices alone: a mesh merged from many pieces is not measured
  // again whole once a piece.
  if (base == 0 && !other.vertices.empty()) boundsMin = boundsMax = Vec3(m * Vec4(other.vertices.front().position, 1.0f));
  for (Vertex v : other.vertices) {
    v.position = Vec3(m * Vec4(v.position, 1.0f));
    v.normal = safeNormalize(normalMatrix * v.normal, Vec3(0, 1, 0));
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
    vertices.push_back(v);
  }
  grow(indices, other.indices.size());
  // An incomplete triangle at the end is dropped.
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    const uint32_t a = base + other.indices[i];
    uint32_t b = base + other.indices[i + 1];
    uint32_t c = base + other.indices[i + 2];
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  if (vertices.empty()) boundsMin = boundsMax = Vec3(0);
}

void MeshData::transform(const Mat4& m) {
  MeshData moved;
  // Bounds are measured afresh from the moved vertices, so stale ones do no harm here.
  moved.append(*this, m);
  *this = std::move(moved);
}

void MeshData::setColor(Color color) {
  for (Vertex& v : vertices) v.color = color;
}

uint32_t MeshData::addVertex(Vec3 position, Vec3 normal, Color color, Vec2 uv) {
  vertices.push_back({position, safeNormalize(normal, Vec3(0, 1, 0)), color, uv});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void MeshData::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
  const Vertex& va = vertices[a];
  const Vertex& vb = vertices[b];
  const Vertex& vc = vertices[c];
  const Vec3 n = faceNormalRaw(va.position, vb.position, vc.position);
  if (glm::dot(n, n) < 1e-24f) return;  // no area: nothing to draw
  // Only the sign matters, so the normals' sum needs no normalising. For corners (0,0,0), (1,0,0),
  // (0,1,0), n is (0,0,-1); with vertex normals of +z the dot is -3, so b and c swap.
  if (glm::dot(n, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

void MeshData::addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  addTriangle(a, b, c);
  addTriangle(a, c, d);
}

void MeshData::addFlatPolygon(const std::vector<Vec3>& corners, Vec3 normal, Color color, float uvScale) {
  if (corners.size() < 3) return;
  const Vec3 n = safeNormalize(normal, Vec3(0, 1, 0));
  // Planar texture coordinates along two axes of the polygon's plane.
  const Vec3 helper = std::fabs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  // The helper is never parallel to n, which would make this cross product zero and its
  // normalisation NaN.
  const Vec3 uAxis = glm::normalize(glm::cross(helper, n));
  const Vec3 vAxis = glm::cross(n, uAxis);
  const auto first = static_cast<uint32_t>(vertices.size());
  for (const Vec3& p : corners)
    addVertex(p, n, color, Vec2(glm::dot(p - corners[0], uAxis), glm::dot(p - corners[0], vAxis)) * uvScale);
  // A fan from the first corner, hence the need for convexity: five corners give (0,1,2), (0,2,3),
  // (0,3,4).
  for (uint32_t i = 1; i + 1 < corners.size(); ++i) addTriangle(first, first + i, first + i + 1);
}

Mat4 composeTransform(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
  Mat4 m = glm::translate(Mat4(1.0f), position);
  m *= glm::mat4_cast(eulerToQuat(eulerDegrees));
  // Scale reaches a point first and translation last: unrotated, with scale 2 and position
  // (5,0,0), point (1,0,0) lands at (7,0,0).
  return glm::scale(m, scale);
}

}  // namespace gr
