// The level's HUD, its panels and the house ads laid out at the screen shapes a player may hold,
// from a wide 21:9 desktop to an upright phone: every text as it is drawn (its glyphs, measured
// with the renderer's fonts and placed in its rectangle by its alignment) fits its rectangle,
// stays on the screen and clear of every other text and of the banner; every button stays on the
// screen and clear of the banner too; and no button of a panel
// or an ad stands where a button of the screen just before it stood, so a late tap meant for the
// old one presses nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTest.h"
#include "UiLayoutChecks.h"
#include "core/GameSettings.h"
#include "core/ReplayWatch.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameController.h"
#include "gameplay/Target.h"
#include "gameplay/Tutorial.h"
#include "hud/GameEnd.h"
#include "hud/INGameUI.h"
#include "hud/WatchVideoToContinueGame.h"
#include "ui/AceButton.h"

using namespace gr;

namespace {

struct Shape {
  int w, h;
};

class PanelLayout : public grtest::GameTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Screen::width = GetParam().w;
    Screen::height = GetParam().h;
    HouseAds::setInstant(false);  // the ads drawn as the player sees them
  }
  void TearDown() override {
    HouseAds::setInstant(std::nullopt);
    GameTest::TearDown();
  }

  // Loads the first Forest level with the banner up, as after the main menu.
  void openLevel(bool instructions) {
    Ace::GameRestart = !instructions;
    GameController::tempTime = -90;  // every level end of the test may ask for its interstitial
    ASSERT_TRUE(engine().loadSceneNow("ForestLevel1"));
    AdService& ads = AdService::get();
    ads.init("panel layout");  // as the start-up scene does: a banner asked for before it is not built
    ads.loadBanner(BannerSize::Banner, BannerPosition::Top);
    ads.displayBanner();
    frames(2);
  }
  void startPlay() {
    auto* tutorial = Component::FindObjectOfType<Tutorial>();
    if (tutorial) tutorial->StartGame();
    frames(1);
    // The widest counters a level can show.
    Ace::CurrentBullets = Ace::missedShots = 33;
    Ace::TargetDestroyed = Ace::TotalTargets = 20;
    Ace::GameScore = 88888;
    Ace::gameTime = Ace::MaxGameTime = 188;
    Component::FindObjectOfType<INGameUI>()->UpdateUi();
    frames(1);
  }

  // While a full-screen ad covers the game only its texts and buttons are on screen.
  const GameObject* topmost() { return HouseAds::instance().overlay(); }
  void expectReadable(const std::string& state) {
    SCOPED_TRACE(state);
    // Under a full-screen ad the banner does not count; over the level it is always up.
    GameObject* banner = topmost() ? nullptr : HouseAds::instance().bannerStrip();
    Transform* strip = banner ? banner->transform().Find("Strip") : nullptr;
    if (!topmost()) {
      ASSERT_NE(strip, nullptr) << "the banner is up";
    }
    const Rect keepOut = strip ? strip->gameObject()->GetComponent<RectTransform>()->screenRect() : Rect{};
    grtest::expectReadable(grtest::drawnTexts(topmost()), strip ? &keepOut : nullptr, "HouseBanner");
    grtest::expectOnScreenAndClear(buttons(), strip ? &keepOut : nullptr, "HouseBanner");
  }
  using Button = grtest::TapTarget;
  // The banner's own button stays where it is across every screen: not one of the screen's.
  std::vector<Button> buttons() {
    std::vector<Button> out = grtest::tapTargets(topmost());
    std::erase_if(out, [](const Button& b) { return b.what.starts_with("HouseBanner/"); });
    return out;
  }
  void expectNoButtonWhereOneWas(const std::vector<Button>& before, const std::vector<Button>& now, const std::string& step) {
    SCOPED_TRACE(step);
    grtest::expectNoTargetWhereOneWas(before, now);
  }
  void closeAd() {
    seconds(2.1);  // the close button comes after 2 s
    HouseAds::instance().closeOverlay();
    frames(1);
    ASSERT_EQ(HouseAds::instance().overlay(), nullptr);
  }
};

}  // namespace

TEST_P(PanelLayout, TheInstructionsHudAndPausePanelReadAndKeepTheirButtonsApart) {
  openLevel(true);
  ASSERT_TRUE(find("Tutorial/Instructions")->activeInHierarchy());
  expectReadable("the how-to-play card");
  startPlay();
  expectReadable("the HUD with its widest counters");
  const auto hud = buttons();
  press("Pause");
  frames(2);
  expectReadable("the pause panel");
  const auto paused = buttons();
  expectNoButtonWhereOneWas(hud, paused, "from the HUD to the pause panel");
  press("Resume");
  frames(1);
  expectNoButtonWhereOneWas(paused, buttons(), "from the pause panel back to the HUD");
}

