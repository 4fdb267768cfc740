// Every level's opening view, drawn here on each screen shape the game supports: each bottle
// shows large enough to read at a glance, and neither the gun model nor a HUD element covers it.
//
// A bottle's pixels are found by drawing the same frame twice, with and without the bottles, and
// keeping what changed: once with the gun (what the player sees of the bottle) and once without
// it (the whole bottle). Where each bottle is comes from the camera's own projection, and the
// HUD's rectangles from the UI layout of the running scene, so the test follows the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameTest.h"
#include "GlHarness.h"
#include "ParamNames.h"
#include "content/GunRoster.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/audio/AudioDevice.h"
#include "engine/present/ScenePresenter.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GunFraming.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/Target.h"
#include "hud/INGameUI.h"

namespace {

struct ScreenShape {
  int w, h;
};
const ScreenShape kShapes[] = {{1280, 720}, {640, 360}, {720, 1280}, {900, 900}, {1680, 720}};

// The first gun on every screen shape; every other gun, whose model may reach nearer the
// crosshair, on the smallest (the gun covers the same part of the view at any size of screen).
struct ViewCase {
  ScreenShape shape;
  int gun;
};
std::vector<ViewCase> viewCases() {
  std::vector<ViewCase> out;
  for (ScreenShape s : kShapes) {
    out.push_back({s, 0});
    if (s.w == kShapes[1].w && s.h == kShapes[1].h)
      for (int g = 1; g < gr::GunRoster::count(); ++g) out.push_back({s, g});
  }
  return out;
}


// Pixel rectangles with the lower-left origin, as the UI and the camera count.
struct PixelBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
  bool empty() const { return x1 < x0; }
  void add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  bool overlaps(const gr::Rect& r) const {
    return !empty() && x0 < r.x + r.width && x1 + 1 > r.x && y0 < r.y + r.height && y1 + 1 > r.y;
  }
};
std::ostream& operator<<(std::ostream& o, const PixelBox& b) {
  return o << "[" << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1 << "]";
}

bool differs(const grtest::Pixels& a, const grtest::Pixels& b, int x, int y) {
  const uint8_t* p = a.at(x, a.height - 1 - y);
  const uint8_t* q = b.at(x, b.height - 1 - y);
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
}

// The fewest pixels a bottle must show: 45 at 640x360, and more where the screen shows more
// pixels for a degree of the view (which sees at least 50 degrees up and down and 64 across, so
// a portrait screen counts by its width).
int leastPixels(ScreenShape s) {
  const double perDegree = std::min(s.h / std::tan(glm::radians(25.0)), s.w / std::tan(glm::radians(32.0)));
  const double at640 = 360 / std::tan(glm::radians(25.0));
  return static_cast<int>(45.0 * (perDegree / at640) * (perDegree / at640));
}

class LevelTargetsRendered : public grtest::GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Loads the level on a screen of this size, past its instructions (a returning player), and
  // lets its first frames run.
  void start(const std::string& level, ScreenShape s, int gun = 0) {
    gr::EngineConfig cfg;
    cfg.seed = 5;
    gr::Engine::reset(cfg);
    gr::StaticResets::resetAll();
    gr::PlayerPrefs::openInMemory();
    gr::PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, 5);
    gr::PlayerPrefs::SetInt(PrefKeys::PlayerIndex, gun);
    gr::Screen::width = s.w;
    gr::Screen::height = s.h;
    gr::AudioDevice::useHeadless();
    ASSERT_TRUE(engine().loadSceneNow(level)) << level;
    frames(6);
  }

  // The frame as drawn now, without the UI.
  grtest::Pixels world(grtest::GlHarness& gl, gr::ScenePresenter& p) {
    p.build(*scene(), gl.width, gl.height, gl.width, gl.height);
    gr::RenderList l = p.list();
    l.ui.clear();
    gl.renderer.render(l);
    return gl.readBack();
  }

  // The HUD's visible elements: its counters, buttons and their texts (not the drag area under
  // everything, not the crosshair that is meant to lie over a bottle).
  std::vector<std::pair<std::string, gr::Rect>> hudRects(ScreenShape s) {
    std::vector<std::pair<std::string, gr::Rect>> out;
    auto* ui = scene()->FindObjectOfType<INGameUI>();
    if (!ui || !ui->HUDMenu) {
      ADD_FAILURE() << "no HUD";
      return out;
    }
    for (gr::Graphic* g : ui->HUDMenu->GetComponentsInChildren<gr::Graphic>()) {
      if (!g->isActiveAndEnabled() || g->color.a < 0.05f) continue;
      const std::string& name = g->gameObject()->name;
      if (name.find("Cross") != std::string::npos || name.find("Drag") != std::string::npos) continue;
      auto* rt = g->gameObject()->GetComponent<gr::RectTransform>();
      if (!rt) continue;
      const gr::Rect r = rt->screenRect();
      if (r.width * r.height > 0.25f * s.w * s.h) continue;  // a panel behind the buttons
      if (auto* t = dynamic_cast<gr::Text*>(g); t && t->text.empty()) continue;
      out.push_back({name, r});
    }
    return out;
  }
};

}  // namespace

