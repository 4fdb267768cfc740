// The bullet pool and the flight of a shot: what a shot touches, how and when it ends, and the
// bookkeeping of its end.
#include <gtest/gtest.h>

#include "ShotFixture.h"
#include "engine/Time.h"
#include "engine/scene/Renderers.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Target.h"
#include "gameplay/playerBullet.h"

using namespace gr;
using grtest::SenderLog;

class Bullets : public grtest::ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    playerBullet::OnReachPoint.add(&ends, &SenderLog::on);
    AceEvents::OnGameEnd.add(&gameEnds, &SenderLog::on);
  }
  // A bullet from the scene's pool, placed at the origin looking along +z and fired at `aim`.
  playerBullet* fire(Vec3 aim, Vec3 from = {0, 0, 0}) {
    frames(2);  // the pool refuses requests closer than 0.02 s
    GameObject* g = get<PoolManager>("BulletPool")->GetPoolObject();
    EXPECT_NE(g, nullptr);
    if (!g) return nullptr;
    g->transform().setPosition(from);
    auto* b = g->GetComponent<playerBullet>();
    b->FireBullet(aim);
    return b;
  }
  SenderLog ends;      // one line per ended shot (Reset)
  SenderLog gameEnds;  // OnGameEnd senders
};

TEST_F(Bullets, ThePoolCreatesSizeMinusOneObjectsThenHandsThemOutAgainInTurn) {
  ASSERT_TRUE(loadObjects({pool(4)}));
  auto* p = get<PoolManager>("BulletPool");
  frames(2);
  std::vector<GameObject*> got;
  for (int i = 0; i < 7; ++i) {
    got.push_back(p->GetPoolObject());
    ASSERT_NE(got.back(), nullptr) << i;
    EXPECT_EQ(got.back()->name, "Bullet");
    EXPECT_TRUE(got.back()->activeSelf());
    EXPECT_EQ(got.back()->transform().parent(), &p->transform());
    got.back()->SetActive(false);
    frames(2);
  }
  EXPECT_EQ(p->currentObjectGenerattionCount, 3);
  EXPECT_EQ(p->AllObjects.size(), 3u);
  EXPECT_NE(got[0], got[1]);
  EXPECT_NE(got[1], got[2]);
  EXPECT_EQ(got[3], got[0]);
  EXPECT_EQ(got[4], got[1]);
  EXPECT_EQ(got[5], got[2]);
  EXPECT_EQ(got[6], got[0]);
}

TEST_F(Bullets, ThePoolRefusesRequestsWithinTwoHundredthsOfASecondAndWhilePaused) {
  ASSERT_TRUE(loadObjects({pool()}));
  auto* p = get<PoolManager>("BulletPool");
  EXPECT_EQ(p->GetPoolObject(), nullptr);  // the scene is younger than 0.02 s
  frames(2);
  EXPECT_NE(p->GetPoolObject(), nullptr);
  EXPECT_EQ(p->GetPoolObject(), nullptr);  // same instant
  frames(1);                               // 1/60 s later: still too soon
  EXPECT_EQ(p->GetPoolObject(), nullptr);
  frames(1);
  EXPECT_NE(p->GetPoolObject(), nullptr);
  Time::timeScale = 0;
  frames(10);
  EXPECT_EQ(p->GetPoolObject(), nullptr);
  Time::timeScale = 1;
  frames(2);
  EXPECT_NE(p->GetPoolObject(), nullptr);
  EXPECT_EQ(p->currentObjectGenerattionCount, 3);
}

TEST_F(Bullets, AShotThroughTwoBottlesEndsOnTheWallWithoutAMissAndTheBonus) {
  ASSERT_TRUE(loadObjects({pool(), bottle("B1", {0, 0, 3}), bottle("B2", {0, 0, 4}), wall("Wall", {0, 0, 6}),
                           wall("Behind", {0, 0, 8})}));
  seconds(1.05);  // both counted
  ASSERT_EQ(Ace::TotalTargets, 2);
  Ace::CurrentBullets = 3;
  Ace::missedShots = 1;  // 10 points a break
  Ace::KillStreak = 0;
  playerBullet* b = fire({0, 0, 10});
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->trailRender->enabled());
  seconds(0.5);
  EXPECT_EQ(Ace::TargetDestroyed, 2);
  EXPECT_EQ(b->DestroyedBySingleBulletCount, 2);
  EXPECT_EQ(ends.senders.size(), 1u);
  EXPECT_EQ(Ace::missedShots, 1);       // no miss counted
  EXPECT_EQ(Ace::GameScore, 10 + 10 + 200);
  EXPECT_FALSE(b->canUpdate);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(b->transform().position(), Vec3(0, 0, 0));  // parked at the origin
  EXPECT_FALSE(b->trailRender->enabled());
  EXPECT_TRUE(Log::contains("Wall"));   // the contact that ended it
  EXPECT_FALSE(Log::contains("Behind"));
  seconds(1.0);                          // the one-second end was cancelled
  EXPECT_EQ(ends.senders.size(), 1u);
  EXPECT_TRUE(gameEnds.senders.empty());
}

