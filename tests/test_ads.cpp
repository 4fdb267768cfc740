// The ads: start-up with a secret key, interstitial pacing across level ends, the bridge's
// availability answer and its once-only completion for the requester that still shows its
// offer, and the house ads on screen (real-time overlays above the game, the banner across
// scenes).
#include <gtest/gtest.h>


#include "GameTest.h"
#include "GlHarness.h"
#include "ads/AdBridge.h"
#include "ads/AdServiceStartup.h"
#include "core/RewardedVideoRequester.h"
#include "core/AceEvents.h"
#include "engine/Settings.h"
#include "engine/ads/HouseAdCard.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameController.h"

using namespace gr;

// A screen that offers a video for whatever `offer` names (a gun, a level).
class VideoOffer : public Ace, public RewardedVideoRequester {
 public:
  std::string offer = "gun 3";
  int paid = 0;
  std::string rewardedVideoOffer() const override { return isActiveAndEnabled() ? offer : ""; }
  void rewardedVideoWatched() override { ++paid; }
};
GR_REGISTER(VideoOffer, [](TypeBuilder<VideoOffer>& t) {
  t.base<Ace>();
  GR_FIELDS(t, offer);
})

namespace {
const char* kLevel = R"({"objects": [{"name": "Ads", "components": [{"type": "AdServiceStartup"}]},
                                     {"name": "GameController", "components": [{"type": "GameController"}]}]})";
const char* kMenu = R"({"objects": [{"name": "Ads", "components": [{"type": "AdServiceStartup"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "Image"}, {"type": "AceButton", "canVibrate": false}]},
    {"name": "GunPanel", "components": [{"type": "VideoOffer"}]},
    {"name": "CoinsPanel", "components": [{"type": "VideoOffer", "offer": "coins"}]}]}]})";
}  // namespace

class Ads : public grtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Settings::reload();
  }
  void TearDown() override {
    GameTest::TearDown();
    Settings::reload();
  }
  VideoOffer* panel(const char* name) { return get<VideoOffer>(std::string("Canvas/") + name); }
  void menu() {
    ASSERT_TRUE(load(kMenu, "MainMenu"));
    frames(1);
  }
  const HouseAds::Record& shown() { return HouseAds::record(); }
};

TEST_F(Ads, StartsOnceWithTheKeyNeverLoggedInFull) {
  Settings::set("AdAppKey", "studio-key-77af90c2");
  AdService::get().loadInterstitial();  // before the start: kept for it
  EXPECT_FALSE(AdService::get().isInterstitialReady());
  menu();
  EXPECT_TRUE(AdService::get().started());
  EXPECT_EQ(AdServiceStartup::appKey, "studio-key-77af90c2");
  EXPECT_TRUE(AdService::get().isInterstitialReady());
  EXPECT_NE(AdBridge::serving(), nullptr);  // the start-up added the scene's bridge
  EXPECT_TRUE(Log::contains("Ad service: advertiser id "));
  EXPECT_TRUE(Log::contains("Ad service: started with the app key stud\u2026"));
  for (const auto& line : Log::lines()) EXPECT_EQ(line.text.find("77af90c2"), std::string::npos) << line.text;
  Log::clear();
  menu();  // a later scene: already started
  EXPECT_FALSE(Log::contains("Ad service: started"));

  HouseAds::resetForTests();
  Settings::set("AdAppKey", "");
  menu();
  EXPECT_FALSE(AdService::get().started());
  EXPECT_TRUE(Log::contains("no app key", LogLevel::Error));
  EXPECT_FALSE(AdService::get().isRewardedVideoAvailable());
}

