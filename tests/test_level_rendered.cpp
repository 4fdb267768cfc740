// Level frames as the player sees them, rendered by the game program in a window (under the test
// command's Xvfb, or SDL's offscreen driver) and checked by their pixels.
//
// Where to look comes from a shadow run: the same level, seed, frame step and input played here
// headless, frame for frame as the program plays it, so the camera, the bottles (with their
// random colours) and the HUD's rectangles are known exactly at the frame of the screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameTest.h"
#include "ParamNames.h"
#include "RenderedShot.h"
#include "TestAssertions.h"
#include "app/Autoplay.h"
#include "app/InputScript.h"
#include "engine/Input.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/HitFeedback.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/playerBullet.h"
#include "gameplay/Target.h"
#include "hud/INGameUI.h"

using grtest::hsv;
using grtest::hueOf;
using grtest::Shot;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kStep = 1.0f / 60.0f;
const char* const kLevels[] = {"ForestLevel1", "StreetLevel1", "AirportLevel1"};
// A tap that dismisses the instructions on the first frame, then nothing.
const char* const kTapToStart = "0.000 down 0.30 0.50\n0.020 up 0.30 0.50\n";

// A box of pixels, top-left origin (the screenshot's rows).
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  Box clipped() const {
    Box b = *this;
    const int x1 = std::min(kW, x + w), y1 = std::min(kH, y + h);
    b.x = std::max(0, x);
    b.y = std::max(0, y);
    b.w = std::max(0, x1 - b.x);
    b.h = std::max(0, y1 - b.y);
    return b;
  }
  int area() const { return w * h; }
};
std::ostream& operator<<(std::ostream& o, const Box& b) { return o << "[" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]"; }

// A UI rect (screen pixels, lower-left origin) as a box of the screenshot, shrunk by `inset` of its size.
Box boxOf(const gr::Rect& r, float inset = 0) {
  const float dx = r.width * inset, dy = r.height * inset;
  return Box{static_cast<int>(std::lround(r.x + dx)), static_cast<int>(std::lround(kH - (r.y + r.height) + dy)),
             static_cast<int>(std::lround(r.width - 2 * dx)), static_cast<int>(std::lround(r.height - 2 * dy))}
      .clipped();
}

// A pixel of a bottle of this hue: strongly coloured (if dim in a shadow), its hue within 25 degrees.
bool bottleLike(const uint8_t* p, float hue) {
  float h, s, v;
  hsv(p, h, s, v);
  const float dh = std::fabs(h - hue);
  return s > 0.45f && v > 0.12f && std::min(dh, 360 - dh) < 25;
}

struct BottleSpot {
  std::string name;
  float hue = 0;
  Box body;     // the middle of its body
  Box beside;   // a strip beside it, as wide, to its left
  bool onScreen = false;
  bool broken = false;
};

struct Spot {
  std::string what;
  Box box;
  gr::Color color;
};

// Writes a replay file for the program.
std::string writeScript(const std::string& text) {
  static int n = 0;
  const std::string path = "/tmp/glassrange-level-shot-" + std::to_string(getpid()) + "-" + std::to_string(n++) + ".txt";
  std::ofstream(path) << "# glassrange input v1\n" << text;
  return path;
}

