// A level's frame at quality 0 and at quality 1, rendered for real: with the effects on, the
// sun's shadows darken the ground under the tables; the sky, which nothing shades, is the same.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "GameTest.h"
#include "RenderedShot.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/scene/Camera.h"
#include "gameplay/GameController.h"

using namespace gr;

namespace {

// The level's first frames at `quality` (or at a step of the adaptive quality's ladder), the
// instructions tapped away at once.
grtest::Shot shotAt(int quality, std::string& log, int step = -1) {
  const std::string script = "/tmp/glassrange-quality-" + std::to_string(::getpid()) + ".txt";
  std::ofstream(script) << "# glassrange input v1\nseed 3\nscene ForestLevel1\n0.100 down 0.50 0.50\n0.150 up 0.50 0.50\n";
  if (step < 0) setenv("GLASSRANGE_QUALITY", std::to_string(quality).c_str(), 1);
  if (step >= 0) setenv("GLASSRANGE_QUALITY_STEP", std::to_string(step).c_str(), 1);
  grtest::Shot s = grtest::renderShot("--scene ForestLevel1 --windowed 1280x720 --seed 3 --replay " + script, 1.5, &log);
  unsetenv("GLASSRANGE_QUALITY");
  unsetenv("GLASSRANGE_QUALITY_STEP");
  std::remove(script.c_str());
  return s;
}

int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

}  // namespace

class QualityRendered : public grtest::GameTest {
 protected:
  // Where the tables of the level stand on the screen (pixels from the top-left), seen from the
  // gun at rest as the rendered run sees it.
  std::vector<Vec2> tableFeet() {
    PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 0);
    Ace::GameRestart = true;
    Screen::width = 1280;
    Screen::height = 720;
    EXPECT_TRUE(engine().loadSceneNow("ForestLevel1"));
    seconds(0.5);
    std::vector<Vec2> out;
    Camera* cam = GameController::currentPlayer ? GameController::currentPlayer->GetComponentInChildren<Camera>() : nullptr;
    if (!cam) return out;
    for (Transform* t : find("Scenery")->transform().children())
      if (t->gameObject()->name.rfind("Table", 0) == 0) {
        const Vec3 p = cam->WorldToScreenPoint(t->position());
        out.push_back({p.x, 720 - p.y});
      }
    return out;
  }
};

// How two shots of the level differ: pixels around the tables' feet that are darker or lighter
// in `b`, and columns along the sky that differ.
struct Difference {
  int darker = 0, lighter = 0, area = 0, skyColumns = 0;
  double farPixels = 0;  // share of the whole frame that differs a lot
};

Difference compare(const grtest::Shot& a, const grtest::Shot& b, const std::vector<Vec2>& feet) {
  Difference r;
  for (Vec2 f : feet) {
    const int x0 = std::max(0, static_cast<int>(f.x) - 60), y0 = std::max(0, static_cast<int>(f.y) - 30);
    const int x1 = std::min(1280, x0 + 120), y1 = std::min(720, y0 + 50);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const int d = brightness(a.at(x, y)) - brightness(b.at(x, y));
        r.darker += d > 30;
        r.lighter += d < -30;
        ++r.area;
      }
  }
  for (int x = 0; x < 1280; x += 4) r.skyColumns += std::abs(brightness(a.at(x, 200)) - brightness(b.at(x, 200))) > 30;
  int far = 0, all = 0;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3, ++all) far += std::abs(brightness(a.at(x, y)) - brightness(b.at(x, y))) > 90;
  r.farPixels = double(far) / all;
  return r;
}

TEST_F(QualityRendered, ShadowsDarkenTheGroundUnderATableOnlyAtQualityOne) {
  const auto feet = tableFeet();
  ASSERT_FALSE(feet.empty());
  std::string log0, log1;
  const grtest::Shot q0 = shotAt(0, log0);
  if (!q0.ok()) GTEST_SKIP() << "no OpenGL here: " << log0;
  const grtest::Shot q1 = shotAt(1, log1);
  ASSERT_TRUE(q1.ok()) << log1;
  EXPECT_NE(log0.find("Current QualitySetting level is 0"), std::string::npos) << log0;
  EXPECT_NE(log1.find("Current QualitySetting level is 1"), std::string::npos) << log1;
  // Around each table's foot: many pixels darker with shadows than without.
  const Difference d = compare(q0, q1, feet);
  EXPECT_GT(d.darker, d.area / 10) << "of " << d.area << " pixels around the tables' feet";
  EXPECT_LT(d.lighter, d.area / 50);
  // The sky along the top is not shaded.
  EXPECT_LT(d.skyColumns, 20);
}

// Every step of the adaptive quality's ladder draws the same level: the same sky, the same
// scene (a smaller or unsmoothed picture changes edges, not what stands where), and the sun's
// shadows under the tables exactly when the step has them.
class EveryQualityStep : public QualityRendered, public ::testing::WithParamInterface<int> {};

TEST_P(EveryQualityStep, DrawsTheLevelWithShadowsExactlyWhereItsStepHasThem) {
  const QualitySteps q = AdaptiveQuality::ladderFor(true)[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(q.text());
  const auto feet = tableFeet();
  ASSERT_FALSE(feet.empty());
  std::string plainLog, log;
  const grtest::Shot plain = shotAt(0, plainLog);
  if (!plain.ok()) GTEST_SKIP() << "no OpenGL here: " << plainLog;
  const grtest::Shot shot = shotAt(0, log, GetParam());
  ASSERT_TRUE(shot.ok()) << log;
  EXPECT_NE(log.find("pinned by the QualityStep setting, " + q.text()), std::string::npos) << log;
  const Difference d = compare(plain, shot, feet);
  if (q.shadows())
    EXPECT_GT(d.darker, d.area / 10) << "of " << d.area << " pixels around the tables' feet";
  else
    EXPECT_LT(d.darker, d.area / 50) << "of " << d.area << " pixels around the tables' feet";
  EXPECT_LT(d.lighter, d.area / 50);
  EXPECT_LT(d.skyColumns, 20);
  EXPECT_LT(d.farPixels, 0.05);
}

INSTANTIATE_TEST_SUITE_P(QualityRendered, EveryQualityStep,
                         ::testing::Range(0, static_cast<int>(AdaptiveQuality::ladderFor(true).size())));
