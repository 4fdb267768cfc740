// A lost level: the continue offer's countdown and the reason shown after it, the failure
// screen's ad requests and buttons, and the continue bought with a rewarded video: watched, it
// resumes the level (once per level); closed early or not available, it pays nothing.
#include <gtest/gtest.h>

#include "LevelEndFixture.h"
#include "core/AceEvents.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"

using namespace gr;

class Failure : public grtest::LevelEndTest {
 protected:
  enum class Cause { Time, Bullets };
  void lose(Cause c) {
    playLevel("ForestLevel1", 3);  // 5 bullets, 30 s
    until(1.2);
    if (c == Cause::Time)
      runOutOfTime();
    else
      runOutOfBullets();
    frames(1);
    ASSERT_TRUE(active("HUD/FailPanel/Offer"));
  }
  const char* watch = "HUD/FailPanel/Offer/WatchVideo";
};

TEST_F(Failure, TheOfferCountsDownTenSecondsThenTellsWhy) {
  for (Cause c : {Cause::Time, Cause::Bullets}) {
    SCOPED_TRACE(c == Cause::Time ? "time out" : "bullets out");
    lose(c);
    EXPECT_FALSE(active("HUD/FailPanel/Failed"));
    seconds(5);
    EXPECT_EQ(textOf("HUD/FailPanel/Offer/Counter"), "10");
    EXPECT_NEAR(get<Image>("HUD/FailPanel/Offer/Ring")->fillAmount, 0.5f, 0.01f);
    seconds(4.9);
    EXPECT_TRUE(active("HUD/FailPanel/Offer"));
    seconds(0.2);
    EXPECT_EQ(textOf("HUD/FailPanel/Offer/Counter"), "0");
    EXPECT_FALSE(active("HUD/FailPanel/Offer"));
    EXPECT_TRUE(active("HUD/FailPanel/Failed"));
    EXPECT_EQ(textOf("HUD/FailPanel/Failed/Message"), c == Cause::Time ? "Time Over" : "No Bullets Left");
  }
}

TEST_F(Failure, TheFailureScreenAsksForThePacedInterstitialThenShowAdd) {
  grtest::EventLog ads;
  AceEvents::showAdd.add(&ads, &grtest::EventLog::on);
  lose(Cause::Time);
  for (int f = 0; f < 700 && !active("HUD/FailPanel/Failed"); ++f) frames(1);
  frames(1);  // the failure screen starts
  const float opened = static_cast<float>(Time::time);
  EXPECT_FLOAT_EQ(GameController::tempTime, opened);  // the controller's own step, at once
  EXPECT_EQ(HouseAds::record().interstitialsShown, 1);
  seconds(1.9);
  EXPECT_EQ(ads.count("Failed"), 0u);
  seconds(0.2);
  EXPECT_EQ(ads.count("Failed"), 1u);
  // The bridge serves it through the same pacing: no second interstitial within 90 s.
  EXPECT_EQ(HouseAds::record().interstitialsShown, 1);
  AceEvents::showAdd.remove(&ads, &grtest::EventLog::on);
}

TEST_F(Failure, RestartAndMainMenuFromTheFailureScreen) {
  lose(Cause::Bullets);
  seconds(10.1);
  ASSERT_TRUE(active("HUD/FailPanel/Failed"));
  Ace::GameRestart = false;
  int loads = sceneLoads;
  press("HUD/FailPanel/Failed/Restart");  // heard by the failure screen and the HUD
  EXPECT_TRUE(Ace::GameRestart);
  frames(3);
  EXPECT_EQ(sceneLoads, loads + 1);
  EXPECT_EQ(scene()->name(), "ForestLevel1");

  until(1.2);
  runOutOfBullets();
  seconds(10.2);
  ASSERT_TRUE(active("HUD/FailPanel/Failed"));
  hud()->setEnabled(false);  // the failure screen alone
  loads = sceneLoads;
  press("HUD/FailPanel/Failed/MainMenu");
  frames(3);
  EXPECT_EQ(sceneLoads, loads + 1);
  EXPECT_EQ(scene()->name(), "MainMenu");
}