TEST_P(LevelTargetsRendered, EveryBottleOfTheOpeningViewIsLargeAndUncoveredOnEveryScreenShapeAndByEveryGun) {
  const std::string level = GetParam();
  // One window and presenter at a time, kept while the shape stays: the presenter keeps the
  // meshes it made. The presenter goes before the window it draws on.
  struct View {
    ScreenShape shape{0, 0};
    std::unique_ptr<grtest::GlHarness> gl;
    std::unique_ptr<gr::ScenePresenter> presenter;
    void close() { presenter.reset(), gl.reset(); }
    ~View() { close(); }
  } view;
  for (const ViewCase& c : viewCases()) {
    const ScreenShape shape = c.shape;
    SCOPED_TRACE(level + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h) + " with gun " + std::to_string(c.gun));
    if (!view.gl || view.shape.w != shape.w || view.shape.h != shape.h) {
      view.close();
      view.shape = shape;
      view.gl = std::make_unique<grtest::GlHarness>();
      if (!view.gl->open(shape.w, shape.h, "bottles in view")) GTEST_SKIP() << view.gl->why();
      view.presenter = std::make_unique<gr::ScenePresenter>(view.gl->renderer);
    }
    grtest::GlHarness& gl = *view.gl;
    gr::ScenePresenter& presenter = *view.presenter;
    start(level, shape, c.gun);
    if (HasFatalFailure()) return;

    auto* gun = scene()->FindObjectOfType<PlayerGunController>();
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->playerCam);
    gr::Camera* cam = gun->playerCam.get();
    gr::GameObject* model = gun->gameObject()->transform().Find("Model") ? gun->gameObject()->transform().Find("Model")->gameObject() : nullptr;
    ASSERT_NE(model, nullptr) << "the gun has no Model";
    std::vector<Target*> bottles = scene()->FindObjectsOfType<Target>();
    ASSERT_FALSE(bottles.empty());
    auto showBottles = [&](bool on) {
      for (Target* t : bottles)
        if (t->VisualMesh) t->VisualMesh->SetActive(on);
    };

    const grtest::Pixels seen = world(gl, presenter);
    showBottles(false);
    const grtest::Pixels seenBare = world(gl, presenter);
    model->SetActive(false);
    const grtest::Pixels whole = world(gl, presenter);
    showBottles(true);
    const grtest::Pixels wholeWith = world(gl, presenter);
    model->SetActive(true);
    ASSERT_TRUE(seen.ok() && seenBare.ok() && whole.ok() && wholeWith.ok());

    const auto hud = hudRects(shape);
    const int least = leastPixels(shape);
    for (Target* t : bottles) {
      SCOPED_TRACE(t->gameObject()->name);
      // The bottle's box, through the camera: where to count its pixels.
      auto* capsule = t->gameObject()->GetComponent<gr::CapsuleCollider>();
      ASSERT_NE(capsule, nullptr);
      const float r = capsule->radius * 1.6f, hh = capsule->height * 0.6f;
      PixelBox area;
      bool inFront = true;
      for (int i = 0; i < 8; ++i) {
        const gr::Vec3 corner = capsule->center + gr::Vec3(i & 1 ? r : -r, i & 2 ? hh : -hh, i & 4 ? r : -r);
        const gr::Vec3 p = cam->WorldToScreenPoint(t->transform().TransformPoint(corner));
        inFront = inFront && p.z > 0;
        area.add(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
      }
      ASSERT_TRUE(inFront) << "behind the camera";
      const int x0 = std::max(0, area.x0 - 2), x1 = std::min(shape.w - 1, area.x1 + 2);
      const int y0 = std::max(0, area.y0 - 2), y1 = std::min(shape.h - 1, area.y1 + 2);
      int all = 0, visible = 0;
      PixelBox body;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          if (differs(wholeWith, whole, x, y)) ++all, body.add(x, y);
          if (differs(seen, seenBare, x, y)) ++visible;
        }
      EXPECT_GE(all, least) << "a bottle of " << all << " pixels at " << area;
      EXPECT_GE(visible * 10, all * 9) << "the gun covers the bottle at " << body << ": " << visible << " of its " << all
                                       << " pixels show";
      for (const auto& [name, rect] : hud)
        EXPECT_FALSE(body.overlaps(rect)) << "the HUD's " << name << " at [" << rect.x << "," << rect.y << " " << rect.width
                                          << "x" << rect.height << "] covers the bottle at " << body;
    }
  }
}

