// Rendered frames for tests: runs the game in a window (under the test command's Xvfb, or SDL's
// offscreen driver) to a screenshot and reads the PNG back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace grtest {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
  bool ok() const { return width > 0; }
  // Pixel at x, y measured from the top-left corner.
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // How many pixels of the box (top-left x, y, size w x h) pass the test.
  template <class F>
  int count(int x, int y, int w, int h, F f) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += f(at(i, j)) ? 1 : 0;
    return n;
  }
};

// Runs `glassrange <args> --screenshot <png> --at <seconds>`; an empty Shot when no GL context
// could be made (the caller skips). `log` gets the program's output.
Shot renderShot(const std::string& args, double at, std::string* log = nullptr);

}  // namespace grtest
