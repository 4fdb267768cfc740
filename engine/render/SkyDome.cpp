/*
 * Builds a unit sphere, from zenith to nadir, as a grid of 17 rings by 33 columns with texture
 * coordinates and 16-bit triangle indices.
 */
#include "engine/render/SkyDome.h"

#include <cmath>

#include "engine/Math.h"

namespace gr {

SkyDome makeSkyDome() {
  constexpr int kSegments = 32, kRings = 16;
  SkyDome d;
  for (int ring = 0; ring <= kRings; ++ring) {
    const float t = static_cast<float>(ring) / kRings;
    const float theta = t * glm::pi<float>();  // from the zenith
    // The last column repeats the first one's positions with u = 1 instead of 0, so a texture does
    // not run backwards across the seam.
    for (int seg = 0; seg <= kSegments; ++seg) {
      const float u = static_cast<float>(seg) / kSegments;
      const float phi = (u - 0.5f) * glm::two_pi<float>();
      d.vertices.push_back(
          {{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)}, {u, t}});
    }
  }
  for (int ring = 0; ring < kRings; ++ring)
    for (int seg = 0; seg < kSegments; ++seg) {
      // Ring 1, segment 2 gives a = 33 + 2 = 35 and b = 68, hence triangles 35, 68, 36 and 36, 68,
      // 69. The highest index is 560, well within 16 bits.
      const auto a = static_cast<uint16_t>(ring * (kSegments + 1) + seg);
      const auto b = static_cast<uint16_t>(a + kSegments + 1);
      d.indices.insert(d.indices.end(), {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), b,
                                         static_cast<uint16_t>(b + 1)});
    }
  return d;
}

}  // namespace gr