TEST_F(Failure, AWatchedContinueResumesTheLevelToAWin) {
  for (Cause c : {Cause::Time, Cause::Bullets}) {
    SCOPED_TRACE(c == Cause::Time ? "time out" : "bullets out");
    lose(c);
    const size_t ends = gameEnds.senders.size();
    seconds(3);  // the level's clock runs on behind the offer
    const float timeLeft = Ace::gameTime;
    press(watch);
    EXPECT_EQ(HouseAds::record().videosRewarded, c == Cause::Time ? 1 : 2);
    EXPECT_TRUE(offer()->continued());
    EXPECT_FALSE(active("HUD/FailPanel"));
    EXPECT_TRUE(active("HUD/HUDPanel"));
    EXPECT_TRUE(active("HUD/CrossHair"));
    EXPECT_TRUE(gun()->enabled());
    EXPECT_FALSE(GameController::TimeEnd);
    if (c == Cause::Time) {
      EXPECT_FLOAT_EQ(Ace::gameTime, 10);  // a third of 30 s, at least 10 s
      EXPECT_FLOAT_EQ(Ace::MaxGameTime, 40);
      EXPECT_EQ(Ace::CurrentBullets, 5 - 0);  // the bullets had not run out
    } else {
      EXPECT_EQ(Ace::CurrentBullets, 2);  // a third of 5, at least 2
      EXPECT_NEAR(Ace::gameTime, timeLeft, 0.001f);
    }
    // The level goes on: the clock runs, no new end, a shot, then the win.
    const float before = Ace::gameTime;
    seconds(1);
    EXPECT_LT(Ace::gameTime, before);
    EXPECT_EQ(gameEnds.senders.size(), ends);
    trigger()->fire();
    EXPECT_EQ(Ace::CurrentBullets, c == Cause::Time ? 4 : 1);
    breakAll();
    seconds(1.2);
    EXPECT_TRUE(Ace::GameWon);
    EXPECT_TRUE(active("HUD/ResultsPanel"));
    EXPECT_FALSE(active("HUD/FailPanel"));
  }
}

TEST_F(Failure, AVideoClosedEarlyOrMissingPaysNothing) {
  for (const char* how : {"closed early", "not ready", "show fails"}) {
    SCOPED_TRACE(how);
    HouseAds::resetForTests();
    HouseAds::script(how);
    grtest::EventLog requests, respawns;
    AceEvents::showVideo.add(&requests, &grtest::EventLog::on);
    AceEvents::OnPlayerRespawn.add(&respawns, &grtest::EventLog::on);
    lose(Cause::Time);
    press(watch);
    press(watch);
    EXPECT_EQ(requests.senders.size(), 2u);  // each press asks again
    EXPECT_EQ(HouseAds::record().videosShown, std::string(how) == "closed early" ? 2 : 0);
    EXPECT_EQ(HouseAds::record().videosRewarded, 0);
    EXPECT_TRUE(respawns.senders.empty());
    EXPECT_FALSE(offer()->continued());
    EXPECT_TRUE(active("HUD/FailPanel/Offer"));
    EXPECT_FALSE(active("HUD/HUDPanel"));
    seconds(10.1);
    EXPECT_TRUE(active("HUD/FailPanel/Failed"));
    EXPECT_EQ(textOf("HUD/FailPanel/Failed/Message"), "Time Over");
    AceEvents::showVideo.remove(&requests, &grtest::EventLog::on);
    AceEvents::OnPlayerRespawn.remove(&respawns, &grtest::EventLog::on);
  }
}

TEST_F(Failure, OneContinuePerLevel) {
  lose(Cause::Time);
  press(watch);
  ASSERT_TRUE(offer()->continued());
  frames(1);
  runOutOfTime();
  frames(3);  // the end, the offer's first frame, the failure screen's start
  EXPECT_TRUE(active("HUD/FailPanel/Failed"));  // straight to the failure screen
  EXPECT_FALSE(active("HUD/FailPanel/Offer"));
  EXPECT_EQ(textOf("HUD/FailPanel/Failed/Message"), "Time Over");
  EXPECT_EQ(offer()->rewardedVideoOffer(), "");
  AceEvents::showVideo.raise();  // a late request finds no offer
  EXPECT_EQ(HouseAds::record().videosShown, 1);
  // A restart is a new level with its own continue.
  press("HUD/FailPanel/Failed/Restart");
  frames(3);
  runOutOfTime();
  frames(1);
  press(watch);
  EXPECT_EQ(HouseAds::record().videosRewarded, 2);
}
