// The downloaded promotion pictures on screen: the game runs the menu in a window, fetches the
// feed and its pictures from a local server, and the frame shows them where their placeholders
// were, at a landscape and a portrait window shape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "LocalHttpServer.h"
#include "RenderedShot.h"
#include "TestEnv.h"
#include "TestPictures.h"

namespace {

// A box on screen (top-left origin, pixels) of a UI element laid out on a 1280 x 720 canvas
// matched half by width, half by height.
struct Box {
  int x, y, w, h;
};
Box onScreen(int screenW, int screenH, float ax, float ay, float px, float py, float sx, float sy) {
  const float s = std::pow(2.0f, 0.5f * std::log2(screenW / 1280.0f) + 0.5f * std::log2(screenH / 720.0f));
  const float cw = screenW / s, ch = screenH / s;
  const float cx = (ax * cw + px) * s, cy = (ay * ch + py) * s;
  // The inner part only, away from rounded corners and edges.
  const float w = sx * s * 0.6f, h = sy * s * 0.6f;
  return {static_cast<int>(cx - w / 2), static_cast<int>(screenH - cy - h / 2), static_cast<int>(w), static_cast<int>(h)};
}

// This game's entry (g7) of a feed that promotes game 3, with its two pictures on the server.
void serveFeed(grtest::LocalHttpServer& server) {
  server.serve("/quorvel/quorvel.xml",
               "<quorvel gameid=\"3\" promo=\"P\"><promo crossimagel=\"" + server.url("/other.png") +
                   "\" crosslinkto=\"https://s/p\"/><g7 imagel=\"" + server.url("/cross.png") +
                   "\" linkto=\"https://s/7\" ratetext=\"Rate\" unlockmode=\"1\" downloadnow=\"" + server.url("/dn.png") +
                   "\" downloadnow_goto=\"https://s/d\"/></quorvel>");
}

bool near(const uint8_t* p, int r, int g, int b) { return std::abs(p[0] - r) < 30 && std::abs(p[1] - g) < 30 && std::abs(p[2] - b) < 30; }

}  // namespace

TEST(PromoRendered, TheMenuShowsTheDownloadedPicturesInPlaceOfThePlaceholders) {
  grtest::LocalHttpServer server;
  serveFeed(server);
  server.serve("/cross.png", grtest::solidPng(400, 300, 30, 210, 120), "image/png");
  server.serve("/dn.png", grtest::solidPng(640, 120, 230, 60, 200), "image/png");

  // A scene list of the test menu alone.
  const std::string assets = ::testing::TempDir() + "grpromo-assets-" + std::to_string(::getpid());
  std::filesystem::create_directories(assets + "/scenes");
  std::filesystem::copy_file(GLASSRANGE_TEST_DIR "/scenes/PromoMenu.json", assets + "/scenes/PromoMenu.json",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(assets + "/scenes.json") << "{\"scenes\": [\"PromoMenu\"]}\n";
  ScopedEnv assetDir("GLASSRANGE_ASSETS", assets);
  ScopedEnv feedUrl("GLASSRANGE_FEED_URL", server.url("/quorvel/quorvel.xml"));

  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{480, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::string log;
    const grtest::Shot s = grtest::renderShot("--scene PromoMenu --windowed " + std::to_string(w) + "x" + std::to_string(h), 2.0, &log);
    if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
    ASSERT_EQ(s.width, w);
    EXPECT_NE(log.find("Loading Successful from server"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    const Box cross = onScreen(w, h, 0, 0.5f, 250, 20, 400, 300);
    const Box banner = onScreen(w, h, 0.5f, 0, 0, 90, 640, 120);
    auto crossColour = [](const uint8_t* p) { return near(p, 30, 210, 120); };
    auto bannerColour = [](const uint8_t* p) { return near(p, 230, 60, 200); };
    EXPECT_GT(s.count(cross.x, cross.y, cross.w, cross.h, crossColour), cross.w * cross.h * 9 / 10) << "the cross-promotion picture";
    EXPECT_GT(s.count(banner.x, banner.y, banner.w, banner.h, bannerColour), banner.w * banner.h * 9 / 10) << "the download-now banner";
    EXPECT_EQ(s.count(0, 0, w, h / 8, crossColour), 0) << "nothing of it above the pictures";
  }
  EXPECT_EQ(server.hits("/cross.png"), 2);
  EXPECT_EQ(server.hits("/other.png"), 0);
  std::filesystem::remove_all(assets);
}

// The same in the shipped main menu: the cross-promotion picture in its lower right corner, the
// download-now picture in its lower left, at a landscape and an upright window.
TEST(PromoRendered, TheShippedMainMenuShowsTheDownloadedPicturesInItsCorners) {
  grtest::LocalHttpServer server;
  serveFeed(server);
  server.serve("/cross.png", grtest::solidPng(400, 400, 30, 210, 120), "image/png");
  server.serve("/dn.png", grtest::solidPng(640, 640, 230, 60, 200), "image/png");
  ScopedEnv feedUrl("GLASSRANGE_FEED_URL", server.url("/quorvel/quorvel.xml"));
  auto crossColour = [](const uint8_t* p) { return near(p, 30, 210, 120); };
  auto bannerColour = [](const uint8_t* p) { return near(p, 230, 60, 200); };
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::string log;
    const grtest::Shot s = grtest::renderShot("--scene MainMenu --windowed " + std::to_string(w) + "x" + std::to_string(h), 2.5, &log);
    if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
    EXPECT_NE(log.find("Loading Successful from server"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    const int corner = (w < h ? w : h) / 5;  // a good part of each picture's square
    EXPECT_GT(s.count(w / 2, h / 2, w / 2, h / 2, crossColour), corner * corner / 2) << "the cross-promotion picture, lower right";
    EXPECT_GT(s.count(0, h / 2, w / 2, h / 2, bannerColour), corner * corner / 2) << "the download-now picture, lower left";
    EXPECT_EQ(s.count(0, 0, w, h / 2, crossColour) + s.count(0, 0, w, h / 2, bannerColour), 0) << "neither in the upper half";
  }
}
