// Bottles: counting in, colour, breaking into shards, scoring; and the crowd.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ShotFixture.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "gameplay/Audience.h"
#include "gameplay/Target.h"
#include "gameplay/playerBullet.h"

using namespace gr;
using grtest::SenderLog;

class Targets : public grtest::ShotTest {
 protected:
  // Loads `n` bottles in a row and runs the first frame (their start hooks).
  std::vector<Target*> bottles(int n) {
    // All the bottles go into one load; bottle i stands at x = i, in one row at z = 5.
    std::vector<std::string> pieces;
    for (int i = 0; i < n; ++i) pieces.push_back(bottle("B" + std::to_string(i), {float(i), 0, 5}));
    EXPECT_TRUE(loadObjects(pieces));
    std::vector<Target*> out;
    // The pointers are taken before the first frame runs, because by its end a bottle carries a
    // new name: B0 has become B0_TARGET, and a later lookup of "B0" would miss it.
    for (int i = 0; i < n; ++i) out.push_back(get<Target>("B" + std::to_string(i)));
    frames(1);
    return out;
  }
};

// With no miss a break is worth 100 for each shot fired, so 5 shots give 500. From the first miss
// on, the rows follow the whole-number quotient 10 / missed: 10 / 3 = 3, 10 / 6 = 1, and 10 / 11 =
// 0, where the points run out.
TEST_F(Targets, OneBreakScoresByTheMissesOfTheLevel) {
  struct Row {
    int missed, fired, points;
  } rows[] = {{0, 5, 500}, {0, 1, 100}, {1, 3, 10}, {2, 3, 5}, {3, 3, 3}, {4, 3, 2}, {5, 3, 2},
              {6, 3, 1}, {10, 3, 1}, {11, 3, 0}, {12, 3, 0}};
  for (const Row& r : rows) {
    // Each row gets a fresh bottle and sets all five counters itself, so nothing carries over from
    // the row before.
    Target* t = bottles(1)[0];
    Ace::missedShots = r.missed;
    Ace::FiredShotCount = r.fired;
    // Starting at 0 makes this the first break of a streak, which keeps the streak bonus out of
    // the points.
    Ace::KillStreak = 0;
    // The score starts above 0 so that a break which overwrote the total, rather than adding to
    // it, would fail.
    Ace::GameScore = 1000;
    Ace::TargetDestroyed = 0;
    t->OnDestroyed();
    EXPECT_EQ(Ace::GameScore - 1000, r.points) << "missed " << r.missed << ", fired " << r.fired;
    EXPECT_EQ(Ace::TargetDestroyed, 1);
    EXPECT_EQ(Ace::KillStreak, 1);
  }
}

TEST_F(Targets, TheThirdBreakSinceAMissEarnsTheStreakBonus) {
  auto all = bottles(7);
  Ace::missedShots = 1;  // 10 points a break, so the bonus stands out
  std::vector<int> gained;
  for (int i = 0; i < 7; ++i) {
    // KillStreak runs 1, 2, 3, 4, then from the reset 1, 2, 3. The bonus of 300 comes when it
    // reaches 3, at indexes 2 and 6. The fourth break is back to 10, so passing 3 does not pay
    // again.
    if (i == 4) Ace::KillStreak = 0;  // what a missed shot does
    const int before = Ace::GameScore;
    all[size_t(i)]->OnDestroyed();
    gained.push_back(Ace::GameScore - before);
  }
  EXPECT_EQ(gained, (std::vector<int>{10, 10, 310, 10, 10, 10, 310}));
}