TEST_F(Ads, InterstitialsArePacedAcrossLevelEnds) {
  // Level ends at 0 s, 60 s and 100 s; the first with the interstitial ready or not loaded.
  for (bool firstReady : {true, false}) {
    SCOPED_TRACE(firstReady ? "ready" : "not loaded at the first end");
    HouseAds::resetForTests();
    GameController::tempTime = -90;
    auto levelEnd = [&](double at) {
      while (Time::time < at) frames(1, 0.5f);
      ASSERT_TRUE(load(kLevel, "ForestLevel1"));
      frames(1);  // the level start loads its interstitial
      GameController::Static->ShowAds();
    };
    if (!firstReady) HouseAds::script("not ready");
    const double t0 = Time::time;
    levelEnd(t0);
    EXPECT_EQ(shown().interstitialsShown, firstReady ? 1 : 0);
    HouseAds::script("ready");
    levelEnd(t0 + 60);
    EXPECT_TRUE(AdService::get().isInterstitialReady());
    EXPECT_EQ(shown().interstitialsShown, firstReady ? 1 : 0);  // within 90 s of the first end
    AceEvents::showAdd.raise("ResultsPanel");  // the bridge keeps the same pace
    EXPECT_EQ(shown().interstitialsShown, firstReady ? 1 : 0);
    levelEnd(t0 + 100);
    EXPECT_EQ(shown().interstitialsShown, firstReady ? 2 : 1);
  }
}

TEST_F(Ads, AvailabilityIsAnsweredInsideTheQuestion) {
  VideoOffer* gun = nullptr;
  EXPECT_NO_FATAL_FAILURE(menu());
  gun = panel("GunPanel");
  EXPECT_TRUE(gun->IsVideoAdAvailable());
  HouseAds::script("not ready");
  EXPECT_FALSE(gun->IsVideoAdAvailable());
  HouseAds::script("ready");
  EXPECT_TRUE(gun->IsVideoAdAvailable());
  // With no bridge the question goes unanswered and the flag stays as it was.
  AdBridge::serving()->setEnabled(false);
  gun->setIsVideoAdAvailable(false);
  EXPECT_FALSE(gun->IsVideoAdAvailable());
}

TEST_F(Ads, AWatchedVideoPaysItsRequesterOnce) {
  menu();
  VideoOffer* gun = panel("GunPanel");
  VideoOffer* coins = panel("CoinsPanel");
  gun->ShowVideoReWard();
  EXPECT_EQ(gun->paid, 1);
  EXPECT_EQ(coins->paid, 0);
  coins->ShowVideoReWard();
  EXPECT_EQ(coins->paid, 1);
  for (const char* how : {"closed early", "not ready", "show fails"}) {
    SCOPED_TRACE(how);
    HouseAds::script(how);
    gun->ShowVideoReWard();
    EXPECT_EQ(gun->paid, 1);
    HouseAds::script({"ready", "watched"});
  }
  AceEvents::showVideo.raise("Nobody");  // no such screen: no video
  AceEvents::showVideo.raise();          // no continue offer in this scene
  EXPECT_EQ(shown().videosRewarded, 2);
  EXPECT_EQ(gun->paid + coins->paid, 2);
}

