// The level's HUD, its pause panel and its continue offer, rendered by the game program in a
// window at six screen shapes and checked by their pixels: each counter's value, each caption,
// the panels' titles, buttons and the offer's lines are drawn (pixels of their colour) where the UI layout puts their glyphs, fully on the screen.
// The layout side (every text of every panel clear of the others) is checked headless at more
// shapes by the panel layout tests; this shows the renderer draws what that layout says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameTest.h"
#include "RenderedShot.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"
#include "gameplay/GameController.h"
#include "hud/INGameUI.h"

using grtest::Shot;
using namespace gr;

namespace {

struct Shape {
  int w, h;
};

// A tap that dismisses the instructions; then, for a loss, the aim goes up into the sky and
// every bullet is spent there.
enum class Then { Play, Pause, Lose };
std::string script(Then then) {
  std::string s = "# glassrange input v1\n0.000 down 0.30 0.50\n0.020 up 0.30 0.50\n";
  if (then == Then::Pause) s += "1.000 press Pause\n";
  if (then != Then::Lose) return s;
  char line[64];
  s += "0.500 down 0.50 0.40\n";
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(line, sizeof line, "%.3f move 0.50 %.3f\n", 0.5 + i * 0.02, 0.40 + i * 0.018);
    s += line;
  }
  s += "1.200 up 0.50 0.94\n";
  for (int i = 0; i < 8; ++i) {
    std::snprintf(line, sizeof line, "%.3f press Shoot\n", 1.5 + i * 0.35);
    s += line;
  }
  return s;
}

// Where a text's glyphs are drawn, as a box of the screenshot (top-left origin).
struct Glyphs {
  std::string what;
  int x, y, w, h;
  Color color;
};

class PanelRendered : public grtest::GameTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    GameTest::TearDown();
  }
  std::string size() const { return std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h); }

  Shot shoot(Then then, double at, std::string* log) {
    const std::string path = "/tmp/glassrange-panel-shot-" + std::to_string(::getpid()) + "-" + std::to_string(files_.size()) + ".txt";
    std::ofstream(path) << script(then);
    files_.push_back(path);
    return grtest::renderShot("--scene ForestLevel1 --seed 7 --windowed " + size() + " --replay " + path, at, log);
  }

  // The glyph boxes of these texts, laid out headless at the same screen size with the panel
  // shown and the texts as the shot shows them.
  std::vector<Glyphs> layout(const std::string& panel, const std::vector<std::pair<std::string, std::string>>& texts) {
    Screen::width = GetParam().w;
    Screen::height = GetParam().h;
    Ace::GameRestart = true;
    EXPECT_TRUE(engine().loadSceneNow("ForestLevel1"));
    frames(1);
    find(panel)->SetActive(true);
    std::vector<Glyphs> out;
    for (const auto& [path, shown] : texts) {
      GameObject* g = find(path);
      Text* t = g ? g->GetComponent<Text>() : nullptr;
      if (!t) {
        ADD_FAILURE() << "no text at " << path;
        continue;
      }
      t->text = shown;
      const Rect r = t->rectTransform()->screenRect();
      const Vec2 s = TextMetrics::drawnSize(*t);
      // Centred texts: the glyphs' box in the middle of the rectangle, its inner part (the
      // measured box holds the line's ascent and descent).
      const float gx = r.x + (r.width - s.x) / 2, gy = r.y + (r.height - s.y) / 2;
      const int x = static_cast<int>(std::lround(gx + s.x * 0.1f)), w = static_cast<int>(std::lround(s.x * 0.8f));
      const int h = static_cast<int>(std::lround(s.y * 0.5f));
      const int y = static_cast<int>(std::lround(GetParam().h - (gy + s.y * 0.75f)));
      out.push_back({"\"" + shown + "\" (" + path + ")", x, y, w, h, t->color});
    }
    return out;
  }

  // Each box lies on the screen and holds pixels of its text's colour.
  void expectDrawn(const Shot& s, const std::vector<Glyphs>& boxes) {
    for (const Glyphs& b : boxes) {
      ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= s.width && b.y + b.h <= s.height && b.w > 0 && b.h > 0)
          << b.what << " is not fully on the screen";
      const int r = static_cast<int>(b.color.r * 255), g = static_cast<int>(b.color.g * 255), bl = static_cast<int>(b.color.b * 255);
      const int inked = s.count(b.x, b.y, b.w, b.h, [&](const uint8_t* p) {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - bl) < 40;
      });
      EXPECT_GT(inked, b.w * b.h / 12) << b.what << " is not drawn in its box [" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
    }
  }

  std::vector<std::string> files_;
};

}  // namespace

TEST_P(PanelRendered, TheHudsCountersAndCaptionsAreDrawnWhereTheLayoutPutsThem) {
  std::string log;
  const Shot s = shoot(Then::Play, 1.5, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  ASSERT_EQ(s.width, GetParam().w);
  // The first Forest level: 4 bottles, 7 bullets, 40 s.
  const std::string p = "HUD/HUDPanel/";
  expectDrawn(s, layout("HUD/HUDPanel", {{p + "BulletsBox/Bullets", "7"}, {p + "MissesBox/Misses", "0"}, {p + "TargetsBox/Targets", "0/4"},
                                         {p + "ScoreBox/Score", "0"}, {p + "TimeBox/Time", "39"},
                                         {p + "BulletsBox/Caption", "BULLETS"}, {p + "MissesBox/Caption", "MISSES"},
                                         {p + "TargetsBox/Caption", "BOTTLES"}, {p + "ScoreBox/Caption", "SCORE"},
                                         {p + "TimeBox/Caption", "TIME"}, {p + "Shoot/Label", "SHOOT"}}));
}

TEST_P(PanelRendered, TheContinueOfferSaysWhyAndWhatAVideoGivesBackOnEveryShape) {
  std::string log;
  const Shot s = shoot(Then::Lose, 7.5, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  const std::string o = "HUD/FailPanel/Offer/Box/";
  expectDrawn(s, layout("HUD/FailPanel", {{o + "Title", "CONTINUE?"}, {o + "Reason", "OUT OF BULLETS"},
                                          {o + "Reward", "A video gives back 2 bullets"}, {o + "WatchVideo/Label", "WATCH VIDEO"},
                                          {o + "NoThanks/Label", "NO THANKS"}}));
}

TEST_P(PanelRendered, ThePausePanelsTitleAndButtonsAreDrawnOnEveryShape) {
  std::string log;
  const Shot s = shoot(Then::Pause, 1.6, &log);
  if (!s.ok()) GTEST_SKIP() << "no OpenGL here: " << log;
  const std::string p = "HUD/PausePanel/Box/";
  expectDrawn(s, layout("HUD/PausePanel", {{p + "Title", "PAUSED"}, {p + "Resume/Label", "RESUME"}, {p + "Restart/Label", "RESTART"},
                                           {p + "MainMenu/Label", "MENU"}}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelRendered,
                         ::testing::Values(Shape{1280, 720}, Shape{640, 360}, Shape{720, 1280}, Shape{900, 900}, Shape{1680, 720},
                                           Shape{960, 720}),
                         [](const auto& info) { return "Window" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
