// The main menu's panels laid out at 16:9, 4:3, 21:9 and upright 9:16 (and a small upright
// phone): each panel shown alone under the top bar, its texts as drawn fit their rectangles, stay
// on the screen and clear of one another and of the banner, and so do its buttons; and a video asked for from the menu
// puts its close button where no button of the menu is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameTest.h"
#include "UiLayoutChecks.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"

using namespace gr;

namespace {

struct Shape {
  int w, h;
};

const char* const kPanels[] = {"MainMenuPanel", "PlayerSelectionPanel", "LevelSelectionPanel", "ControllerSelectionPanel",
                               "CreditPanel", "ExitPanel", "FreeCoinsPanel", "LoadingPanel", "StorePanel", "PurchacePopUp",
                               "InsufficientFundPopUp", "StoreInsufficientPopUp", "RateUsPopUp", "SharePopUp", "RewardPopUp"};

class MenuLayout : public grtest::GameTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void TearDown() override {
    HouseAds::setInstant(std::nullopt);
    GameTest::TearDown();
  }
};

}  // namespace

TEST_P(MenuLayout, EveryPanelReadsUnderTheTopBarAndTheBanner) {
  Screen::width = GetParam().w;
  Screen::height = GetParam().h;
  HouseAds::setInstant(false);
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  AdService::get().init("menu layout");  // as the start-up scene does
  AdService::get().loadBanner(BannerSize::Banner, BannerPosition::Top);
  AdService::get().displayBanner();
  seconds(1.5);
  GameObject* banner = HouseAds::instance().bannerStrip();
  Transform* strip = banner ? banner->transform().Find("Strip") : nullptr;
  ASSERT_NE(strip, nullptr);
  const Rect keepOut = strip->gameObject()->GetComponent<RectTransform>()->screenRect();
  for (const char* name : kPanels) {
    SCOPED_TRACE(name);
    for (const char* other : kPanels) find(std::string("Canvas/") + other)->SetActive(false);
    find(std::string("Canvas/") + name)->SetActive(true);
    seconds(1.0);  // slid in
    std::vector<grtest::DrawnText> texts = grtest::drawnTexts(find(std::string("Canvas/") + name));
    for (const auto& t : grtest::drawnTexts(find("Canvas/TopBar"))) texts.push_back(t);
    grtest::expectReadable(texts, &keepOut, "HouseBanner");
    std::vector<grtest::TapTarget> targets = grtest::tapTargets(find(std::string("Canvas/") + name));
    for (const auto& t : grtest::tapTargets(find("Canvas/TopBar"))) targets.push_back(t);
    grtest::expectOnScreenAndClear(targets, &keepOut, "HouseBanner");
  }
}

// A video asked for from the menu (free coins here) puts no button where one of the menu's was.
TEST_P(MenuLayout, TheMenusVideoPutsNoButtonWhereOneOfTheMenusWas) {
  Screen::width = GetParam().w;
  Screen::height = GetParam().h;
  HouseAds::setInstant(false);
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  AdService::get().init("menu layout");
  for (const char* other : kPanels) find(std::string("Canvas/") + other)->SetActive(false);
  find("Canvas/FreeCoinsPanel")->SetActive(true);
  seconds(1.0);
  const auto menu = grtest::tapTargets(find("Canvas"));
  AdService::get().loadRewardedVideo();
  AdService::get().showRewardedVideo();
  frames(1);
  ASSERT_NE(HouseAds::instance().overlay(), nullptr);
  grtest::expectNoTargetWhereOneWas(menu, grtest::tapTargets(HouseAds::instance().overlay()));
  grtest::expectReadable(grtest::drawnTexts(HouseAds::instance().overlay()));
}

// Every gun's name on one line in its plate, drawn smaller where it is long ("DOUBLEBARREL" on
// an upright phone); and the settings panel reads over the menu.
TEST_P(MenuLayout, EveryGunsNameStandsOnOneLineAndTheSettingsRead) {
  Screen::width = GetParam().w;
  Screen::height = GetParam().h;
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  seconds(1);
  press("Canvas/MainMenuPanel/Play");
  seconds(1);
  const std::string info = "Canvas/PlayerSelectionPanel/Info/";
  for (int i = 0; find(info + "Name" + std::to_string(i)); ++i) {
    GameObject* name = find(info + "Name" + std::to_string(i));
    for (int k = 0; find(info + "Name" + std::to_string(k)); ++k) find(info + "Name" + std::to_string(k))->SetActive(k == i);
    frames(1);
    const auto* t = name->GetComponent<Text>();
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(t->text);
    const Rect r = name->GetComponent<RectTransform>()->screenRect();
    const Vec2 drawn = TextMetrics::drawnSize(*t);
    const float oneLine = TextMetrics::measure("X", static_cast<int>(std::lround(r.height)), t->bold).y;
    EXPECT_LE(drawn.x, r.width + 0.5f);
    EXPECT_LE(drawn.y, oneLine) << "wrapped onto a second line";
  }
  press("Canvas/TopBar/OpenSettings");
  seconds(0.5);
  grtest::expectReadable(grtest::drawnTexts(find("SettingsCanvas/Settings/Panel")));
  grtest::expectOnScreenAndClear(grtest::tapTargets(find("SettingsCanvas/Settings/Panel")));
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayout,
                         ::testing::Values(Shape{1280, 720}, Shape{960, 720}, Shape{1680, 720}, Shape{720, 1280}, Shape{405, 720}),
                         [](const auto& info) { return "Screen" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