TEST_F(Targets, EachEnableCountsTheBottleOneSecondLater) {
  SenderLog ui;
  AceEvents::AceActionCall.add(&ui, &SenderLog::on);
  auto all = bottles(3);
  // One frame and 0.9 s are still short of the one-second delay; the 0.15 s that follow cross it,
  // and each of the three bottles then raises its own UpdateUi.
  seconds(0.9);
  EXPECT_EQ(Ace::TotalTargets, 0);
  seconds(0.15);
  EXPECT_EQ(Ace::TotalTargets, 3);
  EXPECT_EQ(ui.count("UpdateUi"), 3u);
  // Disabled and enabled again: counted a second time.
  all[0]->setEnabled(false);
  // Disabling takes nothing off the total, so this second enabling brings it to 4, not back to 3.
  all[0]->setEnabled(true);
  seconds(1.05);
  EXPECT_EQ(Ace::TotalTargets, 4);
  // The log is a local, so it is taken off the event before it goes out of scope.
  AceEvents::AceActionCall.remove(&ui, &SenderLog::on);
}

TEST_F(Targets, ABreakShattersTheBottleIntoShardsOfItsColourThatFlyAndFall) {
  ASSERT_TRUE(loadObjects({bottle("B", {0, 1, 5}, 6, true, 2.0f)}));
  Target* t = get<Target>("B");
  // The children are looked up by path while their parent is still called B. The pointers stay
  // useful later, when the bottle is renamed and the pieces have left it.
  GameObject* visual = find("B/Visual");
  GameObject* pieces = find("B/Chuncks");
  frames(1);
  EXPECT_EQ(t->gameObject()->tag, "Target");
  EXPECT_EQ(t->gameObject()->name, "B_TARGET");

  // A random bright colour: saturation 1 (one channel at 0), value 0.5..1 (the top channel).
  const Color c = visual->GetComponent<MeshRenderer>()->drawnMaterial().color;
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  EXPECT_GE(hi, 0.5f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_EQ(c.a, 1.0f);

  // The log listens only around the break, so the single expected sender has to come from
  // OnDestroyed.
  SenderLog sounds;
  AceEvents::PlaySingleShotSound.add(&sounds, &SenderLog::on);
  t->OnDestroyed();
  AceEvents::PlaySingleShotSound.remove(&sounds, &SenderLog::on);
  EXPECT_EQ(sounds.senders, std::vector<std::string>{"BottleBreakSound"});
  EXPECT_TRUE(Log::contains("played Break BottleBreakSound"));
  EXPECT_FALSE(visual->activeSelf());
  // With the collider and the component off, the broken bottle no longer takes part in play, while
  // its shards live on as a separate object.
  EXPECT_FALSE(t->gameObject()->GetComponent<Collider>()->enabled());
  EXPECT_FALSE(t->enabled());
  ASSERT_TRUE(pieces->activeInHierarchy());
  EXPECT_EQ(pieces->transform().parent(), nullptr);

  // Start positions are recorded before another frame runs, so the fall and the spread below are
  // measured from the moment of the break.
  std::vector<Vec3> start;
  for (MeshRenderer* r : pieces->GetComponentsInChildren<MeshRenderer>()) {
    EXPECT_EQ(r->drawnMaterial().color, c);
    EXPECT_EQ(r->gameObject()->layer, LayerMask::IgnoreRaycast);  // no aim ray or bullet stops on them
    start.push_back(r->transform().position());
  }
  ASSERT_EQ(start.size(), 6u);
  seconds(0.6);
  const Vec3 centre = pieces->transform().position();
  auto shards = pieces->GetComponentsInChildren<MeshRenderer>();
  for (size_t i = 0; i < shards.size(); ++i) {
    const Vec3 p = shards[i]->transform().position();
    EXPECT_LT(p.y, start[i].y - 0.2f) << "shard " << i << " falls";
    // The distance is taken in x and z alone; with y included, falling by itself could pass for
    // flying out.
    EXPECT_GT(glm::length(Vec2(p.x - centre.x, p.z - centre.z)), 0.3f) << "shard " << i << " flies out";
  }
  // The pieces are cleared away after their lifetime.
  Ref<GameObject> gone(pieces);
  // 0.6 s have already passed, so this reaches 2.1 s, just beyond the 2.0f given to bottle()
  // above.
  seconds(1.5);
  EXPECT_FALSE(gone);
}

TEST_F(Targets, WithoutAVisualMeshTheSameBottleBreaksAndScoresAgain) {
  ASSERT_TRUE(loadObjects({bottle("B", {0, 0, 5}, 2, false)}));
  Target* t = get<Target>("B");
  GameObject* pieces = find("B/Chuncks");
  frames(1);
  Ace::missedShots = 1;
  t->OnDestroyed();
  // Nothing has switched the bottle off, so a second break counts in full: 10 + 10 = 20 points at
  // one miss. Scoring does not depend on the shattering having worked.
  t->OnDestroyed();
  EXPECT_EQ(Ace::TargetDestroyed, 2);
  EXPECT_EQ(Ace::GameScore, 20);
  EXPECT_TRUE(t->gameObject()->GetComponent<Collider>()->enabled());
  EXPECT_FALSE(pieces->activeSelf());  // no colour to give them: they stay hidden
  EXPECT_TRUE(Log::contains("VisualMesh", LogLevel::Error));
  EXPECT_FALSE(Log::contains("played Break BottleBreakSound"));
}

TEST_F(Targets, TheCrowdLoopsOneOfTheFirstFiveClipsFromItsOwnStart) {
  std::string people;
  // Forty people make it unlikely that one of five clips goes undrawn: with even draws the chance
  // is about 5 x 0.8^40, under one in a thousand.
  for (int i = 0; i < 40; ++i)
    people += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
              R"(", "components": [{"type": "Animation", "playAutomatically": false, "wrapMode": "Once", "clips": {
        "idle": {"length": 4}, "applause": {"length": 4}, "applause2": {"length": 4},
        "celebration": {"length": 4}, "celebration2": {"length": 4}, "celebration3": {"length": 4}}}]})";
  ASSERT_TRUE(load(R"({"objects": [{"name": "Crowd", "components": [{"type": "Audience"}], "children": [)" + people + "]}]}"));
  frames(1);
  std::set<std::string> seen;
  std::set<int> tenths;
  for (Animation* a : find("Crowd")->GetComponentsInChildren<Animation>()) {
    const std::vector<std::string>& names = find("Crowd")->GetComponent<Audience>()->names;
    auto playing = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return a->IsPlaying(n); });
    // This has to stop the test, since the iterator is dereferenced on the next line.
    ASSERT_NE(playing, names.end());
    seen.insert(*playing);
    AnimationState* s = a->state(*playing);
    // The clips were loaded with wrapMode Once, so Loop here shows that the crowd sets it.
    EXPECT_EQ(s->wrapMode, WrapMode::Loop);
    EXPECT_GE(s->time, 0.0f);
    EXPECT_LE(s->time, 3.0f + 1.0f / 30);  // drawn in [0, 3], then one frame played
    // Start times are sorted into tenths of a second, about 31 possible values, and more than ten
    // different ones must turn up.
    tenths.insert(int(s->time * 10));
  }
  EXPECT_EQ(seen.count("celebration3"), 0u);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_GT(tenths.size(), 10u);  // not in step
}

class ShippedTemplates : public grtest::GameTest {};

TEST_F(ShippedTemplates, TheBottleAndTheBulletAreWired) {
  ASSERT_TRUE(load(R"({"objects": [{"template": "Bottle", "name": "Bottle1", "position": [0, 1, 5]},
    {"template": "PlayerBullet", "name": "Shot"}]})"));
  frames(1);
  for (const auto& l : Log::lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  // The bottle is found under the name it takes in the first frame, not the one given in the
  // scene.
  auto* t = get<Target>("Bottle1_TARGET");
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->VisualMesh && t->chuncks);
  auto* shot = get<playerBullet>("Shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->trailRender);
  EXPECT_GT(shot->radius, 0.0f);
  // Down to 40 frames a second no frame outruns the sweep (a move of at most its 3 radii).
  EXPECT_LE(shot->BulletSpeed / 40, 3 * shot->radius);
  t->OnDestroyed();
  EXPECT_EQ(t->chuncks->GetComponentsInChildren<MeshRenderer>().size(), 8u);
}
