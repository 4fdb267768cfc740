/*
 * Builds triangle meshes for basic solids. The flat shapes place their own corners, while sphere,
 * cylinder and capsule just describe a profile and leave vertices, normals and texture coordinates
 * to lathe. icosphere splits an icosahedron instead and passes through flatShaded when facets are
 * wanted. Bounds are computed once the last vertex is in, so code that moves vertices afterwards
 * has to compute them again.
 */
#include "engine/assets/Primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace gr::Primitives {

namespace {

constexpr float kPi = 3.14159265358979f;
// A profile point this close to the axis counts as a pole: lathe closes it with triangles instead
// of quads, and cylinder adds no cap there.
constexpr float kPoleRadius = 1e-6f;

Vec3 newellNormal(const std::vector<Vec3>& p) {
  // Newell's method gives the plane of a polygon whose corners are not exactly coplanar.
  // Written with our winding (see MeshData.h): the sum is negated for the left-handed frame.
  Vec3 n(0);
  // The result is not unit length: its length is twice the polygon's area, which hexahedron uses
  // to spot collapsed faces.
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec3& a = p[i];
    const Vec3& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return -n;
}

}  // namespace

MeshData box(Vec3 size, Color color, float uvPerMetre) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  // Each face: its normal and the two axes spanning it.
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    // The two following axes in cyclic order: for x they are y and z, for y they are z and x.
    const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
    const float hu = glm::dot(h, u), hv = glm::dot(h, v), hn = h[axis];
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      const Vec3 c = n * hn;
      uint32_t idx[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        const Vec3 p = c + u * (su[k] * hu) + v * (sv[k] * hv);
        // su + 1 is 0 or 2, so times the half extent it gives 0 or the full side. A side of 3
        // metres at uvPerMetre 0.5 runs from 0 to 1.5.
        const Vec2 uv = uvPerMetre > 0 ? Vec2((su[k] + 1) * hu, (sv[k] + 1) * hv) * uvPerMetre
                                       : Vec2((su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f);
        idx[k] = m.addVertex(p, n, color, uv);
      }
      m.addQuad(idx[0], idx[1], idx[2], idx[3]);
    }
  }
  m.computeBounds();
  return m;
}

