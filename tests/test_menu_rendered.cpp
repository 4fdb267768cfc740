// The main menu as the player first sees it, rendered for real at several screen shapes and
// checked by its pixels: the buttons, the title, the coin counter and the banner are where the
// layout puts them and fully on screen, upright phones included.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderedShot.h"

using grtest::Shot;

namespace {
bool greenish(const uint8_t* p) { return p[1] > 130 && p[1] > p[0] + 60 && p[1] > p[2] + 40; }
bool reddish(const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 80; }
bool whiteish(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }
bool darkPlate(const uint8_t* p) { return p[0] < 80 && p[1] < 80 && p[2] < 90; }
bool teal(const uint8_t* p) { return p[0] < 60 && p[1] > 80 && p[1] < 130 && p[2] > 100 && p[2] < 150; }

// A box of the menu's 900 x 900 layout (centre x, y from the screen's centre, size) in pixels.
struct Box {
  int x, y, w, h;
};
Box layout(const Shot& s, float cx, float cy, float w, float h, float inset = 0.8f) {
  const float k = std::min(s.width, s.height) / 900.0f;
  const float pw = w * k * inset, ph = h * k * inset;
  return {static_cast<int>(s.width / 2.0f + cx * k - pw / 2), static_cast<int>(s.height / 2.0f - cy * k - ph / 2),
          static_cast<int>(pw), static_cast<int>(ph)};
}
template <class F>
float share(const Shot& s, Box b, F f) {
  return static_cast<float>(s.count(b.x, b.y, b.w, b.h, f)) / static_cast<float>(std::max(1, b.w * b.h));
}

class MenuRendered : public ::testing::TestWithParam<const char*> {};
}  // namespace

TEST_P(MenuRendered, TheMainMenuReadsWithNothingOffScreen) {
  std::string log;
  const Shot s = grtest::renderShot(std::string("--scene MainMenu --windowed ") + GetParam(), 2.5, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  // Labels are white on the buttons: most of each button, not all, is its colour.
  EXPECT_GT(share(s, layout(s, 0, 40, 440, 104), greenish), 0.7f) << "PLAY, big, in the middle";
  EXPECT_GT(share(s, layout(s, 0, -340, 400, 76), reddish), 0.7f) << "EXIT, the lowest button, whole";
  {
    // The big buttons shade from a lighter top to a darker bottom (a gradient beside the image).
    const Box play = layout(s, 0, 40, 440, 104);
    auto green = [&](int y0) {
      long sum = 0;
      const int h = std::max(1, play.h / 7);
      s.count(play.x, y0, play.w, h, [&](const uint8_t* p) { return sum += p[1], true; });
      return static_cast<float>(sum) / static_cast<float>(play.w * h);
    };
    EXPECT_GT(green(play.y), green(play.y + play.h - play.h / 7) + 12) << "PLAY is lighter at its top";
  }
  // The title, the coin counter and the banner hang from the top.
  const float k = std::min(s.width, s.height) / 900.0f;
  const Box title{s.width / 2 - static_cast<int>(300 * k), static_cast<int>(180 * k), static_cast<int>(600 * k),
                  static_cast<int>(70 * k)};
  EXPECT_GT(share(s, title, whiteish), 0.08f) << "the title";
  const Box coins{static_cast<int>(205 * k), static_cast<int>(110 * k), static_cast<int>(50 * k), static_cast<int>(40 * k)};
  EXPECT_GT(share(s, coins, darkPlate), 0.6f) << "the coin counter's plate";
  EXPECT_GT(s.count(s.width / 2 - 100, 8, 200, 20, teal), 200 * 20 / 2) << "the banner at the top";
  EXPECT_LT(share(s, Box{coins.x, static_cast<int>(75 * k), coins.w, static_cast<int>(15 * k)}, teal), 0.05f)
      << "the banner leaves the coin counter free";
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuRendered, ::testing::Values("1280x720", "405x720", "960x720", "1680x720"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), 'x', '_');
                           return "Window" + n;
                         });