class LevelRendered : public grtest::GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    bot_.reset();
    for (const std::string& f : files_) std::remove(f.c_str());
    GameTest::TearDown();
  }

  // The shadow run: the level, seed and input as the program gets them (a replayed script, or
  // the autoplay bot when `script` is empty).
  void shadow(const std::string& level, uint64_t seed, const std::string& script) {
    bot_.reset();
    gr::EngineConfig cfg;
    cfg.seed = seed;
    gr::Engine::reset(cfg);
    gr::StaticResets::resetAll();
    gr::PlayerPrefs::openInMemory();  // a first start: the instructions show
    gr::Screen::width = kW;
    gr::Screen::height = kH;
    gr::AudioDevice::useHeadless();
    replayer_.reset();
    recorded_.clear();
    if (script.empty()) {
      // The bot's input is also written down, as --record writes it, so the program can replay it.
      bot_ = std::make_unique<Autoplay>(
          [this](const ScriptEvent& ev) {
            ScriptEvent e = ev;
            e.time = gr::Time::realtimeSinceStartup;
            recorded_ += InputScript::format(e) + "\n";
            applyScriptEvent(e);
          },
          quiet_);
    } else {
      InputScript s;
      std::string err;
      ASSERT_TRUE(InputScript::parse(script, "script", s, err)) << err;
      replayer_ = std::make_unique<InputReplayer>(std::move(s));
    }
    ASSERT_TRUE(engine().loadSceneNow(level)) << level;
  }
  // One frame as the window loop runs it: the same engine frame with the same input sources
  // in its events phase, and audio; nothing is drawn in the shadow run.
  void step() {
    gr::FrameHooks& h = engine().hooks();
    if (!h.events) {
      h.events = [this] {
        if (replayer_) replayer_->feed(gr::Time::realtimeSinceStartup);
        if (bot_) bot_->step(gr::Time::realtimeSinceStartup);
      };
      h.audio = [] { gr::AudioListener::advance(); };
    }
    engine().frame(kStep);
  }
  // Runs frames as the window loop does up to its screenshot at `at` seconds.
  void runTo(double at) {
    do step();
    while (gr::Time::realtimeSinceStartup + 1e-9 < at);
  }
  // The shadow run of the level started by a tap, up to `at` seconds: the end of that frame.
  double playedTo(const std::string& level, uint64_t seed, double at) {
    shadow(level, seed, kTapToStart);
    runTo(at);
    return gr::Time::realtimeSinceStartup;
  }
  // The program's frame that ended at `frameEnd` (a time the shadow run reached) with the same
  // level, seed and input. It is asked for half a frame earlier, so that the rounding of the
  // time on the command line cannot move the shot to a neighbouring frame.
  Shot render(const std::string& level, uint64_t seed, const std::string& script, double frameEnd, std::string* log) {
    const double at = frameEnd - kStep / 2;
    std::string input = " --autoplay";
    if (!script.empty()) {
      files_.push_back(writeScript(script));
      input = " --replay " + files_.back();
    }
    return grtest::renderShot("--scene " + level + " --seed " + std::to_string(seed) + " --windowed 1280x720" + input, at, log);
  }

  gr::Camera* camera() {
    auto* gun = scene()->FindObjectOfType<PlayerGunController>();
    return gun && gun->playerCam ? gun->playerCam.get() : gr::Camera::main();
  }

  // Where each bottle is on screen now, and its colour.
  std::vector<BottleSpot> bottles() {
    std::vector<BottleSpot> out;
    gr::Camera* cam = camera();
    if (!cam) {
      ADD_FAILURE() << "no camera";
      return out;
    }
    const float pxPerUnitAt1 = kH / (2 * std::tan(glm::radians(cam->fieldOfView) / 2));
    for (Target* t : scene()->FindObjectsOfType<Target>(true)) {
      BottleSpot b;
      b.name = t->gameObject()->name;
      b.broken = !t->enabled();
      gr::MeshRenderer* mr = t->VisualMesh ? t->VisualMesh->GetComponentInChildren<gr::MeshRenderer>(true) : nullptr;
      if (mr) b.hue = hueOf(mr->material().color);
      float radius = 0.07f, height = 0.3f;
      gr::Vec3 centre{0, 0.15f, 0};
      if (auto* c = t->gameObject()->GetComponent<gr::CapsuleCollider>()) radius = c->radius, height = c->height, centre = c->center;
      const gr::Vec3 scale = t->transform().lossyScale();
      const gr::Vec3 mid = t->transform().TransformPoint(centre);
      const gr::Vec3 s = cam->WorldToScreenPoint(mid);
      if (s.z <= 0.1f) {
        out.push_back(b);
        continue;
      }
      const float k = pxPerUnitAt1 / s.z;
      const int halfW = std::max(1, static_cast<int>(radius * scale.x * k * 0.45f));
      const int halfH = std::max(2, static_cast<int>(height * scale.y * k * 0.35f));
      const int cx = static_cast<int>(std::lround(s.x)), cy = static_cast<int>(std::lround(kH - s.y));
      b.body = Box{cx - halfW, cy - halfH, 2 * halfW + 1, 2 * halfH + 1};
      b.beside = Box{cx - halfW - static_cast<int>(3 * radius * scale.x * k) - (2 * halfW + 1), cy - halfH, 2 * halfW + 1, 2 * halfH + 1};
      b.onScreen = b.body.clipped().area() == b.body.area() && b.beside.clipped().area() == b.beside.area();
      out.push_back(b);
    }
    return out;
  }

  // The HUD's Shoot button and counters, with the colours they are drawn in.
  std::vector<Spot> hud() {
    std::vector<Spot> out;
    auto* ui = scene()->FindObjectOfType<INGameUI>();
    if (!ui) {
      ADD_FAILURE() << "no in-level interface";
      return out;
    }
    if (gr::GameObject* shoot = scene()->FindAny("Shoot")) {
      auto* img = shoot->GetComponent<gr::Image>();
      auto* rt = shoot->GetComponent<gr::RectTransform>();
      if (img && rt) out.push_back({"the Shoot button", boxOf(rt->screenRect(), 0.2f), img->color});
      for (gr::Text* label : shoot->GetComponentsInChildren<gr::Text>())
        if (auto* lrt = label->gameObject()->GetComponent<gr::RectTransform>())
          out.push_back({"the Shoot button's label \"" + label->text + "\"", boxOf(lrt->screenRect()), label->color});
    } else {
      ADD_FAILURE() << "the HUD has no object named Shoot";
    }
    for (auto [what, ref] : {std::pair{"the bullets", &ui->BulletText}, std::pair{"the bottles", &ui->TargetsCountText},
                             std::pair{"the score", &ui->ScoreText}, std::pair{"the time", &ui->TimeText}}) {
      gr::Text* t = ref->get();
      if (!t) {
        ADD_FAILURE() << "the HUD's text for " << what << " is not set";
        continue;
      }
      if (auto* rt = t->gameObject()->GetComponent<gr::RectTransform>())
        out.push_back({std::string("the text of ") + what + " \"" + t->text + "\"", boxOf(rt->screenRect()), t->color});
    }
    return out;
  }

  struct NullBuf : std::streambuf {
    int overflow(int c) override { return c; }
  } nullBuf_;
  std::ostream quiet_{&nullBuf_};
  std::unique_ptr<InputReplayer> replayer_;
  std::string recorded_;  // the bot's input in the shadow run, in the recorded-input format
  std::unique_ptr<Autoplay> bot_;
  std::vector<std::string> files_;
};

