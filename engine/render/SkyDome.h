// The sky's dome: a unit sphere around the camera, as the sky shader takes it (a direction and a
// panorama coordinate per vertex). Pure data, no GL.
#pragma once
#include <cstdint>
#include <vector>

namespace gr {

struct SkyDome {
  struct Vertex {
    float dir[3];
    float uv[2];
  };
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;  // triangles, facing inwards
};

// Rings from the zenith down to the nadir, u = atan(x, z) / 2pi + 0.5 around (the seam column is
// doubled so a panorama wraps cleanly), t from 0 at the zenith to 1.
SkyDome makeSkyDome();

}  // namespace gr