TEST_F(Ads, OnScreenTheRewardNeedsTheSameOfferAtTheEnd) {
  HouseAds::setInstant(false);
  menu();
  VideoOffer* gun = panel("GunPanel");
  VideoOffer* coins = panel("CoinsPanel");
  struct Case {
    const char* what;
    std::function<void()> during;
    int paid;
  } cases[] = {
      {"watched to the end", [] {}, 1},
      {"the panel moved on to another gun", [&] { gun->offer = "gun 4"; }, 0},
      {"the panel was closed", [&] { gun->setEnabled(false); }, 0},
      {"another screen asked meanwhile", [&] { coins->ShowVideoReWard(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gun->offer = "gun 3";
    gun->setEnabled(true);
    gun->paid = coins->paid = 0;
    gun->ShowVideoReWard();
    ASSERT_NE(HouseAds::instance().overlay(), nullptr);
    seconds(2);
    c.during();
    seconds(3.1);
    EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
    EXPECT_EQ(gun->paid, c.paid);
    EXPECT_EQ(coins->paid, 0);
  }
  // Closed early with its close button: nothing, and the game's clock runs again.
  gun->paid = 0;
  gun->ShowVideoReWard();
  seconds(1);
  EventSystem::click(find("HouseVideo/Close"));
  frames(1);
  EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
  EXPECT_EQ(gun->paid, 0);
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(Ads, TheHouseCardRunsOnRealTimeAboveTheGame) {
  HouseAds::setInstant(false);
  menu();
  std::vector<std::string> heard;
  AdService& ads = AdService::get();
  ads.InterstitialAdOpenedEvent.add(nullptr, [&] { heard.push_back("opened"); });
  ads.InterstitialAdShowSucceededEvent.add(nullptr, [&] { heard.push_back("shown"); });
  ads.InterstitialAdClickedEvent.add(nullptr, [&] { heard.push_back("clicked"); });
  ads.InterstitialAdClosedEvent.add(nullptr, [&] { heard.push_back("closed"); });
  const Vec2 aside = Input::fromFraction({0.1f, 0.5f});
  EXPECT_EQ(EventSystem::pressTarget(aside), find("Canvas/Play"));
  ads.loadInterstitial();
  ads.showInterstitial();
  GameObject* card = HouseAds::instance().overlay();
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->GetComponent<Canvas>()->sortingOrder, 1000);
  EXPECT_EQ(Time::timeScale, 0);  // the game stands still under the ad
  // A tap meant for the game's full-screen button lands on the card.
  EXPECT_EQ(EventSystem::pressTarget(aside), nullptr);
  const double gameClock = Time::time;
  seconds(1.9);
  EXPECT_FALSE(find("HouseAd/Close")->activeSelf());
  HouseAds::instance().closeOverlay();  // not closable yet
  EXPECT_NE(HouseAds::instance().overlay(), nullptr);
  EventSystem::click(find("HouseAd/Card/MoreGames"));
  seconds(0.2);
  EXPECT_TRUE(find("HouseAd/Close")->activeSelf());
  EXPECT_EQ(Time::time, gameClock);
  EventSystem::click(find("HouseAd/Close"));
  frames(1);
  EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "shown", "clicked", "closed"}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], Settings::get("DeveloperPageUrl"));
  ads.InterstitialAdOpenedEvent.clear();
  ads.InterstitialAdShowSucceededEvent.clear();
  ads.InterstitialAdClickedEvent.clear();
  ads.InterstitialAdClosedEvent.clear();
}

TEST_F(Ads, TheVideoCountsDownAndHoldsWhileTheProgramIsPaused) {
  HouseAds::setInstant(false);
  menu();
  panel("GunPanel")->ShowVideoReWard();
  EXPECT_EQ(find("HouseVideo/Countdown")->GetComponent<Text>()->text, "5");
  seconds(2.5);
  EXPECT_EQ(find("HouseVideo/Countdown")->GetComponent<Text>()->text, "3");
  AppPause::set(true);  // reaches the service through the start-up component
  seconds(10);
  EXPECT_NEAR(HouseAds::instance().overlaySeconds(), 2.5f, 0.02f);
  AppPause::set(false);
  seconds(2.6);
  EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
  EXPECT_EQ(panel("GunPanel")->paid, 1);
}

TEST_F(Ads, TheBannerStaysAtTheTopAcrossScenes) {
  HouseAds::setInstant(false);
  menu();
  AdService& ads = AdService::get();
  ads.loadBanner(BannerSize::Banner, BannerPosition::Top);
  ads.displayBanner();
  GameObject* strip = HouseAds::instance().bannerStrip();
  ASSERT_NE(strip, nullptr);
  const Rect r = find("HouseBanner/Strip")->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.y + r.height, static_cast<float>(Screen::height), 1.0f);
  menu();  // a new scene: its bridge puts the banner back
  frames(1);
  EXPECT_NE(find("HouseBanner"), nullptr);
  ads.hideBanner();
  frames(1);
  EXPECT_EQ(find("HouseBanner"), nullptr);
}