// Pixels of the box that could be this colour drawn with its alpha over anything.
int colourCount(const Shot& s, const Box& b, gr::Color c) {
  auto within = [&](uint8_t v, float ch) {
    const float lo = ch * c.a * 255 - 18, hi = (ch * c.a + (1 - c.a)) * 255 + 18;
    return v >= lo && v <= hi;
  };
  return s.count(b.x, b.y, b.w, b.h, [&](const uint8_t* p) { return within(p[0], c.r) && within(p[1], c.g) && within(p[2], c.b); });
}

int bottleCount(const Shot& s, const Box& b, float hue) {
  return s.count(b.x, b.y, b.w, b.h, [&](const uint8_t* p) { return bottleLike(p, hue); });
}

}  // namespace

// Just after play begins: the bottles stand where the camera says, in their own colours, and the
// HUD shows its counters and the Shoot button.
TEST_P(LevelRendered, TheFirstFrameShowsTheBottlesAndTheHud) {
  const std::string level = GetParam();
  const uint64_t seed = 5;
  const double frameEnd = playedTo(level, seed, 0.1);
  const std::vector<BottleSpot> spots = bottles();
  const std::vector<Spot> panel = hud();
  std::string log;
  const Shot s = render(level, seed, kTapToStart, frameEnd, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  ASSERT_EQ(s.width, kW);
  ASSERT_EQ(s.height, kH);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  int onScreen = 0, seen = 0;
  std::string report;
  for (const BottleSpot& b : spots) {
    if (!b.onScreen) continue;
    ++onScreen;
    const int in = bottleCount(s, b.body, b.hue), out = bottleCount(s, b.beside, b.hue);
    const bool shows = in * 4 >= b.body.area() && in > out;
    seen += shows ? 1 : 0;
    report += b.name + " hue " + std::to_string(static_cast<int>(b.hue)) + " at " + std::to_string(b.body.x) + "," +
              std::to_string(b.body.y) + ": " + std::to_string(in) + "/" + std::to_string(b.body.area()) + " (beside " +
              std::to_string(out) + ")\n";
  }
  EXPECT_GE(onScreen, 4) << "the bottles stand in view of the spawn point\n" << report;
  // A bottle may stand behind the gun or a button; the others show.
  EXPECT_GE(seen, onScreen - 1) << report;

  for (const Spot& p : panel) {
    const int n = colourCount(s, p.box, p.color);
    if (p.what.rfind("the Shoot button", 0) == 0 && p.what.find("label") == std::string::npos)
      EXPECT_GT(n, p.box.area() / 2) << p.what << " in " << p.box;
    else  // a text: some of its pixels are in its colour, most of its rect is not
      EXPECT_TRUE(n > 25 && n < p.box.area() / 2) << p.what << " in " << p.box << ": " << n << " pixels in its colour";
  }
}

// The autoplay bot's first shot, recorded and replayed frame for frame by the program (--replay):
// where the first bottle it broke stood, that bottle's colour is gone.
TEST_P(LevelRendered, AfterTheFirstShotABottleIsGone) {
  const std::string level = GetParam();
  std::string unexplained;
  for (uint64_t seed : {5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    shadow(level, seed, "");
    // The frame of the first shot: the gun is on its bottle, which still stands.
    while (Ace::FiredShotCount < 1 && gr::Time::realtimeSinceStartup < 10) step();
    ASSERT_EQ(Ace::FiredShotCount, 1) << "the bot did not fire";
    const double before = gr::Time::realtimeSinceStartup;
    const std::vector<BottleSpot> then = bottles();
    while (Ace::TargetDestroyed < 1 && gr::Time::realtimeSinceStartup < 10) step();
    ASSERT_GE(Ace::TargetDestroyed, 1) << "the bot broke no bottle";
    size_t hit = 0;
    for (const BottleSpot& b : bottles()) {
      if (b.broken) break;
      ++hit;
    }
    ASSERT_LT(hit, then.size());
    runTo(gr::Time::realtimeSinceStartup + 0.8);  // the shards have flown and fallen
    const double after = gr::Time::realtimeSinceStartup;
    const std::vector<BottleSpot> now = bottles();
    ASSERT_EQ(then.size(), now.size());
    const BottleSpot& was = then[hit];
    const BottleSpot& gone = now[hit];
    ASSERT_TRUE(was.onScreen) << was.name << " was not in view when the bot fired at it";
    if (!gone.onScreen) continue;  // the gun has turned away from it

    std::string log;
    const std::string replay = recorded_;
    const Shot a = render(level, seed, replay, before, &log);
    if (!a.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
    const int standing = bottleCount(a, was.body, was.hue), background = bottleCount(a, was.beside, was.hue);
    // The bottle must stand out from what is behind it for its absence to show; with another
    // seed it takes another colour.
    if (standing * 4 < was.body.area() || background * 2 > standing) continue;
    const Shot b = render(level, seed, replay, after, &log);
    ASSERT_TRUE(b.ok()) << log;
    const int left = bottleCount(b, gone.body, was.hue);
    if (left * 4 <= standing) return;
    // Something of its colour may stand behind where it stood (a car, a shirt): another seed
    // gives the bottle another colour. A bottle that stays fails with every seed.
    unexplained = was.name + " in " + std::to_string(gone.body.x) + "," + std::to_string(gone.body.y) + ": " +
                  std::to_string(left) + " pixels of its colour remain of " + std::to_string(standing);
  }
  FAIL() << "with no seed did the first bottle broken stand out from its background and then vanish; "
         << (unexplained.empty() ? "none stood out" : unexplained);
}

// The camera drone over the range reads as one against the sky: its light shell and its dark arms
// and rotors both show where the camera says it hovers, not a dark block.
TEST_P(LevelRendered, TheDroneShowsALightShellAndDarkRotorsAgainstTheSky) {
  const std::string level = GetParam();
  const uint64_t seed = 5;
  const double frameEnd = playedTo(level, seed, 0.5);
  gr::GameObject* drone = scene()->FindAny("Drone");
  ASSERT_NE(drone, nullptr) << level << " has no drone";
  gr::Camera* cam = camera();
  ASSERT_NE(cam, nullptr);
  const float span = drone->GetComponent<gr::ModelRenderer>()->params.json().value("size", 1.0f);
  const gr::Vec3 s = cam->WorldToScreenPoint(drone->transform().TransformPoint({0, 0.15f * span, 0}));
  ASSERT_GT(s.z, 1) << "the drone is behind the camera";
  const float k = kH / (2 * std::tan(glm::radians(cam->fieldOfView) / 2)) / s.z;
  const int halfW = static_cast<int>(std::ceil(0.55f * span * k)), halfH = static_cast<int>(std::ceil(0.2f * span * k));
  const Box box = Box{static_cast<int>(std::lround(s.x)) - halfW, static_cast<int>(std::lround(kH - s.y)) - halfH, 2 * halfW + 1, 2 * halfH + 1};
  ASSERT_EQ(box.clipped().area(), box.area()) << "the drone is off the screen at " << box;
  ASSERT_GE(halfW, 10) << "the drone is too small to read";

  std::string log;
  const Shot shot = render(level, seed, kTapToStart, frameEnd, &log);
  if (!shot.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  const int light = shot.count(box.x, box.y, box.w, box.h, [](const uint8_t* p) {
    float h, sat, v;
    hsv(p, h, sat, v);
    return v > 0.45f && sat < 0.15f;
  });
  const int dark = shot.count(box.x, box.y, box.w, box.h, [](const uint8_t* p) {
    float h, sat, v;
    hsv(p, h, sat, v);
    return v < 0.3f;
  });
  EXPECT_GE(light, 8) << "the shell in " << box;
  EXPECT_GE(dark, 8) << "the arms and rotors in " << box;
  EXPECT_LT(dark, box.area() / 2) << "the drone is a dark block in " << box;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRendered, ::testing::ValuesIn(kLevels), grtest::ByName());

// The bot's first shot, replayed by the program: over each bottle it broke a "+N" rises in the
// points colour, where nothing of that colour was before the shot, and the N of the shot's
// labels add up to what the shot scored.
TEST_P(LevelRendered, AHitShowsThePointsOfItsShotOverTheBottle) {
  const std::string level = GetParam();
  const uint64_t seed = 5;
  shadow(level, seed, "");
  while (Ace::FiredShotCount < 1 && gr::Time::realtimeSinceStartup < 10) step();
  ASSERT_EQ(Ace::FiredShotCount, 1) << "the bot did not fire";
  const double fired = gr::Time::realtimeSinceStartup;
  const int before = Ace::GameScore;
  struct Ends {
    int n = 0;
    void on(const gr::Variant&, const gr::EventArgs*) { ++n; }
  } ends;
  playerBullet::OnReachPoint.add(&ends, &Ends::on);
  while (ends.n < 1 && gr::Time::realtimeSinceStartup < 10) step();
  playerBullet::OnReachPoint.remove(&ends, &Ends::on);
  ASSERT_GE(Ace::TargetDestroyed, 1) << "the bot's first shot broke no bottle";
  // A few frames more, while the bot has not fired again: the labels have popped up.
  for (int i = 0; i < 4 && Ace::FiredShotCount == 1; ++i) step();
  ASSERT_EQ(Ace::FiredShotCount, 1) << "a second shot came too soon to tell the shots apart";
  const double shown = gr::Time::realtimeSinceStartup;
  auto* feedback = scene()->FindObjectOfType<HitFeedback>();
  ASSERT_NE(feedback, nullptr) << level << " has no hit feedback";
  int sum = 0;
  std::vector<std::pair<std::string, Box>> points;
  for (const gr::Text* t : feedback->showing()) {
    if (t->text.empty() || t->text[0] != '+') continue;
    sum += std::stoi(t->text.substr(1));
    points.push_back({t->text, boxOf(t->gameObject()->GetComponent<gr::RectTransform>()->screenRect(), 0.15f)});
  }
  ASSERT_FALSE(points.empty()) << "no points showed";
  EXPECT_EQ(sum, Ace::GameScore - before) << "the labels of the shot against its score";

  std::string log;
  const std::string replay = recorded_;
  const Shot then = render(level, seed, replay, fired, &log);
  if (!then.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  const Shot now = render(level, seed, replay, shown, &log);
  ASSERT_TRUE(now.ok()) << log;
  const gr::Color c = feedback->PointsColor;
  auto inColour = [&](const uint8_t* p) {
    return std::abs(p[0] - c.r * 255) < 40 && std::abs(p[1] - c.g * 255) < 40 && std::abs(p[2] - c.b * 255) < 60;
  };
  for (const auto& [text, box] : points) {
    // pixels of the label's colour now that were not before the shot (a yellow car may stand there)
    int fresh = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x) fresh += inColour(now.at(x, y)) && !inColour(then.at(x, y)) ? 1 : 0;
    EXPECT_GT(fresh, 150) << "\"" << text << "\" in " << box << ": " << fresh << " new pixels of its colour";
  }
}