TEST_P(PanelLayout, ALossTheContinueOfferTheFailureScreenAndItsAdReadAndKeepTheirButtonsApart) {
  openLevel(false);
  startPlay();
  const auto hud = buttons();
  Ace::CurrentBullets = 0;
  Ace::gameTime = 0.001f;  // out of time and of bullets: the longest reward line
  frames(2);
  ASSERT_TRUE(find("HUD/FailPanel/Offer")->activeInHierarchy());
  expectReadable("the continue offer");
  const auto offer = buttons();
  expectNoButtonWhereOneWas(hud, offer, "from the HUD to the continue offer");

  // A video for the continue, closed early: back to the offer.
  press("WatchVideo");
  frames(1);
  ASSERT_NE(HouseAds::instance().overlay(), nullptr);
  expectReadable("the rewarded video");
  const auto video = buttons();
  expectNoButtonWhereOneWas(offer, video, "from the continue offer to the video");
  HouseAds::instance().closeOverlay();
  frames(1);
  expectNoButtonWhereOneWas(video, buttons(), "from the video back to the offer");

  press("NoThanks");
  frames(1);
  ASSERT_TRUE(find("HUD/FailPanel/Failed")->activeInHierarchy());
  ASSERT_NE(HouseAds::instance().overlay(), nullptr) << "the failure screen's interstitial";
  expectReadable("the interstitial over the failure screen");
  const auto ad = buttons();
  expectNoButtonWhereOneWas(offer, ad, "from the continue offer to the interstitial");
  seconds(2.1);
  expectNoButtonWhereOneWas(offer, buttons(), "the interstitial's close button");
  HouseAds::instance().closeOverlay();
  frames(30);  // the failure screen has faded in
  expectReadable("the failure screen");
  expectNoButtonWhereOneWas(offer, buttons(), "from the continue offer to the failure screen");
  expectNoButtonWhereOneWas(ad, buttons(), "from the interstitial to the failure screen");
}

TEST_P(PanelLayout, ASecondLossAfterAContinueSaysSoAndReads) {
  openLevel(false);
  startPlay();
  Ace::gameTime = 0.001f;
  frames(2);
  HouseAds::script("watched");
  press("WatchVideo");
  frames(1);
  const auto video = buttons();
  seconds(HouseAds::videoSeconds + 0.2);
  ASSERT_EQ(HouseAds::instance().overlay(), nullptr);
  ASSERT_TRUE(find("HUD/HUDPanel")->activeInHierarchy()) << "the continue resumed the level";
  expectNoButtonWhereOneWas(video, buttons(), "from the video back to the HUD");
  Ace::gameTime = 0.001f;
  frames(2);
  ASSERT_TRUE(find("HUD/FailPanel/Failed")->activeInHierarchy());
  if (HouseAds::instance().overlay()) closeAd();
  frames(30);
  ASSERT_TRUE(find("HUD/FailPanel/Failed/Box/ContinueUsed")->activeInHierarchy());
  expectReadable("the failure screen after the continue");
}