// The looks come from the game's cards; a kind the game gave no card still opens, pays as
// scripted and closes, at once, and the log names the missing card.
TEST_F(Ads, AnAdWithoutItsCardOpensAndClosesAtOnce) {
  HouseAds::setInstant(false);
  menu();
  struct PutBack {  // the game's card again, whatever happens below
    HouseAdCard::Build card = *HouseAdCard::find(HouseAdCardKind::Video);
    ~PutBack() { HouseAdCard::define(HouseAdCardKind::Video, card); }
  } putBack;
  HouseAdCard::define(HouseAdCardKind::Video, nullptr);
  EXPECT_EQ(HouseAdCard::find(HouseAdCardKind::Video), nullptr);
  panel("GunPanel")->ShowVideoReWard();
  EXPECT_EQ(HouseAds::instance().overlay(), nullptr);
  EXPECT_EQ(find("HouseVideo"), nullptr);
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(panel("GunPanel")->paid, 1);
  EXPECT_TRUE(Log::contains("Ad service: no card for the rewarded video ad", LogLevel::Error));
  HouseAdCard::define(HouseAdCardKind::Video, putBack.card);
  panel("GunPanel")->ShowVideoReWard();
  EXPECT_NE(find("HouseVideo/Countdown"), nullptr);
}

// The house card as the player sees it: drawn over the whole screen, with its close button
// appearing after 2 s. Needs an OpenGL 3.3 context (a display, Xvfb or the offscreen driver).
class HouseAdPixels : public Ads {
 protected:
  static constexpr int kW = 320, kH = 240;
  static constexpr int kTol = 6;  // the card's colours, blended and filtered
  void SetUp() override {
    Ads::SetUp();
    if (!gl.open(kW, kH, "house ads test")) GTEST_SKIP() << gl.why();
    Screen::width = kW, Screen::height = kH;  // a fresh game puts them back
  }
  // Draws the running scene and returns the pixel at (x, y) from the lower-left corner.
  grtest::Rgb pixelAfterDraw(int x, int y) {
    const grtest::Pixels frame = gl.drawScene(*scene());
    EXPECT_TRUE(frame.ok());
    if (frame.width != kW || frame.height != kH) return {-1, -1, -1};
    return frame.fromBottom(x, y);
  }
  grtest::GlHarness gl;
};

TEST_F(HouseAdPixels, TheCardCoversTheScreenAndItsCloseButtonComesAfterTwoSeconds) {
  HouseAds::setInstant(false);
  menu();
  // The menu's full-screen button is plain white before the ad.
  EXPECT_TRUE(grtest::isRgb(pixelAfterDraw(5, 5), {255, 255, 255}, 2));
  AdService::get().loadInterstitial();
  AdService::get().showInterstitial();
  frames(1);
  // The card's square of 720 x 720 units fits the short side: a third of a pixel each on 320 x
  // 240, the canvas 960 units wide; the close button's middle stands 60 and 180 units in from
  // the upper right corner.
  const grtest::Rgb ink{20, 25, 33}, card{28, 102, 128}, closeGrey{51, 51, 56};  // ink: 97 % over white
  EXPECT_TRUE(grtest::isRgb(pixelAfterDraw(5, 5), ink, kTol)) << "the backdrop over the menu";
  EXPECT_TRUE(grtest::isRgb(pixelAfterDraw(255, 123), card, kTol)) << "the card, right of its bottles";
  EXPECT_TRUE(grtest::isRgb(pixelAfterDraw(300, 188), ink, kTol)) << "no close button yet";
  seconds(2.1);
  EXPECT_TRUE(grtest::isRgb(pixelAfterDraw(300, 188), closeGrey, kTol)) << "the close button, above its X";
}
