// What a shot gives back where it lands: the points of each break over its bottle, the combo
// labels of the scoring rules, and the flash and puff of a miss, while the score stays the rules'.
#include <gtest/gtest.h>

#include <numeric>

#include "ShotFixture.h"
#include "engine/Input.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Graphic.h"
#include "gameplay/HitFeedback.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Target.h"
#include "gameplay/playerBullet.h"

using namespace gr;

namespace {

// The feedback object of the levels, with four labels.
std::string feedback() {
  std::string labels;
  for (int i = 0; i < 4; ++i)
    labels += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
              R"(", "components": [{"type": "RectTransform", "sizeDelta": [300, 40]}, {"type": "Text"}]})";
  return R"({"name": "HitFeedback", "components": [{"type": "Canvas"},
      {"type": "HitFeedback", "Labels": "HitFeedback/Labels", "Flash": "HitFeedback/Flash", "Puff": "HitFeedback/Puff"}],
    "children": [{"name": "Labels", "children": [)" +
         labels + R"(]},
      {"name": "Flash", "components": [{"type": "ParticleSystem", "lifetime": 0.1, "startSpeed": 0}]},
      {"name": "Puff", "components": [{"type": "ParticleSystem", "lifetime": 0.6, "startSpeed": 0}]}]})";
}

class HitFeedbackTest : public grtest::ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
  }
  playerBullet* fire(Vec3 aim) {
    frames(2);  // the pool refuses requests closer than 0.02 s
    GameObject* g = get<PoolManager>("BulletPool")->GetPoolObject();
    if (!g) return nullptr;
    g->transform().setPosition({0, 0, 0});
    auto* b = g->GetComponent<playerBullet>();
    b->FireBullet(aim);
    return b;
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const Text* t : get<HitFeedback>("HitFeedback")->showing()) out.push_back(t->text);
    return out;
  }
  // The sum of the "+N" labels showing.
  int pointsShown() {
    int sum = 0;
    for (const std::string& s : labels())
      if (!s.empty() && s[0] == '+') sum += std::stoi(s.substr(1));
    return sum;
  }
  ParticleSystem* puff() { return get<ParticleSystem>("HitFeedback/Puff"); }
};

}  // namespace

TEST_F(HitFeedbackTest, TheLabelsOfAShotAddUpToWhatItScoredWithItsComboLabels) {
  struct Case {
    const char* what;
    int missed, streak;  // before the shot
    std::vector<std::string> combos;
  } cases[] = {
      {"two bottles after a miss", 1, 0, {"2 IN ONE SHOT  +200"}},
      {"the third and fourth break in a row", 1, 2, {"3 IN A ROW  +300", "2 IN ONE SHOT  +200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(loadObjects({pool(), gun({0, 0, -1}), feedback(), bottle("B1", {0, 0, 3}), bottle("B2", {0, 0, 4}),
                             wall("Wall", {0, 0, 6})}));
    seconds(1.05);
    Ace::GameScore = Ace::TargetDestroyed = 0;
    Ace::missedShots = c.missed;
    Ace::KillStreak = c.streak;
    Ace::CurrentBullets = 3;
    ASSERT_NE(fire({0, 0, 10}), nullptr);
    seconds(0.3);  // through both bottles to the wall
    ASSERT_EQ(Ace::TargetDestroyed, 2);
    EXPECT_EQ(pointsShown(), Ace::GameScore);
    std::vector<std::string> combos;
    for (const std::string& s : labels())
      if (s[0] != '+') combos.push_back(s);
    EXPECT_EQ(combos, c.combos);
    seconds(1.1);  // the labels have gone
    EXPECT_TRUE(labels().empty());
  }
}

TEST_F(HitFeedbackTest, AMissPuffsWhereItStrikesTheSceneryAtOnceAndNotInTheAir) {
  ASSERT_TRUE(loadObjects({pool(), gun({0, 0, -1}), feedback(), wall("Wall", {0, 0, 3})}));
  Ace::CurrentBullets = 3;
  Ace::missedShots = 0;
  playerBullet* b = fire({0, 0, 2.9f});
  ASSERT_NE(b, nullptr);
  seconds(0.15);
  ASSERT_FALSE(b->canUpdate);
  EXPECT_EQ(Ace::missedShots, 1);  // still a miss
  ASSERT_GT(puff()->particleCount(), 0);
  for (const Particle& p : puff()->particles()) EXPECT_LT(glm::length(puff()->worldPosition(p) - Vec3(0, 0, 2.7f)), 0.5f);
  EXPECT_TRUE(labels().empty());  // no points

  seconds(1);  // the puff has cleared; now a shot into the open sky
  ASSERT_EQ(puff()->particleCount(), 0);
  ASSERT_NE(fire({0, 50, 10000}), nullptr);
  seconds(1.2);
  EXPECT_EQ(Ace::missedShots, 2);
  EXPECT_EQ(puff()->particleCount(), 0);

  // A wall beyond the bullet's reach in its one second (30 units): the puff comes where it was
  // aimed when the shot runs out of time.
  ASSERT_TRUE(loadObjects({pool(), gun({0, 0, -1}), feedback(), wall("Far", {0, 0, 60.1f})}));
  ASSERT_NE(fire({0, 0, 60}), nullptr);
  seconds(0.9);
  EXPECT_EQ(puff()->particleCount(), 0);
  seconds(0.2);
  ASSERT_GT(puff()->particleCount(), 0);
  EXPECT_LT(glm::length(puff()->worldPosition(puff()->particles().front()) - Vec3(0, 0, 60)), 0.5f);
}
