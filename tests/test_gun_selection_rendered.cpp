// The gun selection drawn for real at several screen shapes and checked by its pixels: every
// thumbnail shows its gun's own model (drawn once into an offscreen target), not the flat circle
// under it, and the gun on display stays inside the free space between the plates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameTest.h"
#include "GlHarness.h"
#include "engine/Input.h"
#include "engine/audio/AudioDevice.h"
#include "engine/present/ScenePresenter.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "menus/GunStageFit.h"

using namespace gr;

namespace {
const std::string kPanel = "Canvas/PlayerSelectionPanel";

struct Shape {
  int w, h;
};

class GunSelectionRendered : public grtest::GameTest, public ::testing::WithParamInterface<Shape> {};

bool blueCircle(const uint8_t* p) { return std::abs(p[0] - 0x2a) + std::abs(p[1] - 0x6f) + std::abs(p[2] - 0xb8) < 40; }
}  // namespace

TEST_P(GunSelectionRendered, EveryThumbnailShowsItsGunsModelAndTheGunOnDisplayStaysInTheFreeSpace) {
  const Shape sh = GetParam();
  grtest::GlHarness gl;
  if (!gl.open(sh.w, sh.h, "gun selection")) GTEST_SKIP() << gl.why();
  Screen::width = sh.w;
  Screen::height = sh.h;
  AudioDevice::useHeadless();
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  seconds(1);
  press("Canvas/MainMenuPanel/Play");
  seconds(1);
  ScenePresenter presenter(gl.renderer);
  // The first frame draws the thumbnails into their targets; the second shows them.
  for (int i = 0; i < 2; ++i) {
    presenter.build(*scene(), sh.w, sh.h, sh.w, sh.h);
    presenter.draw();
    gl.readBack();
  }
  presenter.build(*scene(), sh.w, sh.h, sh.w, sh.h);
  presenter.draw();
  const grtest::Pixels shot = gl.readBack();
  ASSERT_TRUE(shot.ok());
  for (int g = 0; g < 10; ++g) {
    SCOPED_TRACE("thumbnail " + std::to_string(g));
    const Rect r = get<RectTransform>(kPanel + "/Thumb" + std::to_string(g))->screenRect();
    // The middle of the thumbnail, clear of its ring and its number: the flat circle alone fills
    // nearly all of it, a long thin gun a sixth.
    const int x0 = static_cast<int>(r.x + r.width * 0.25f), y0 = static_cast<int>(sh.h - (r.y + r.height * 0.75f));
    const int w = static_cast<int>(r.width * 0.5f), h = static_cast<int>(r.height * 0.5f);
    const int all = w * h;
    const int circle = shot.count(x0, y0, w, h, blueCircle);
    EXPECT_LT(circle * 100, all * 90) << "the thumbnail is a flat circle: " << circle << " of " << all << " pixels";
    EXPECT_GT(circle * 100, all * 5) << "the model covers the whole thumbnail";
    EXPECT_EQ(find("GunThumbStudio/Stand" + std::to_string(g) + "/Camera")->GetComponent<Camera>()->pendingRenders(), 0);
  }

  // The gun on display: what changes when the stage is hidden, in the world alone.
  auto world = [&] {
    presenter.build(*scene(), sh.w, sh.h, sh.w, sh.h);
    RenderList l = presenter.list();
    l.ui.clear();
    gl.renderer.render(l);
    return gl.readBack();
  };
  for (int g : {0, 5, 8}) {
    SCOPED_TRACE("gun " + std::to_string(g));
    press(kPanel + "/Thumb" + std::to_string(g));
    seconds(0.5);
    const grtest::Pixels with = world();
    find("GunStage")->SetActive(false);
    const grtest::Pixels without = world();
    find("GunStage")->SetActive(true);
    ASSERT_TRUE(with.ok() && without.ok());
    int x0 = sh.w, y0 = sh.h, x1 = -1, y1 = -1;  // lower-left origin
    for (int y = 0; y < sh.h; ++y)
      for (int x = 0; x < sh.w; ++x) {
        const uint8_t* p = with.at(x, sh.h - 1 - y);
        const uint8_t* q = without.at(x, sh.h - 1 - y);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    ASSERT_GE(x1, x0) << "no gun drawn";
    const Rect free = find("GunStage")->GetComponent<GunStageFit>()->freeSpace();
    const float slack = 2;
    EXPECT_GE(x0, free.x - slack);
    EXPECT_LE(x1, free.x + free.width + slack);
    EXPECT_GE(y0, free.y - slack);
    EXPECT_LE(y1, free.y + free.height + slack) << "the gun at [" << x0 << "," << y0 << " to " << x1 << "," << y1 << "]";
    for (const char* plate : {"Info", "PricePlate", "VideoPanel", "ChannelLink", "FreeCoin", "TitlePlate", "Thumb0"}) {
      const Rect r = get<RectTransform>(kPanel + "/" + plate)->screenRect();
      const bool apart = x1 < r.x || x0 > r.x + r.width || y1 < r.y || y0 > r.y + r.height;
      EXPECT_TRUE(apart) << "the gun at [" << x0 << "," << y0 << " to " << x1 << "," << y1 << "] reaches behind " << plate;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GunSelectionRendered, ::testing::Values(Shape{640, 360}, Shape{360, 640}, Shape{840, 360}),
                         [](const auto& info) { return "Window" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