TEST_F(Bullets, AShotThatTouchesNothingEndsOnceOnArrivalOrAfterOneSecondAsAMiss) {
  struct Case {
    Vec3 aim;
    double endsBefore, endsAfter;  // seconds after firing
  } cases[] = {{{0, 3, 6}, 0.2, 0.25}, {{0, 0, 100}, 0.95, 1.05}};
  for (const Case& c : cases) {
    ASSERT_TRUE(loadObjects({pool()}));
    ends.senders.clear();
    Ace::missedShots = 0;
    Ace::KillStreak = 2;
    Ace::CurrentBullets = 5;
    playerBullet* b = fire(c.aim);
    EXPECT_LT(glm::length(b->transform().forward() - glm::normalize(c.aim)), 1e-4f);  // it faces its aim
    seconds(c.endsBefore);
    EXPECT_TRUE(b->canUpdate) << c.aim.z;
    EXPECT_TRUE(ends.senders.empty());
    seconds(c.endsAfter - c.endsBefore);
    EXPECT_FALSE(b->canUpdate) << c.aim.z;
    seconds(1.5);
    EXPECT_EQ(ends.senders.size(), 1u) << c.aim.z;
    EXPECT_EQ(Ace::missedShots, 1);
    EXPECT_EQ(Ace::KillStreak, 0);
  }
}

TEST_F(Bullets, ReFiringABulletInFlightDropsItsOldShotUnended) {
  ASSERT_TRUE(loadObjects({pool(2)}));  // one object, handed out every time
  playerBullet* first = fire({0, 0, 100});
  seconds(0.5);
  playerBullet* again = fire({0, 0, 100});
  ASSERT_EQ(first, again);
  seconds(0.9);  // 1.4 s after the first shot: its end was cancelled with it
  EXPECT_TRUE(ends.senders.empty());
  EXPECT_EQ(Ace::missedShots, 0);
  seconds(0.2);
  EXPECT_EQ(ends.senders.size(), 1u);
  EXPECT_EQ(Ace::missedShots, 1);
}

TEST_F(Bullets, AShotEndingWithBottlesLeftAndNoBulletsOrTimeLosesTheLevel) {
  struct Case {
    int bullets;
    float time;
    Vec3 aim;
    bool lost;
  } cases[] = {
      {0, 30, {0, 5, 10}, true},    // the last bullet misses
      {2, 0, {0, 5, 10}, true},     // the time is up and a shot ends
      {2, 30, {0, 5, 10}, false},   // bullets and time left
      {0, 30, {0, 0, 10}, false},   // the last bullet breaks the last bottle
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(loadObjects({pool(), bottle("B", {0, 0, 3}), wall("Wall", {0, 0, 6})}));
    Ace::TotalTargets = 0;  // the level controller's reset at level start
    seconds(1.05);
    gameEnds.senders.clear();
    Ace::TargetDestroyed = 0;
    Ace::CurrentBullets = c.bullets;
    Ace::gameTime = c.time;
    fire(c.aim);
    seconds(1.1);
    if (c.lost)
      EXPECT_EQ(gameEnds.senders, std::vector<std::string>{""}) << c.bullets << " " << c.time;
    else
      EXPECT_TRUE(gameEnds.senders.empty()) << c.bullets << " " << c.time << " " << c.aim.y;
  }
}

TEST_F(Bullets, AnEarlierBulletEndingFirstLosesTheLevelWhileTheLastOneFlies) {
  ASSERT_TRUE(loadObjects({pool(), bottle("B", {0, 0, 20})}));
  seconds(1.05);
  Ace::CurrentBullets = 2;
  fire({0, 5, 3});  // a short miss
  Ace::CurrentBullets = 1;
  playerBullet* last = fire({0, 0, 30});
  Ace::CurrentBullets = 0;
  seconds(0.25);
  EXPECT_TRUE(last->canUpdate);
  EXPECT_EQ(gameEnds.senders, std::vector<std::string>{""});
}
