// A level played with the store's upgrades: the HUD grants the larger bullets and time, and the
// results pay their coins from what was actually granted (the bullets left of the larger grant,
// the time used of the longer clock).
#include <gtest/gtest.h>

#include "LevelEndFixture.h"
#include "core/PrefKeys.h"
#include "engine/PlayerPrefs.h"
#include "hud/INGameUI.h"

using namespace gr;

namespace {
class UpgradedLevel : public grtest::LevelEndTest {};
}  // namespace

TEST_F(UpgradedLevel, TheResultsPayFromTheLargerGrantsThatThePlayerHad) {
  struct Case {
    int bullets, time;
    int32_t granted;
    float seconds;
  } cases[] = {{0, 0, 7, 40}, {2, 3, 9, 49}, {5, 5, 12, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bullets);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("BulletUpgrade", c.bullets);
    PlayerPrefs::SetInt("TimeUpgrade", c.time);
    playLevel("ForestLevel2", 4);
    frames(1);
    EXPECT_EQ(Ace::MaxBullets, c.granted);
    EXPECT_FLOAT_EQ(Ace::MaxGameTime, c.seconds);
    trigger()->fire();
    trigger()->fire();
    breakAll();
    seconds(1.2);  // the results open a second after the last bottle
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(Ace::CurrentBullets, c.granted - 2);
    const int32_t taken = results()->Timetaken;
    EXPECT_EQ(taken, static_cast<int32_t>(std::lround(c.seconds - Ace::gameTime)));
    const int32_t want = GameEnd::earnedCoins(Ace::TargetDestroyed, Ace::GameScore, c.granted - 2, taken, Ace::missedShots);
    EXPECT_FLOAT_EQ(results()->toReachCurrency, static_cast<float>(want));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency), want);
    if (c.bullets > 0) {
      // What the rules' grants alone would have paid: not what this player earned.
      const int32_t plain = GameEnd::earnedCoins(Ace::TargetDestroyed, Ace::GameScore, 7 - 2, taken, Ace::missedShots);
      EXPECT_GT(want, plain);
    }
  }
}