MeshData hexahedron(const std::array<Vec3, 8>& c, Color color) {
  static constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                      {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  Vec3 centre(0);
  // The mean of the corners lies inside a convex solid, which makes it a reference for telling
  // outward from inward.
  for (const Vec3& p : c) centre += p * 0.125f;
  MeshData m;
  for (const auto& f : faces) {
    std::vector<Vec3> poly = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
    Vec3 n = newellNormal(poly);
    // Compares the squared length, so the limit on the length itself is 1e-10.
    if (glm::dot(n, n) < 1e-20f) continue;  // a face squashed to a line (a wedge's edge)
    const Vec3 faceCentre = (poly[0] + poly[1] + poly[2] + poly[3]) * 0.25f;
    // A normal pointing back at the centre is flipped, so the corner order in the faces table need
    // not be consistent. A concave shape could be judged wrongly here.
    if (glm::dot(n, faceCentre - centre) < 0) n = -n;
    m.addFlatPolygon(poly, n, color);
  }
  m.computeBounds();
  return m;
}

MeshData lathe(const std::vector<LathePoint>& profile, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  // Drop repeated points: a band of zero length has no direction.
  std::vector<LathePoint> pts;
  // Compared with the last point kept; a dropped repeat loses its colour and crease too. A capsule
  // with no straight part relies on this, since its two halves meet in the same equator point.
  for (const LathePoint& p : profile)
    if (pts.empty() || std::fabs(p.radius - pts.back().radius) > 1e-7f || std::fabs(p.y - pts.back().y) > 1e-7f)
      pts.push_back(p);
  // Fewer than two distinct points span no band, so the mesh comes back empty.
  if (pts.size() < 2) return m;

  // Arc length along the profile, for v.
  std::vector<float> arc(pts.size(), 0.0f);
  for (size_t i = 1; i < pts.size(); ++i)
    arc[i] = arc[i - 1] + std::hypot(pts[i].radius - pts[i - 1].radius, pts[i].y - pts[i - 1].y);
  const float total = std::max(arc.back(), 1e-6f);

  // Outward normal of each band in the (radius, y) plane.
  std::vector<Vec2> bandNormal(pts.size() - 1);
  for (size_t s = 0; s + 1 < pts.size(); ++s) {
    const Vec2 t(pts[s + 1].radius - pts[s].radius, pts[s + 1].y - pts[s].y);
    // The band's direction turned by a right angle. For a profile listed from the bottom up this
    // points outward: a vertical wall (0, 1) gives (1, 0), and a bottom cap running out from the
    // axis, (1, 0), gives (0, -1). Listing the profile downward would turn the normals inward.
    bandNormal[s] = glm::normalize(Vec2(t.y, -t.x));
  }
  // Normal of a profile point as seen from one of its bands. A crease uses that band alone, a
  // smooth pole at either end of the profile points straight along the axis, and other points
  // average the two bands that meet there. Where the two cancel out, as on a fold, the band's own
  // normal is used.
  auto normalAt = [&](size_t point, size_t band) {
    const bool isPole = pts[point].radius <= kPoleRadius;
    if (pts[point].crease) return bandNormal[band];
    const bool hasPrev = point > 0, hasNext = point + 1 < pts.size();
    if (isPole && !(hasPrev && hasNext)) return Vec2(0, bandNormal[band].y >= 0 ? 1.0f : -1.0f);
    Vec2 n = bandNormal[band];
    if (point == band && hasPrev) n += bandNormal[band - 1];
    // The point is the band's upper end, so the neighbour is the band starting at it; the last
    // point of the profile has none.
    if (point == band + 1 && point < bandNormal.size()) n += bandNormal[point];
    return glm::length(n) > 1e-6f ? glm::normalize(n) : bandNormal[band];
  };
  // Adds a new vertex on each call. Bands cannot share vertices because colour belongs to the
  // band, and at a crease the normals differ as well.
  auto ringVertex = [&](size_t point, size_t band, float angle, float u) {
    const Vec2 n = normalAt(point, band);
    const float c = std::cos(angle), s = std::sin(angle);
    const float r = pts[point].radius;
    return m.addVertex(Vec3(r * c, pts[point].y, r * s), Vec3(n.x * c, n.y, n.x * s), pts[band].color,
                       Vec2(u, arc[point] / total));
  };

  for (size_t s = 0; s + 1 < pts.size(); ++s) {
    const bool pole0 = pts[s].radius <= kPoleRadius, pole1 = pts[s + 1].radius <= kPoleRadius;
    // A band lying along the axis encloses no surface.
    if (pole0 && pole1) continue;
    for (int j = 0; j < segments; ++j) {
      // On the last segment u1 reaches 1 instead of returning to 0. With separate vertices at the
      // seam, the texture does not run backwards across the final segment.
      const float u0 = static_cast<float>(j) / segments, u1 = static_cast<float>(j + 1) / segments;
      const float a0 = u0 * 2 * kPi, a1 = u1 * 2 * kPi, am = (a0 + a1) * 0.5f;
      if (pole0) {
        // Each triangle gets its own apex at the middle angle and middle u, so the texture and any
        // sideways part of the normal are centred on that triangle.
        const uint32_t apex = ringVertex(s, s, am, (u0 + u1) * 0.5f);
        m.addTriangle(apex, ringVertex(s + 1, s, a0, u0), ringVertex(s + 1, s, a1, u1));
      } else if (pole1) {
        const uint32_t apex = ringVertex(s + 1, s, am, (u0 + u1) * 0.5f);
        m.addTriangle(ringVertex(s, s, a0, u0), ringVertex(s, s, a1, u1), apex);
      } else {
        const uint32_t a = ringVertex(s, s, a0, u0), b = ringVertex(s, s, a1, u1);
        const uint32_t c = ringVertex(s + 1, s, a1, u1), d = ringVertex(s + 1, s, a0, u0);
        m.addQuad(a, b, c, d);
      }
    }
  }
  m.computeBounds();
  return m;
}

MeshData sphere(float radius, Color color, int segments, int rings) {
  rings = std::max(2, rings);
  std::vector<LathePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / rings;
    // The float cosine at a pole is close to zero but not exactly so, and a large radius would
    // magnify the remainder past kPoleRadius. The ends are therefore set to zero outright.
    const float r = (i == 0 || i == rings) ? 0.0f : radius * std::cos(phi);
    profile.push_back({r, radius * std::sin(phi), color, false});
  }
  return lathe(profile, segments);
}

MeshData cylinder(float radiusBottom, float radiusTop, float height, Color color, int segments, bool caps) {
  const float h = height * 0.5f;
  std::vector<LathePoint> profile;
  // A cap is a band from the axis to the rim; an end already on the axis needs none. With every
  // point a crease, caps and wall are shaded apart.
  if (caps && radiusBottom > kPoleRadius) profile.push_back({0, -h, color, true});
  profile.push_back({radiusBottom, -h, color, true});
  profile.push_back({radiusTop, h, color, true});
  if (caps && radiusTop > kPoleRadius) profile.push_back({0, h, color, true});
  return lathe(profile, segments);
}

MeshData capsule(float radius, float height, Color color, int segments, int capRings) {
  capRings = std::max(1, capRings);
  // Half the length of the wall between the hemispheres. Height 2 and radius 0.5 give 0.5, with
  // the tips at -1 and 1. A height below twice the radius gives 0, and the result is a full sphere
  // of that radius.
  const float straight = std::max(0.0f, height * 0.5f - radius);
  std::vector<LathePoint> profile;
  for (int i = 0; i <= capRings; ++i) {
    const float phi = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / capRings;
    profile.push_back({i == 0 ? 0.0f : radius * std::cos(phi), -straight + radius * std::sin(phi), color, false});
  }
  // The first point here and the last of the loop above bound the straight wall, so no separate
  // band is added for it.
  for (int i = 0; i <= capRings; ++i) {
    const float phi = kPi * 0.5f * static_cast<float>(i) / capRings;
    profile.push_back({i == capRings ? 0.0f : radius * std::cos(phi), straight + radius * std::sin(phi), color, false});
  }
  return lathe(profile, segments);
}