// The gun aimed at each bottle in turn, with every gun, at 16:9, 21:9 and on an upright phone:
// the model's pixels (what changes when it is hidden) cover no bottle where the bottles then
// stand, and none lies under SHOOT. The model turns with its camera, so its pixels are found once
// for each gun and screen; the bottles' boxes come from the camera at each aim.
TEST_P(LevelTargetsRendered, AimedAtEachBottleEveryGunCoversNoOtherBottleAndKeepsClearOfShoot) {
  const std::string level = GetParam();
  const ScreenShape shapes[] = {{640, 360}, {840, 360}, {360, 640}};
  for (const ScreenShape shape : shapes) {
    grtest::GlHarness gl;
    if (!gl.open(shape.w, shape.h, "gun framing")) GTEST_SKIP() << gl.why();
    gr::ScenePresenter presenter(gl.renderer);
    for (int g = 0; g < gr::GunRoster::count(); ++g) {
      SCOPED_TRACE(level + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h) + " with gun " + std::to_string(g));
      start(level, shape, g);
      if (HasFatalFailure()) return;
      tapToStart();  // SHOOT shows
      frames(2);
      auto* gun = scene()->FindObjectOfType<PlayerGunController>();
      ASSERT_TRUE(gun && gun->playerCam);
      gun->setEnabled(false);  // held where it is pointed, without its sway
      gr::Camera* cam = gun->playerCam.get();
      gr::GameObject* model = gun->gameObject()->transform().Find("Model")->gameObject();
      // The world without the sun's shadows: the gun's own shadow on the ground is no cover.
      auto unshadowed = [&] {
        presenter.build(*scene(), gl.width, gl.height, gl.width, gl.height);
        gr::RenderList l = presenter.list();
        l.ui.clear();
        l.shadows = false;
        gl.renderer.render(l);
        return gl.readBack();
      };
      const grtest::Pixels with = unshadowed();
      model->SetActive(false);
      const grtest::Pixels without = unshadowed();
      model->SetActive(true);
      ASSERT_TRUE(with.ok() && without.ok());
      // Pixels of the gun inside a box (lower-left origin, clipped to the screen).
      auto gunPixels = [&](float fx0, float fy0, float fx1, float fy1) {
        const int x0 = std::max(0, static_cast<int>(std::ceil(fx0))), x1 = std::min(shape.w - 1, static_cast<int>(std::floor(fx1)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(fy0))), y1 = std::min(shape.h - 1, static_cast<int>(std::floor(fy1)));
        int n = 0;
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) n += differs(with, without, x, y) ? 1 : 0;
        return n;
      };
      gr::GameObject* shoot = scene()->Find("Shoot");
      ASSERT_NE(shoot, nullptr);
      const gr::Rect sr = shoot->GetComponent<gr::RectTransform>()->screenRect();
      EXPECT_EQ(gunPixels(sr.x, sr.y, sr.x + sr.width, sr.y + sr.height), 0) << "the gun reaches under SHOOT";

      std::vector<Target*> bottles = scene()->FindObjectsOfType<Target>();
      ASSERT_FALSE(bottles.empty());
      for (Target* aimed : bottles) {
        auto* ac = aimed->gameObject()->GetComponent<gr::CapsuleCollider>();
        ASSERT_NE(ac, nullptr);
        const gr::Vec3 point = aimed->transform().TransformPoint(ac->center);
        gr::Transform& t = gun->transform();
        for (int i = 0; i < 8; ++i) t.LookAt(t.position() + (point - cam->transform().position()));
        for (Target* b : bottles) {
          auto* c = b->gameObject()->GetComponent<gr::CapsuleCollider>();
          const float r = c->radius, hh = std::max(c->height / 2, r);
          float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
          bool front = true;
          for (int i = 0; i < 8; ++i) {
            const gr::Vec3 p = cam->WorldToScreenPoint(b->transform().TransformPoint(c->center + gr::Vec3(i & 1 ? r : -r, i & 2 ? hh : -hh, i & 4 ? r : -r)));
            front = front && p.z > 0;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
          }
          if (!front) continue;
          EXPECT_EQ(gunPixels(x0, y0, x1, y1), 0) << "aimed at " << aimed->gameObject()->name << ", the gun covers "
                                                  << b->gameObject()->name << " at [" << x0 << "," << y0 << " to " << x1 << "," << y1 << "] (" << gun->gameObject()->GetComponent<GunFraming>()->overlapsLeft() << " overlaps the framing could not avoid)";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTargetsRendered, ::testing::ValuesIn(grtest::allLevels()), grtest::ByName());

// Where the apron's far ground meets the runway and the grass, surfaces lie nearly on one
// another far from the camera: each must win the depth test steadily, so that moving the camera
// by a millimetre changes little of the view (fighting surfaces flicker in dashes as it moves).
TEST_F(LevelTargetsRendered, TheAirportsFarGroundHoldsStillAsTheCameraMovesAMillimetre) {
  const ScreenShape shape{1280, 720};
  grtest::GlHarness gl;
  if (!gl.open(shape.w, shape.h, "far ground")) GTEST_SKIP() << gl.why();
  start("AirportLevel1", shape);
  if (HasFatalFailure()) return;
  auto* gun = scene()->FindObjectOfType<PlayerGunController>();
  ASSERT_TRUE(gun && gun->playerCam);
  gr::Transform& cam = gun->playerCam->transform();
  gr::ScenePresenter presenter(gl.renderer);
  const grtest::Pixels a = world(gl, presenter);
  cam.setPosition(cam.position() + gr::Vec3(0, 0.001f, 0));
  const grtest::Pixels b = world(gl, presenter);
  ASSERT_TRUE(a.ok() && b.ok());
  // The band of the view from 40 m out to the horizon.
  const gr::Vec3 eye = cam.position();
  const gr::Vec3 near = gun->playerCam->WorldToScreenPoint(eye + gr::Vec3(0, -eye.y, 40));
  const gr::Vec3 far = gun->playerCam->WorldToScreenPoint(eye + gr::Vec3(0, -eye.y, 2000));
  const int y0 = static_cast<int>(near.y), y1 = static_cast<int>(far.y) + 1;
  ASSERT_LT(y0, y1);
  int changed = 0, all = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < shape.w; ++x, ++all) changed += differs(a, b, x, y) ? 1 : 0;
  EXPECT_LT(changed * 100, all) << changed << " of the " << all << " pixels between rows " << y0 << " and " << y1 << " changed";
}
