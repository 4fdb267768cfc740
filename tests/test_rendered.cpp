// Frames the player sees, rendered for real and checked by their pixels.
#include <gtest/gtest.h>

#include "RenderedShot.h"

using grtest::Shot;

namespace {
// The blue-over-red margin rejects white and grey: 255, 255, 255 passes the first test but fails
// 255 > 275.
bool skyish(const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 20; }
bool reddish(const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }
bool whiteish(const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
// Channels must fall from red to green to blue, and the cap on red keeps bright yellows and
// oranges out.
bool brownish(const uint8_t* p) { return p[0] > 40 && p[0] > p[1] + 10 && p[1] > p[2] && p[0] < 200; }
bool yellowish(const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[2] < 90; }
}  // namespace

TEST(Rendered, TheShowroomShowsSkyMeshesAndUi) {
  std::string log;
  const Shot s = grtest::renderShot("--scene Showroom --windowed 1280x720", 1.5, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  // The regions below are fixed pixel coordinates for this size, so any other size ends the test
  // here.
  ASSERT_EQ(s.width, 1280);
  ASSERT_EQ(s.height, 720);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  // At least 10801 of the 12000 pixels must match.
  EXPECT_GT(s.count(0, 0, 200, 60, skyish), 200 * 60 * 9 / 10) << "sky along the top left";
  EXPECT_GT(s.count(520, 340, 240, 30, brownish), 500) << "the table in the middle";
  EXPECT_GT(s.count(1160, 40, 80, 80, reddish), 1500) << "the red badge top right";
  EXPECT_GT(s.count(350, 30, 580, 45, whiteish), 300) << "the title text";
  EXPECT_GT(s.count(1120, 560, 140, 140, yellowish), 500) << "the partly filled radial image";
  // With the check above, yellow must cover 501 to 9799 of 19600 pixels, so neither an empty nor a
  // mostly yellow region passes.
  EXPECT_LT(s.count(1120, 560, 140, 140, yellowish), 140 * 140 / 2);
}
