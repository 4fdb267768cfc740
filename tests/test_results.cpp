// The results of a won level: the coins (with their saturation), the unlock and best-score keys,
// the timed reveal and its pause, "Restart" on the results panel, and the wallet with its
// developer keys.
#include <gtest/gtest.h>

#include <limits>

#include "LevelEndFixture.h"
#include "core/AceEvents.h"
#include "core/DevKeys.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"
#include "hud/TotalCurrency.h"

using namespace gr;

namespace {
// The two ends at which coins and balances must stop: the tests expect a sum past either one to
// stay there instead of wrapping to the other sign.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// State of a won level, filled by position in the tests, so the order of the fields matters. The
// time taken is maxTime minus timeLeft: 100 and 64 give 36 s.
struct Won {
  int32_t targets, score, bullets;
  float maxTime, timeLeft;
  int32_t missed;
};
}  // namespace

class Results : public grtest::LevelEndTest {
 protected:
  // A level scene holding only the controller and the HUD: the results panel is opened by hand
  // on a level state set by the test.
  void SetUp() override {
    LevelEndTest::SetUp();
    useScenes({{"ForestLevel3", R"({"objects": [{"name": "GameController", "components": [{"type": "GameController", "Players": ["TestGun0"]}]},
                                                {"template": "TestHUD", "name": "HUD"}, {"name": "spwanPoint"}]})"},
               {"MainMenu", R"({"objects": []})"}});
    writeHud();
  }
  // Loads the level, sets the state of a won level and opens the results; they start next frame.
  void win(const Won& w) {
    // A failed ASSERT returns from win() only; the calling test carries on.
    ASSERT_TRUE(engine().loadSceneNow("ForestLevel3"));
    frames(1);
    // Set after the scene's first frame, so that nothing done while the level starts up can
    // overwrite it, and before the panel is activated, because the results work from these values.
    Ace::TargetDestroyed = w.targets;
    Ace::GameScore = w.score;
    Ace::CurrentBullets = w.bullets;
    Ace::MaxGameTime = w.maxTime;
    Ace::gameTime = w.timeLeft;
    Ace::missedShots = w.missed;
    find("HUD/ResultsPanel")->SetActive(true);
    frames(1);
  }
  int coins() { return PlayerPrefs::GetInt(PrefKeys::TotalCurrency); }
};

