// What the tests compare and how: frames as pixels, colours within a tolerance, vectors within a
// distance. Failures print the values seen and expected.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Math.h"

namespace grtest {

// A colour as 0..255 channels (red, green, blue).
using Rgb = std::array<int, 3>;

inline Rgb toRgb(gr::Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// A frame read back from the GL window or a screenshot: RGBA, rows from the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool ok() const { return width > 0; }
  // Pixel at x, y measured from the top-left corner (the rows of a screenshot).
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // Pixel at x, y measured from the lower-left corner (as UI rects and the renderer count).
  Rgb fromBottom(int x, int y) const {
    const uint8_t* p = at(x, height - 1 - y);
    return {p[0], p[1], p[2]};
  }
  // How many pixels of the box (top-left x, y, size w x h) pass the test.
  template <class F>
  int count(int x, int y, int w, int h, F f) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += f(at(i, j)) ? 1 : 0;
    return n;
  }
};

// Every channel within `tol` of the expected one.
inline bool nearRgb(Rgb p, Rgb e, int tol = 3) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(p[i] - e[i]) > tol) return false;
  return true;
}
inline bool nearColor(Rgb p, gr::Color c, int tol = 3) { return nearRgb(p, toRgb(c), tol); }

inline ::testing::AssertionResult isRgb(Rgb p, Rgb e, int tol = 3) {
  if (nearRgb(p, e, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p[0] << ", " << p[1] << ", " << p[2] << "), expected ("
                                       << e[0] << ", " << e[1] << ", " << e[2] << ") within " << tol;
}
inline ::testing::AssertionResult isColor(Rgb p, gr::Color c, int tol = 3) { return isRgb(p, toRgb(c), tol); }

// Hue in degrees, saturation and value of a pixel.
inline void hsv(const uint8_t* p, float& h, float& s, float& v) {
  const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    h = 0;
    return;
  }
  if (mx == r)
    h = 60 * std::fmod((g - b) / d + 6, 6.0f);
  else if (mx == g)
    h = 60 * ((b - r) / d + 2);
  else
    h = 60 * ((r - g) / d + 4);
}
inline float hueOf(gr::Color c) {
  const uint8_t p[3] = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255)};
  float h, s, v;
  hsv(p, h, s, v);
  return h;
}

}  // namespace grtest

// Each component of two vectors within `tol`; a failure names the expression.
#define EXPECT_VEC_NEAR(a, b, tol)                 \
  do {                                             \
    const ::gr::Vec3 grVecA_ = (a), grVecB_ = (b); \
    EXPECT_NEAR(grVecA_.x, grVecB_.x, tol) << #a;  \
    EXPECT_NEAR(grVecA_.y, grVecB_.y, tol) << #a;  \
    EXPECT_NEAR(grVecA_.z, grVecB_.z, tol) << #a;  \
  } while (0)
