// The gun selection and the level selection rendered for real, landscape and upright, and
// checked by their pixels: the gun on display is drawn as its model in the middle, its ring marks
// its thumbnail; the first level shows its number on green and the second its lock; a star level
// completed by a video shows its stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RenderedShot.h"

using grtest::Shot;

namespace {
bool greenish(const uint8_t* p) { return p[1] > 130 && p[1] > p[0] + 60 && p[1] > p[2] + 40; }
bool yellow(const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 110; }
bool lockGrey(const uint8_t* p) { return p[0] > 170 && p[1] > 180 && p[2] > 190 && p[2] < 245; }
bool gunMetal(const uint8_t* p) {
  const int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
  return mx < 110 && mx - mn < 22;
}

struct Box {
  int x, y, w, h;
};
// A box of the menu's 900 x 900 layout (centre from the screen's centre, size) in pixels.
Box layout(const Shot& s, float cx, float cy, float w, float h) {
  const float k = std::min(s.width, s.height) / 900.0f;
  return {static_cast<int>(s.width / 2.0f + cx * k - w * k / 2), static_cast<int>(s.height / 2.0f - cy * k - h * k / 2),
          static_cast<int>(w * k), static_cast<int>(h * k)};
}
// The same for a box anchored to the bottom edge (y up from the bottom of the screen).
Box fromBottom(const Shot& s, float cx, float y, float w, float h) {
  const float k = std::min(s.width, s.height) / 900.0f;
  return layout(s, cx, y - s.height / k / 2.0f, w, h);
}
template <class F>
float share(const Shot& s, Box b, F f) {
  return static_cast<float>(s.count(b.x, b.y, b.w, b.h, f)) / static_cast<float>(std::max(1, b.w * b.h));
}

// Renders the main menu after these presses (at their times) at this window size.
Shot menuAt(const std::vector<std::pair<double, std::string>>& presses, const std::string& size, double at, std::string* log) {
  char t[] = "/tmp/glassrange-shot-XXXXXX";
  const std::string dir = mkdtemp(t) ? t : "/tmp";
  const std::string file = dir + "/input.txt";
  {
    std::ofstream out(file);
    out << "# glassrange input v1\nseed 3\ndt 0.0166667\n";
    for (const auto& [when, name] : presses) out << when << " press " << name << "\n";
  }
  Shot s = grtest::renderShot("--scene MainMenu --windowed " + size + " --replay " + file, at, log);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return s;
}
// The same with one press a second from 1 s.
Shot menuAfter(const std::vector<std::string>& presses, const std::string& size, double at, std::string* log) {
  std::vector<std::pair<double, std::string>> timed;
  for (size_t i = 0; i < presses.size(); ++i) timed.emplace_back(1.0 + static_cast<double>(i), presses[i]);
  return menuAt(timed, size, at, log);
}

class ProgressRendered : public ::testing::TestWithParam<const char*> {};
}  // namespace

TEST_P(ProgressRendered, TheGunOnDisplayIsDrawnAsItsModelWithItsRing) {
  std::string log;
  const Shot s = menuAfter({"Play"}, GetParam(), 2.5, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  // Between the plates of a wide screen, or in the band under them on an upright one.
  const float between = share(s, layout(s, 0, 0, 260, 200), gunMetal);
  const float under = s.height > s.width ? share(s, layout(s, 0, -374, 400, 300), gunMetal) : 0.0f;
  EXPECT_GT(std::max(between, under), 0.06f) << "the pistol turns in the free space";
  EXPECT_GT(share(s, fromBottom(s, -378, 215, 72, 72), yellow), 0.08f) << "the first thumbnail's ring";
  EXPECT_LT(share(s, fromBottom(s, -294, 215, 72, 72), yellow), 0.01f) << "no ring on the second";
  EXPECT_GT(share(s, fromBottom(s, 150, 110, 200, 60), greenish), 0.5f) << "the select button";
}

TEST_P(ProgressRendered, TheFirstLevelShowsItsNumberAndTheSecondItsLock) {
  std::string log;
  const Shot s = menuAfter({"Play", "Select"}, GetParam(), 3.5, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  const Box first = layout(s, -260, 60, 90, 90), second = layout(s, -130, 60, 90, 90);
  EXPECT_GT(share(s, first, greenish), 0.5f) << "ForestLevel1 is open";
  EXPECT_GT(share(s, first, [](const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }), 0.02f) << "its number";
  EXPECT_LT(share(s, second, greenish), 0.1f) << "ForestLevel2 is covered";
  EXPECT_GT(share(s, second, lockGrey), 0.08f) << "by its lock";
}

// The star levels after one watched video (the house video runs its five seconds on screen):
// Level_2 (beside Level_1, open from the start) shows its three stars, Level_3 is open, Level_4
// still shows its lock.
TEST_P(ProgressRendered, AWatchedVideoShowsThreeStarsOnTheLevelItCompleted) {
  std::string log;
  const Shot s = menuAt({{1, "Play"}, {2, "Select"}, {3, "StarLevels"}, {4, "watchVideoLevel"}, {10.5, "StarLevels"}}, GetParam(), 12, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  auto blue = [](const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 70 && p[1] > 80; };
  EXPECT_GT(share(s, layout(s, -212, 23, 70, 70), blue), 0.4f) << "Level_1 is open";
  EXPECT_GT(share(s, layout(s, -106, -5, 70, 22), yellow), 0.12f) << "three stars under Level_2";
  EXPECT_GT(share(s, layout(s, 0, 23, 70, 70), blue), 0.4f) << "Level_3 is open";
  EXPECT_LT(share(s, layout(s, 0, -5, 70, 22), yellow), 0.01f) << "with no stars";
  EXPECT_GT(share(s, layout(s, 106, 23, 70, 70), lockGrey), 0.08f) << "Level_4 shows its lock";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ProgressRendered, ::testing::Values("1280x720", "405x720"), [](const auto& info) {
  std::string n = info.param;
  std::replace(n.begin(), n.end(), 'x', '_');
  return "Window" + n;
});