TEST_F(Results, CoinFormulaIn64BitsSaturatedAt32AndShownAsItsSum) {
  struct Case {
    // The expected coins are targets x score x bullets / seconds + missed. The first case gives 10
    // x 900 x 3 = 27000, / 36 = 750, + 2 = 752.
    int32_t targets, score, bullets, seconds, missed, coins;
  } cases[] = {
      {10, 900, 3, 36, 2, 752},           // the worked example
      {10, 900, 3, 0, 2, 2},              // no time taken: the quotient is 0
      {10, 900, 0, 36, 5, 5},             // no bullets left: only the missed shots
      {1, -7, 1, 2, 0, -3},               // the quotient truncates toward zero
      {100000, 100000, 1000, 1, 0, kMax},  // would wrap in 32 bits
      {kMax, kMax, kMax, 1, kMax, kMax},  // beyond 64 bits too
      {kMax, -kMax, 2, 1, 0, kMin},
      {kMin, 1, 1, -1, 0, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameEnd::earnedCoins(c.targets, c.score, c.bullets, c.seconds, c.missed), c.coins)
        << c.targets << " x " << c.score << " x " << c.bullets << " / " << c.seconds << " + " << c.missed;
  // The results teach the sum in one line, with the player's own figures.
  EXPECT_EQ(GameEnd::coinsSum(4, 2500, 3, 19, 0), "4 bottles x 2500 x 3 bullets left / 19 s + 0 = 1578");
  EXPECT_EQ(GameEnd::coinsSum(1, 500, 1, 7, 2), "1 bottle x 500 x 1 bullet left / 7 s + 2 = 73");
}

TEST_F(Results, AWinPaysUnlocksAndReplaysPayAgain) {
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 100);
  win({10, 900, 3, 100, 64, 2});  // 36 s taken
  EXPECT_EQ(results()->Timetaken, 36);
  EXPECT_FLOAT_EQ(results()->toReachCurrency, 752);
  // The balance already holds 100 + 752 one frame after the panel opens, long before the coins row
  // is revealed.
  EXPECT_EQ(coins(), 852);
  EXPECT_EQ(PlayerPrefs::GetInt("ForestLevel3Unlock"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("ForestLevel3Score"));  // the best score comes at 2 s
  seconds(4.1);
  EXPECT_EQ(textOf("HUD/ResultsPanel/Container/Coins"), "752");
  EXPECT_EQ(textOf("HUD/ResultsPanel/Container/Stats/Time"), "36s");
  EXPECT_EQ(textOf("HUD/ResultsPanel/Container/Stats/Hits"), "10");
  EXPECT_EQ(textOf("HUD/ResultsPanel/Container/Stats/Misses"), "2");

  // Replaying the level: unlocked again, paid again.
  PlayerPrefs::DeleteKey("ForestLevel3Unlock");
  win({10, 900, 3, 100, 64, 2});
  EXPECT_EQ(coins(), 852 + 752);
  EXPECT_EQ(PlayerPrefs::GetInt("ForestLevel3Unlock"), 1);
}

TEST_F(Results, EdgeWinsAndASaturatedBalance) {
  struct Case {
    const char* what;
    Won won;
    int32_t before, earned, after;
  } cases[] = {
      {"won within half a second", {3, 300, 4, 30, 29.6f, 2}, 0, 2, 2},
      {"no bullets left", {3, 300, 0, 30, 10, 4}, 10, 4, 14},
      {"balance near the top", {10, 900, 3, 100, 64, 2}, kMax - 10, 752, kMax},
      {"earned beyond 32 bits", {100000, 100000, 1000, 100, 99, 0}, 5, kMax, kMax},
      {"negative balance stays", {3, 300, 0, 30, 10, 1}, -20, 1, -19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::SetInt(PrefKeys::TotalCurrency, c.before);
    win(c.won);
    // As a float kMax becomes 2147483648, so this comparison is coarse at the top of the range.
    // The integer balance on the next line is the exact check.
    EXPECT_FLOAT_EQ(results()->toReachCurrency, static_cast<float>(c.earned));
    EXPECT_EQ(coins(), c.after);
  }
}

TEST_F(Results, BestScoreOnlyWhenStrictlyGreaterWithTheBadge) {
  struct Case {
    int32_t stored, score;
    bool newBest;
  } cases[] = {{0, 500, true}, {500, 500, false}, {600, 500, false}, {499, 500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " then " + std::to_string(c.score));
    PlayerPrefs::SetInt("ForestLevel3Score", c.stored);
    // Each win() reloads the level, so every case starts with a new panel and only the stored
    // score carries over.
    win({3, c.score, 2, 30, 20, 0});
    // 1.9 s stops short of the 2 s step and the further 0.2 s passes it, with room for the frames
    // of lag.
    seconds(1.9);
    EXPECT_EQ(PlayerPrefs::GetInt("ForestLevel3Score"), c.stored);  // not before 2 s
    seconds(0.2);
    EXPECT_EQ(PlayerPrefs::GetInt("ForestLevel3Score"), std::max(c.stored, c.score));
    EXPECT_EQ(textOf("HUD/ResultsPanel/Container/Best"), std::to_string(std::max(c.stored, c.score)));
    EXPECT_EQ(results()->isAchivedNewBest, c.newBest);
    // The badge is looked at only here, about 6 s in, when the whole reveal is over.
    seconds(4.1);
    EXPECT_EQ(active("HUD/ResultsPanel/Container/NewBest"), c.newBest);
  }
}

TEST_F(Results, TheRevealFollowsTheGameClockAndStopsWhilePaused) {
  const char* rows[] = {"HUD/ResultsPanel/Container", "HUD/ResultsPanel/Container/Score",
                        "HUD/ResultsPanel/Container/Best", "HUD/ResultsPanel/Container/Stats",
                        "HUD/ResultsPanel/Container/Coins", "HUD/ResultsPanel/Container/Buttons"};
  // Game seconds from the start of the results to the appearance of each row, in the order of
  // rows. They are the same for both passes, since paused time must not count.
  const double expected[] = {1, 1, 2, 3, 4, 6};
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused for 10 s at 2.5 s" : "straight");
    grtest::EventLog ads;
    AceEvents::showAdd.add(&ads, &grtest::EventLog::on);
    win({3, 300, 2, 30, 20, 0});
    const double start = Time::time;  // the results started in this frame
    // -1 marks a row not seen yet. The loop ends when the buttons appear, or after 1200 frames if
    // they don't.
    double shown[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_FALSE(active(rows[0]));
    for (int f = 0; f < 1200 && shown[5] < 0; ++f) {
      // 150 frames make 2.5 s: the first three rows are due by then, the other three are not and
      // must stay hidden through the pause.
      if (pause && f == 150) {
        Time::timeScale = 0;
        seconds(10);
        for (int i = 3; i < 6; ++i) EXPECT_FALSE(active(rows[i])) << rows[i];
        Time::timeScale = 1;
      }
      frames(1);
      for (int i = 0; i < 6; ++i)
        if (shown[i] < 0 && active(rows[i])) shown[i] = Time::time - start;
    }
    // Each step starts on the frame after the previous one ended: a frame of lag per step.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(shown[i], expected[i], 0.12) << rows[i];
    EXPECT_TRUE(active("HUD/ResultsPanel/Container/Buttons/NextLevel"));
    EXPECT_FALSE(results()->enabled());  // the reveal is over
    EXPECT_EQ(results()->presentstate, scorecardstates::None);
    EXPECT_EQ(ads.count("ResultsPanel"), 1u);  // showAdd with the buttons
    // The event outlives this pass while the log is local to it, so the log has to be taken off
    // before it is destroyed.
    AceEvents::showAdd.remove(&ads, &grtest::EventLog::on);
  }
}

TEST_F(Results, RestartIsHandledByBothScreensAndLoadsTheLevelOnce) {
  for (bool hudListens : {true, false}) {
    SCOPED_TRACE(hudListens ? "HUD and results" : "results alone");
    // The flag is static and still true from the previous pass; the check after the button would
    // otherwise prove nothing.
    Ace::GameRestart = false;
    win({3, 300, 2, 30, 20, 0});
    seconds(2);
    if (!hudListens) hud()->setEnabled(false);
    // Counted after win(), which loads the level itself, so that only the load caused by the
    // button is compared.
    const int loads = sceneLoads;
    AceButton::buttonDown.raise("Restart");
    EXPECT_TRUE(Ace::GameRestart);
    frames(3);
    EXPECT_EQ(sceneLoads, loads + 1);
    EXPECT_EQ(scene()->name(), "ForestLevel3");
  }
}

TEST_F(Results, WalletShowsAndChangesTheBalance) {
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 30);
  // Stopped on purpose, to show below that the wallet sets the time scale back to 1 when it
  // starts.
  Time::timeScale = 0;
  ASSERT_TRUE(load(R"({"objects": [{"name": "Wallet", "components": [{"type": "TotalCurrency", "TotalCurrencytext": "Wallet/Text"}],
                                    "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]})"));
  frames(1);
  TotalCurrency* w = TotalCurrency::Static.get();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(textOf("Wallet/Text"), "30");
  // Spending has no floor at zero: 30 - 50 leaves -20.
  w->SubtractCurrency(50);
  EXPECT_EQ(w->getCurrencyCount(), -20);
  EXPECT_EQ(textOf("Wallet/Text"), "-20");
  // Changed behind the wallet's back. AddCurrency must work from the stored balance: from the -20
  // it last showed, it would reach 80 and not kMax.
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, kMax - 1);
  w->AddCurrency(100);
  EXPECT_EQ(w->totalCurrency, kMax);
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, kMin + 1);
  w->SubtractCurrency(100);
  EXPECT_EQ(w->totalCurrency, kMin);
}

TEST_F(Results, DeveloperKeysOnlyInADevelopersGame) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Wallet", "components": [{"type": "TotalCurrency", "TotalCurrencytext": "Wallet/Text"}],
                                    "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]})"));
  frames(1);
  // Holds the key for one frame and releases it for another, so that each tap is a new press.
  auto tap = [&](const char* key) {
    Input::keyDown(key);
    frames(1);
    Input::keyUp(key);
    frames(1);
  };
  // Gives "q" something to delete, so that its effect, or the lack of it, can be seen.
  PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 3);
  DevKeys::enabled = false;
  tap("p");
  tap("q");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency), 0);
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::PlayerIndex));
  DevKeys::enabled = true;
  tap("p");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency), 1000000);
  EXPECT_EQ(textOf("Wallet/Text"), "1000000");
  // "q" removes the keys themselves rather than storing zeros, and the text on screen follows at
  // once.
  tap("q");
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::PlayerIndex));
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::TotalCurrency));
  EXPECT_EQ(textOf("Wallet/Text"), "0");
}
