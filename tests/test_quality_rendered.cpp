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
#include "engine/scene/Camera.h"
#include "gameplay/GameController.h"

using namespace gr;

namespace {

// The level's first frames at `quality`, the instructions tapped away at once.
grtest::Shot shotAt(int quality, std::string& log) {
  const std::string script = "/tmp/glassrange-quality-" + std::to_string(::getpid()) + ".txt";
  std::ofstream(script) << "# glassrange input v1\nseed 3\nscene ForestLevel1\n0.100 down 0.50 0.50\n0.150 up 0.50 0.50\n";
  setenv("GLASSRANGE_QUALITY", std::to_string(quality).c_str(), 1);
  grtest::Shot s = grtest::renderShot("--scene ForestLevel1 --windowed 1280x720 --seed 3 --replay " + script, 1.5, &log);
  unsetenv("GLASSRANGE_QUALITY");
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
  int darker = 0, lighter = 0, area = 0;
  for (Vec2 f : feet) {
    const int x0 = std::max(0, static_cast<int>(f.x) - 60), y0 = std::max(0, static_cast<int>(f.y) - 30);
    const int x1 = std::min(1280, x0 + 120), y1 = std::min(720, y0 + 50);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const int d = brightness(q0.at(x, y)) - brightness(q1.at(x, y));
        darker += d > 30;
        lighter += d < -30;
        ++area;
      }
  }
  EXPECT_GT(darker, area / 10) << "of " << area << " pixels around the tables' feet";
  EXPECT_LT(lighter, area / 50);
  // The sky along the top is not shaded.
  int skyDiff = 0;
  for (int x = 0; x < 1280; x += 4) skyDiff += std::abs(brightness(q0.at(x, 200)) - brightness(q1.at(x, 200))) > 30;
  EXPECT_LT(skyDiff, 20);
}