TEST_P(PanelLayout, TheResultsAndTheirInterstitialReadAndKeepTheirButtonsApart) {
  openLevel(false);
  startPlay();
  const auto hud = buttons();
  // A good win: 4 bottles, 3 bullets left, 20 s used, a high score: a four-figure pay.
  Ace::CurrentBullets = 3;
  seconds(1.1);
  for (Target* t : Component::FindObjectsOfType<Target>()) t->OnDestroyed();
  Ace::GameScore = 8800;
  Ace::gameTime = Ace::MaxGameTime - 20;
  seconds(3.2);  // the win's second, then the refresh that sees it
  ASSERT_TRUE(find("HUD/ResultsPanel")->activeInHierarchy());
  ASSERT_NE(HouseAds::instance().overlay(), nullptr) << "the results' interstitial";
  expectReadable("the interstitial over the results");
  const auto ad = buttons();
  expectNoButtonWhereOneWas(hud, ad, "from the HUD to the interstitial");
  closeAd();
  // The coins and their "+N", then everything.
  auto* results = Component::FindObjectOfType<GameEnd>(true);
  for (int i = 0; i < 600 && !find("HUD/ResultsPanel/Container/Box/Coins")->activeInHierarchy(); ++i) frames(1);
  frames(2);
  EXPECT_EQ(find("HUD/ResultsPanel/Container/Box/CoinsPunch")->GetComponent<Text>()->text, "+" + std::to_string(static_cast<int>(results->toReachCurrency)));
  expectReadable("the results paying the coins");
  seconds(2.5);
  ASSERT_TRUE(find("HUD/ResultsPanel/Container/Box/Buttons")->activeInHierarchy());
  ASSERT_TRUE(find("HUD/ResultsPanel/Container/Box/NewBest")->activeInHierarchy());
  // The badge says what it is for as long as it shows, and the win's stars stand over the rule
  // that gives them.
  Text* badge = find("HUD/ResultsPanel/Container/Box/NewBest/Label")->GetComponent<Text>();
  for (int k = 0; k < 6; ++k, seconds(0.25)) EXPECT_TRUE(badge->isActiveAndEnabled() && badge->text == "NEW BEST!") << k;
  ASSERT_GE(results->awardedStars, 1);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(find("HUD/ResultsPanel/Container/Box/Stars/Star" + std::to_string(k))->activeInHierarchy(), k <= results->awardedStars) << k;
    EXPECT_EQ(find("HUD/ResultsPanel/Container/Box/Stars/Slot" + std::to_string(k))->activeInHierarchy(), k > results->awardedStars) << k;
  }
  EXPECT_NE(find("HUD/ResultsPanel/Container/Box/StarRule")->GetComponent<Text>()->text.find("No miss: 3 stars"), std::string::npos);
  expectReadable("the whole results with a new best");
  expectNoButtonWhereOneWas(ad, buttons(), "from the interstitial to the results' buttons");
}

// Watching a kept run: the replay's tag, SKIP and EXIT over the HUD read and stand clear of its
// counters and buttons in either hand; the results then offer WATCH in their row of four, and a
// watched run's results say "REPLAY".
TEST_P(PanelLayout, AWatchedRunsTagAndButtonsAndTheResultsWithWatchReadAndKeepApart) {
  ReplayWatch::hasKeptRun = [](const std::string&) { return true; };
  struct Undo {
    ~Undo() { ReplayWatch::hasKeptRun = nullptr; }
  } undo;
  for (bool leftHanded : {false, true}) {
    SCOPED_TRACE(leftHanded ? "left-handed" : "right-handed");
    GameSettings::setLeftHanded(leftHanded);
    ReplayWatch::watching = ReplayWatch::playing = true;
    openLevel(false);
    ASSERT_NE(gr::Instantiate(gr::TemplateRef{"ReplayOverlay"}), nullptr);
    startPlay();
    ASSERT_TRUE(find("ReplayOverlay/Row")->activeInHierarchy());
    expectReadable("the replay over the HUD");
    const auto watching = buttons();
    for (const char* b : {"ReplayOverlay/Row/ReplaySkip", "ReplayOverlay/Row/ReplayExit"})
      EXPECT_TRUE(std::any_of(watching.begin(), watching.end(), [&](const Button& t) { return t.what == b; })) << b;
    // The recording is over: the row goes, and the results show as a replay's.
    ReplayWatch::playing = false;
    Ace::CurrentBullets = 3;
    seconds(1.1);
    for (Target* t : Component::FindObjectsOfType<Target>()) t->OnDestroyed();
    Ace::GameScore = 8800;
    Ace::gameTime = Ace::MaxGameTime - 20;
    seconds(3.2);
    EXPECT_FALSE(find("ReplayOverlay/Row")->activeInHierarchy());
    EXPECT_EQ(HouseAds::instance().overlay(), nullptr) << "a watched run asks for no interstitial";
    if (HouseAds::instance().overlay()) closeAd();
    seconds(6.5);
    ASSERT_TRUE(find("HUD/ResultsPanel/Container/Box/Buttons")->activeInHierarchy());
    EXPECT_TRUE(find("HUD/ResultsPanel/Container/Box/Buttons/WatchRun")->activeInHierarchy());
    EXPECT_EQ(find("HUD/ResultsPanel/Container/Box/Title")->GetComponent<Text>()->text, "REPLAY");
    expectReadable("the results of a watched run, with WATCH");
    ReplayWatch::watching = false;
  }
  GameSettings::setLeftHanded(false);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelLayout,
                         ::testing::Values(Shape{1280, 720}, Shape{640, 360}, Shape{1680, 720}, Shape{2400, 1080},
                                           Shape{960, 720}, Shape{1920, 1440}, Shape{900, 900}, Shape{720, 1280},
                                           Shape{405, 720}),
                         [](const auto& info) { return "Screen" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