MeshData plane(float sizeX, float sizeZ, Color color, int cellsX, int cellsZ, float uvPerMetre) {
  MeshData m;
  cellsX = std::max(1, cellsX);
  cellsZ = std::max(1, cellsZ);
  for (int iz = 0; iz <= cellsZ; ++iz)
    for (int ix = 0; ix <= cellsX; ++ix) {
      const float fx = static_cast<float>(ix) / cellsX, fz = static_cast<float>(iz) / cellsZ;
      const Vec3 p((fx - 0.5f) * sizeX, 0, (fz - 0.5f) * sizeZ);
      const Vec2 uv = uvPerMetre > 0 ? Vec2(fx * sizeX, fz * sizeZ) * uvPerMetre : Vec2(fx, fz);
      m.addVertex(p, Vec3(0, 1, 0), color, uv);
    }
  // Vertices lie row by row, one more per row than there are cells. With cellsX 2 a row has 3, so
  // cell (1, 1) starts at 4 and uses 4, 5, 8 and 7.
  const auto row = static_cast<uint32_t>(cellsX + 1);
  for (int iz = 0; iz < cellsZ; ++iz)
    for (int ix = 0; ix < cellsX; ++ix) {
      const uint32_t a = static_cast<uint32_t>(iz) * row + static_cast<uint32_t>(ix);
      m.addQuad(a, a + 1, a + 1 + row, a + row);
    }
  m.computeBounds();
  return m;
}

MeshData quad(float width, float height, Color color) {
  MeshData m;
  const float w = width * 0.5f, h = height * 0.5f;
  const uint32_t a = m.addVertex({-w, -h, 0}, {0, 0, -1}, color, {0, 0});
  const uint32_t b = m.addVertex({w, -h, 0}, {0, 0, -1}, color, {1, 0});
  const uint32_t c = m.addVertex({w, h, 0}, {0, 0, -1}, color, {1, 1});
  const uint32_t d = m.addVertex({-w, h, 0}, {0, 0, -1}, color, {0, 1});
  m.addQuad(a, b, c, d);
  m.computeBounds();
  return m;
}

MeshData icosphere(float radius, Color color, int subdivisions, bool flat) {
  // The golden ratio: with it the twelve points below are the corners of a regular icosahedron.
  // They are kept at unit length, so each serves as its own normal and the radius is applied at
  // the end.
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& v : p) v = glm::normalize(v);
  std::vector<std::array<uint32_t, 3>> faces = {
      {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
      {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  // The clamp caps the result at 20 x 256 = 5120 triangles.
  for (int s = 0; s < std::clamp(subdivisions, 0, 4); ++s) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto midpoint = [&](uint32_t a, uint32_t b) {
      // The smaller index goes first, so both triangles beside an edge find the same midpoint.
      // Without this the edge would get two vertices; with it, one pass turns 12 vertices into 42.
      const auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      p.push_back(glm::normalize(p[a] + p[b]));
      return mid[key] = static_cast<uint32_t>(p.size() - 1);
    };
    std::vector<std::array<uint32_t, 3>> next;
    for (const auto& f : faces) {
      // Three corner triangles and the middle one, all turning the same way as their parent so the
      // winding is kept.
      const uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
      next.push_back({f[0], ab, ca});
      next.push_back({f[1], bc, ab});
      next.push_back({f[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    faces = std::move(next);
  }
  MeshData m;
  for (const Vec3& v : p) {
    const float u = 0.5f + std::atan2(v.z, v.x) / (2 * kPi), w = 0.5f + std::asin(v.y) / kPi;
    m.addVertex(v * radius, v, color, {u, w});
  }
  for (const auto& f : faces) m.addTriangle(f[0], f[1], f[2]);
  m.computeBounds();
  return flat ? flatShaded(m) : m;
}

MeshData flatShaded(const MeshData& mesh) {
  MeshData m;
  m.vertices.reserve(mesh.indices.size());
  m.indices.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    // The operand order matches the winding used here; swapping the two would turn the facets'
    // normals inward.
    const Vec3 n = glm::cross(c.position - a.position, b.position - a.position);
    // A triangle without area has no normal to scale to unit length, so it is dropped and the
    // result may hold fewer triangles than the input.
    if (glm::dot(n, n) < 1e-24f) continue;
    const Vec3 un = glm::normalize(n);
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a.position, un, a.color, a.uv});
    m.vertices.push_back({b.position, un, b.color, b.uv});
    m.vertices.push_back({c.position, un, c.color, c.uv});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  m.computeBounds();
  return m;
}

void invert(MeshData& mesh) {
  for (Vertex& v : mesh.vertices) v.normal = -v.normal;
  // Swapping two corners reverses the winding. It has to go together with the negated normals, or
  // lighting and face culling would disagree about the front. A second call restores the mesh.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
}

}  // namespace gr::Primitives
