// Interruptions that play fair, on the real level: a panel or an ad that has just appeared takes
// no tap for its first 0.4 s (so a late tap meant for SHOOT or WATCH VIDEO presses nothing new,
// and does not fall through to what lies behind); the continue offer says why the level was lost
// and what a video gives back, and "No thanks" goes straight to the failure screen; a loss after
// the level's continue says the continue was used; and the results roll on under the
// interstitial they asked for.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "core/AceEvents.h"
#include "engine/Input.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TapGuard.h"
#include "gameplay/GameController.h"
#include "gameplay/Target.h"
#include "hud/INGameUI.h"
#include "hud/WatchVideoToContinueGame.h"

using namespace gr;

namespace {

class Interruptions : public grtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Screen::width = 1280;
    Screen::height = 720;
    AceButton::buttonDown.add(&commands, &grtest::EventLog::on);
  }
  void TearDown() override {
    AceButton::buttonDown.remove(&commands, &grtest::EventLog::on);
    HouseAds::setInstant(std::nullopt);
    GameTest::TearDown();
  }
  // The first Forest level, in play from the tap on its cue.
  void play() {
    Ace::GameRestart = true;
    GameController::tempTime = -1e9f;  // each level end of a test may have its interstitial
    ASSERT_TRUE(engine().loadSceneNow("ForestLevel1"));
    frames(2);
    tapToStart();
    ASSERT_TRUE(find("HUD/HUDPanel")->activeInHierarchy());
  }
  Vec2 centreOf(const std::string& path) {
    const Rect r = find(path)->GetComponent<RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // A tap at a point: down in one frame, up in the next.
  void tap(Vec2 at) {
    Input::pointerDown(at);
    frames(1);
    Input::pointerUp(at);
    frames(1);
  }
  std::string textOf(const std::string& path) { return find(path)->GetComponent<Text>()->text; }
  bool active(const std::string& path) { return find(path) && find(path)->activeInHierarchy(); }

  grtest::EventLog commands;
  const std::string offer = "HUD/FailPanel/Offer";
  const std::string watch = "HUD/FailPanel/Offer/Box/WatchVideo";
  const std::string failed = "HUD/FailPanel/Failed";
};

}  // namespace

TEST_F(Interruptions, AGuardedPanelSwallowsTapsForItsFirstMomentsThenTakesThem) {
  // A button behind a panel that has a button of its own in the same place.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Behind", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "AceButton", "canVibrate": false}]},
    {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                        {"type": "Image"}, {"type": "TapGuard"}], "children": [
      {"name": "Front", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "AceButton", "canVibrate": false}]}]}]}]})"));
  frames(1);
  const Vec2 middle(640, 360);
  tap(middle);
  EXPECT_EQ(commands.senders, std::vector<std::string>{"Behind"});
  find("Canvas/Panel")->SetActive(true);
  commands.senders.clear();
  // Taps within the first 0.4 s press neither button; the pause panel's guard counts real time.
  Time::timeScale = 0;
  tap(middle);
  seconds(0.3);
  tap(middle);
  EXPECT_TRUE(commands.senders.empty());
  EXPECT_TRUE(find("Canvas/Panel")->GetComponent<TapGuard>()->guarding());
  seconds(0.1);
  tap(middle);
  EXPECT_EQ(commands.senders, std::vector<std::string>{"Front"});
  // Shown again, it guards again.
  find("Canvas/Panel")->SetActive(false);
  find("Canvas/Panel")->SetActive(true);
  commands.senders.clear();
  tap(middle);
  EXPECT_TRUE(commands.senders.empty());
}

TEST_F(Interruptions, ALateTapOnTheOfferOrAnAdPressesNothingAndATimelyOneDoes) {
  HouseAds::setInstant(false);
  play();
  Ace::gameTime = 0.001f;
  frames(1);
  ASSERT_TRUE(active(offer));
  // The player was still tapping when the offer came up.
  tap(centreOf(watch));
  EXPECT_EQ(commands.count("WatchVideo"), 0u);
  EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
  seconds(0.4);
  tap(centreOf(watch));
  EXPECT_EQ(commands.count("WatchVideo"), 1u);
  ASSERT_NE(HouseAds::instance().overlay(), nullptr) << "the video for the continue";
  // A second tap on WATCH VIDEO lands on the video's screen, which takes it but does nothing;
  // nor does a quick tap on the video's close button.
  tap(centreOf(watch));
  EXPECT_EQ(commands.count("WatchVideo"), 1u);
  tap(centreOf("HouseVideo/Close"));
  EXPECT_EQ(HouseAds::record().videosClosedEarly, 0);
  EXPECT_NE(HouseAds::instance().overlay(), nullptr);
  seconds(0.4);
  tap(centreOf("HouseVideo/Close"));
  EXPECT_EQ(HouseAds::record().videosClosedEarly, 1);
  EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
  EXPECT_TRUE(active(offer)) << "back to the offer";
}

TEST_F(Interruptions, TheOfferSaysWhyAndWhatAVideoGivesBackAndNoThanksEndsItAtOnce) {
  HouseAds::setInstant(true);
  struct Case {
    const char* how;
    bool time, bullets;
    const char* reason;
    const char* reward;
    const char* message;
  };
  // The first level has 4 bottles: 40 s and 7 bullets; a continue gives 13 s and 2 bullets back.
  const Case cases[] = {{"time up", true, false, "TIME'S UP", "A video gives back 13 seconds", "Time Over"},
                        {"bullets out", false, true, "OUT OF BULLETS", "A video gives back 2 bullets", "No Bullets Left"},
                        {"both at once", true, true, "TIME'S UP", "A video gives back 13 s and 2 bullets", "Time Over"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    play();
    ASSERT_FLOAT_EQ(Ace::MaxGameTime, 40.0f);
    ASSERT_EQ(Ace::MaxBullets, 7);
    if (c.bullets) Ace::CurrentBullets = 0;
    if (c.time) {
      Ace::gameTime = 0.001f;
    } else {
      AceEvents::OnGameEnd.raise("", nullptr);  // as the last bullet ends
    }
    frames(1);
    ASSERT_TRUE(active(offer));
    EXPECT_EQ(textOf("HUD/FailPanel/Offer/Box/Reason"), c.reason);
    EXPECT_EQ(textOf("HUD/FailPanel/Offer/Box/Reward"), c.reward);
    const int shown = HouseAds::record().interstitialsShown;
    seconds(0.5);
    press("HUD/FailPanel/Offer/Box/NoThanks");
    frames(1);
    EXPECT_FALSE(active(offer));
    EXPECT_TRUE(active(failed));
    frames(1);
    EXPECT_EQ(textOf("HUD/FailPanel/Failed/Box/Message"), c.message);
    EXPECT_FALSE(active("HUD/FailPanel/Failed/Box/ContinueUsed"));
    EXPECT_EQ(HouseAds::record().interstitialsShown, shown + 1) << "the failure screen's own interstitial";
    EXPECT_EQ(HouseAds::record().videosShown, 0);
  }
}

TEST_F(Interruptions, ALossAfterTheContinueSaysTheContinueWasUsed) {
  HouseAds::setInstant(true);
  play();
  Ace::gameTime = 0.001f;
  frames(1);
  seconds(0.5);
  press(watch);
  frames(1);
  ASSERT_TRUE(active("HUD/HUDPanel"));
  Ace::gameTime = 0.001f;
  frames(3);
  EXPECT_TRUE(active(failed));
  EXPECT_TRUE(active("HUD/FailPanel/Failed/Box/ContinueUsed"));
  EXPECT_EQ(textOf("HUD/FailPanel/Failed/Box/ContinueUsed"), "You have used this level's continue");
}

TEST_F(Interruptions, TheResultsRollOnUnderTheirInterstitial) {
  HouseAds::setInstant(false);
  play();
  seconds(1.1);
  for (Target* t : Component::FindObjectsOfType<Target>()) t->OnDestroyed();
  for (int f = 0; f < 400 && !active("HUD/ResultsPanel"); ++f) frames(1);
  frames(1);
  ASSERT_NE(HouseAds::instance().overlay(), nullptr);
  EXPECT_EQ(Time::timeScale, 0);  // the game stands still under the ad
  seconds(6.2);                   // and the player looks at the ad all this while
  ASSERT_NE(HouseAds::instance().overlay(), nullptr);
  EXPECT_TRUE(active("HUD/ResultsPanel/Container/Box/Coins"));
  EXPECT_TRUE(active("HUD/ResultsPanel/Container/Box/Buttons"));
  // Closed, the results are all there, and the game clock runs again.
  HouseAds::instance().closeOverlay();
  frames(1);
  EXPECT_EQ(Time::timeScale, 1);
}
