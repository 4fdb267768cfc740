// The road of scenes and the main menu, played on the game's own scenes: the splash bar, the
// privacy notice on first and later runs, the menu's commands and the back action by state,
// the exit prompt, the loading step, the banner and the developer restart key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/StaticResets.h"
#include "GameTest.h"
#include "UiLayoutChecks.h"
#include "core/DevKeys.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/Loading.h"
#include "menus/MainMenu.h"
#include "menus/PlayerSelectionMenu.h"
#include "menus/SplashScreen.h"
#include "ui/AceTweener.h"

using namespace gr;

namespace {

// Writes down every group name that PlayMenuTween is raised with.
struct GroupLog {
  std::vector<std::string> raised;
  void on(const Variant& s, const EventArgs*) { raised.push_back(s.toString()); }
};

// Plays the game's own menu scene through key and button presses, while GroupLog listens to the
// tween event. A test calls openMenu() first, then drives the menu with step() and reads the
// result from shown(), the menu state and the raised groups.
class MenuFlow : public grtest::GameTest {
 protected:
  void TearDown() override {
    // The event keeps a pointer to a member of this fixture, so it has to go before the fixture
    // does. Tests that already unsubscribed in a loop come through here too, and then there is
    // nothing left to remove.
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
    grtest::GameTest::TearDown();
  }
  void openMenu() {
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1);
    // Subscribed after the opening second, so groups raised while the menu slides in don't count
    // in a script's list.
    AceEvents::PlayMenuTween.add(&groups, &GroupLog::on);
  }
  // The menu goes back on the release, not on the press, so the key gets one frame held and one
  // frame released.
  void backKey() {
    Input::keyDown("escape");
    frames(1);
    Input::keyUp("escape");
    frames(1);
  }
  // A step of a script: a key ("escape"), or a button press by object name.
  void step(const std::string& s) {
    // "escape" is the one word with a special meaning; anything else is taken as the name or path
    // of a button.
    if (s == "escape")
      backKey();
    else
      press(s);
    seconds(0.6);  // the slides end and the repeat guard has passed
  }
  // Where the main menu panel rests: on screen or slid away.
  bool menuShown() { return get<RectTransform>("Canvas/MainMenuPanel")->anchoredPosition.x == 0; }
  // A panel that has slid away can remain active, so its resting position is checked as well. A
  // missing panel counts as not shown.
  bool shown(const std::string& panel) {
    GameObject* g = find("Canvas/" + panel);
    return g && g->activeInHierarchy() && g->GetComponent<RectTransform>()->anchoredPosition == Vec2(0, 0);
  }
  GroupLog groups;
};

// One script of presses with the state it must leave behind. The names in steps go to step() one
// after another.
struct BackCase {
  const char* what;
  std::vector<std::string> steps;
  MenuStates state;
  std::vector<std::string> groups;  // raised by the whole script, in order
  bool menuShownAtEnd;
};

}  // namespace

TEST_F(MenuFlow, TheBackActionUndoesEachPanelByTheMenuState) {
  // A panel's first opening activates it without raising its group. So in Credit, CreditsBack,
  // Credit the first press raises MainMenu alone and the next two raise MainMenu and CreditMenu
  // each, five names in all.
  const std::vector<BackCase> cases = {
      {"back on the bare menu opens the exit prompt, a second back closes it", {"escape", "escape"}, MenuStates::mainMenu,
       {"MainMenu", "MainMenu", "ExitMenu"}, true},
      {"the first Credit activates the panel; back closes it", {"Credit", "escape"}, MenuStates::mainMenu,
       {"MainMenu", "MainMenu", "CreditMenu"}, true},
      {"the second Credit raises the group", {"Credit", "CreditsBack", "Credit"}, MenuStates::CreditMenu,
       {"MainMenu", "MainMenu", "CreditMenu", "MainMenu", "CreditMenu"}, false},
      {"No closes the exit prompt, a further back brings it back", {"Exit", "No", "escape"}, MenuStates::Exit,
       {"MainMenu", "MainMenu", "ExitMenu", "MainMenu", "ExitMenu"}, false},
      {"free coins from the menu go back to the menu", {"FreeCoins", "WatchVideoBack"}, MenuStates::mainMenu,
       {"MainMenu", "MainMenu", "FreeCurrency"}, true},
      {"the store goes back to the menu", {"Store", "StoreBack"}, MenuStates::mainMenu,
       {"MainMenu", "MainMenu", "Store"}, true},
      {"the gun selection goes back to the menu", {"Play", "PlayerSelectionBack"}, MenuStates::mainMenu,
       {"MainMenu", "MainMenu", "PlayerSelection"}, true},
      {"the level selection goes back to the guns, then to the menu", {"Play", "Select", "LevelSelectionBack", "escape"},
       MenuStates::mainMenu,
       {"MainMenu", "PlayerSelection", "TotalCurrency", "PlayerSelection", "LevelSelection", "MainMenu", "PlayerSelection"},
       true},
      {"the control panel goes back to the levels by the back key and by its own button",
       {"Play", "Select", "ForestLevel1", "escape", "ForestLevel1", "ControlSelectionBack"}, MenuStates::LevelSelection,
       {"MainMenu", "PlayerSelection", "LevelSelection", "ControllerSelection", "LevelSelection", "ControllerSelection",
        "LevelSelection", "ControllerSelection", "LevelSelection"},
       false},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test, so static state such as the current menu is put back before the
    // scene is loaded again.
    gr::StaticResets::resetAll();
    openMenu();
    for (const std::string& s : c.steps) step(s);
    EXPECT_EQ(Menus::currentMenu, c.state);
    EXPECT_EQ(groups.raised, c.groups);
    EXPECT_EQ(menuShown(), c.menuShownAtEnd);
    // The log object lives through all the cases, and its names would otherwise run into the next
    // script's.
    groups.raised.clear();
    // openMenu() subscribes again for each case, so each subscription is paired with one removal
    // here.
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

namespace {

// The screens of the menu scene, each with a button that only it shows.
struct MenuScreen {
  // Both paths are relative to Canvas. The button is the one whose position proves that the panel
  // can be used.
  const char* panel;
  const char* button;
};
// The level selection stands ahead of its VideoUnlock child, and screenShown() relies on that
// order when both are at rest.
const MenuScreen kScreens[] = {
    {"MainMenuPanel", "MainMenuPanel/Play"},
    {"PlayerSelectionPanel", "PlayerSelectionPanel/PlayerSelectionBack"},
    {"LevelSelectionPanel", "LevelSelectionPanel/Box/LevelSelectionBack"},
    {"LevelSelectionPanel/VideoUnlock", "LevelSelectionPanel/VideoUnlock/Box/backToLevelSelection"},
    {"ControllerSelectionPanel", "ControllerSelectionPanel/Box/ControlSelectionBack"},
    {"CreditPanel", "CreditPanel/Box/CreditsBack"},
    {"ExitPanel", "ExitPanel/Box/No"},
    {"FreeCoinsPanel", "FreeCoinsPanel/Box/WatchVideoBack"},
    {"StorePanel", "StorePanel/Box/StoreBack"},
};

// The parameter is the screen's width and height, so the same walk is played on a wide and on an
// upright screen.
class BackWalk : public MenuFlow, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // The one screen at rest on the display: its panel slid home and its own button on screen and
  // taking taps. The star levels lie over the level selection and count as the screen on show.
  std::string screenShown() {
    std::vector<std::string> shownNow;
    for (const MenuScreen& s : kScreens) {
      GameObject* g = find(std::string("Canvas/") + s.panel);
      if (!g || !g->activeInHierarchy() || g->GetComponent<RectTransform>()->anchoredPosition != Vec2(0, 0)) continue;
      const Rect r = get<RectTransform>(std::string("Canvas/") + s.button)->screenRect();
      // The whole rectangle has to fit; a button touching the edge still counts as on screen.
      const bool onScreen = r.x >= 0 && r.y >= 0 && r.x + r.width <= Screen::width && r.y + r.height <= Screen::height;
      EXPECT_TRUE(onScreen) << s.button << " lies off the screen: " << grtest::str(r);
      shownNow.push_back(s.panel);
    }
    // With the star levels open the level selection is still at rest beneath them. The lower one
    // is dropped so that the answer is a single name.
    if (shownNow.size() == 2 && shownNow[0] == "LevelSelectionPanel" && shownNow[1] == "LevelSelectionPanel/VideoUnlock")
      shownNow.erase(shownNow.begin());
    std::string all;
    // Two screens at rest by mistake come out joined, such as "CreditPanel + StorePanel", which
    // matches no expected name and shows in the failure which ones overlapped. With none at rest
    // the result is empty.
    for (const std::string& s : shownNow) all += (all.empty() ? "" : " + ") + s;
    return all;
  }
};

struct WalkStep {
  std::string screen;
  MenuStates state;
};

}  // namespace

// From the deepest screen of each branch the back key alone walks back one screen a press, to
// the exit prompt and, as its "No", to the main menu again.
TEST_P(BackWalk, TheBackKeyAloneWalksFromTheDeepestScreenToTheExitPrompt) {
  // Set before the scene is loaded, so the menu is laid out for this shape from its first frame.
  Screen::width = GetParam().first;
  Screen::height = GetParam().second;
  struct Branch {
    const char* what;
    std::vector<std::string> into;
    std::vector<WalkStep> back;  // after each back key
  };
  // The stops that the branches have in common, each with the panel on show and the state that
  // belongs to it.
  const WalkStep guns{"PlayerSelectionPanel", MenuStates::PlaySelections}, menu{"MainMenuPanel", MenuStates::mainMenu},
      levels{"LevelSelectionPanel", MenuStates::LevelSelection}, prompt{"ExitPanel", MenuStates::Exit};
  // The first branch goes deepest: levels, guns, menu, prompt, then menu and prompt again, which
  // also shows that the prompt can be opened a second time.
  const std::vector<Branch> branches = {
      {"from the control-mode panel", {"Play", "Select", "ForestLevel1"}, {levels, guns, menu, prompt, menu, prompt}},
      {"from the star levels", {"Play", "Select", "StarLevels"}, {levels, guns, menu, prompt, menu}},
      {"from the credits", {"Credit"}, {menu, prompt, menu}},
      {"from the store", {"Store"}, {menu, prompt, menu}},
      {"from the free coins", {"FreeCoins"}, {menu, prompt, menu}},
  };
  for (const Branch& b : branches) {
    SCOPED_TRACE(b.what);
    gr::StaticResets::resetAll();
    openMenu();
    for (const std::string& s : b.into) step(s);
    // Numbers the presses for the failure message, since the same screen can appear twice in a
    // walk.
    int n = 0;
    for (const WalkStep& w : b.back) {
      SCOPED_TRACE("back key " + std::to_string(++n));
      step("escape");
      EXPECT_EQ(screenShown(), w.screen);
      EXPECT_EQ(Menus::currentMenu, w.state);
      EXPECT_EQ(find("Canvas/TopBar/Coins")->activeSelf(), w.state != MenuStates::Exit) << "the coins show but under the prompt";
      EXPECT_EQ(find("GunStage")->activeSelf(), w.state == MenuStates::PlaySelections) << "the gun stage goes with the guns";
    }
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BackWalk, ::testing::Values(std::pair{1280, 720}, std::pair{720, 1280}),
                         [](const auto& i) { return std::to_string(i.param.first) + "x" + std::to_string(i.param.second); });

TEST_F(MenuFlow, OnlyAReleaseOfTheBackKeyGoesBackAndTheStageFollowsTheGuns) {
  openMenu();
  Input::keyDown("escape");
  // Several frames with the key down make sure that holding it neither goes back nor repeats.
  frames(3);
  EXPECT_TRUE(groups.raised.empty()) << "a key held down is not yet a back";
  Input::keyUp("escape");
  frames(1);
  // The prompt's first opening raises just the group of the main menu, which slides away; the exit
  // panel itself is activated.
  EXPECT_EQ(groups.raised, std::vector<std::string>{"MainMenu"});
  // The key was sent directly rather than through step(), so the wait for slides and the repeat
  // guard has to be made here.
  seconds(0.6);
  // This second back closes the prompt, leaving the bare menu from which Play can be pressed.
  step("escape");
  step("Play");
  EXPECT_TRUE(find("GunStage")->activeSelf()) << "the gun stage shows with the gun selection";
  EXPECT_TRUE(shown("PlayerSelectionPanel"));
  step("Select");
  EXPECT_FALSE(find("GunStage")->activeSelf());
  EXPECT_TRUE(shown("LevelSelectionPanel"));
  step("escape");
  EXPECT_TRUE(find("GunStage")->activeSelf());
  EXPECT_TRUE(shown("PlayerSelectionPanel"));
  EXPECT_FALSE(shown("LevelSelectionPanel"));
}

TEST_F(MenuFlow, FreeCoinsOpenedFromTheGunSelectionGoBackThereWithTheSameGun) {
  const std::string guns = "Canvas/PlayerSelectionPanel";
  // By the panel's FREE COINS button, and by GET COINS on the not-enough-coins popup.
  for (const std::vector<std::string>& into : {std::vector<std::string>{"FreeCoin"}, std::vector<std::string>{"Select", "GetCoins"}}) {
    SCOPED_TRACE(into.back());
    gr::StaticResets::resetAll();
    openMenu();
    step("Play");
    // Picks a gun other than the first one, so that coming back to a reset selection would be
    // noticed.
    press(guns + "/Thumb3");
    // On the second route Select meets a gun that the player can't afford and brings up the popup,
    // whose GetCoins button leads to the same free coins panel.
    for (const std::string& s : into) step(s);
    EXPECT_TRUE(shown("FreeCoinsPanel"));
    EXPECT_FALSE(shown("PlayerSelectionPanel"));
    // The popup must close on the way, or it would lie over the free coins.
    EXPECT_FALSE(shown("InsufficientFundPopUp"));
    EXPECT_FALSE(find("GunStage")->activeSelf()) << "no gun turns behind the free coins";
    EXPECT_EQ(Menus::currentMenu, MenuStates::FreeCoinsScene);
    step("escape");
    EXPECT_TRUE(shown("PlayerSelectionPanel"));
    EXPECT_FALSE(shown("FreeCoinsPanel"));
    EXPECT_TRUE(find("GunStage")->activeSelf());
    // Both the selection's index and the model on the turntable are checked, since either could
    // fall back to the first gun without the other.
    EXPECT_EQ(PlayerSelectionMenu::instance->playerIndex, 3) << "the same gun on display";
    EXPECT_TRUE(find("GunStage/Turntable/Gun3")->activeSelf());
    EXPECT_EQ(Menus::currentMenu, MenuStates::PlaySelections);
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

// Before the feed has come the studio's square says NEW GAMES SOON and has no link: a tap says
// that nothing opened, and pays nothing.
TEST_F(MenuFlow, ALinkThatCouldNotOpenSaysSoInsteadOfSilence) {
  // A known starting sum, so that an unwanted reward for the tap would show as a change from 40.
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 40);
  openMenu();
  EXPECT_FALSE(find("Canvas/Notice/Plate")->activeSelf());
  step("downloadOtherGame");
  EXPECT_TRUE(find("Canvas/Notice/Plate")->activeSelf());
  EXPECT_EQ(get<Text>("Canvas/Notice/Plate/Label")->text, "Couldn't open the browser");
  // The harness collects the links that were opened; a square with no link must add none.
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency, 0), 40);
  // With the 0.6 s already spent in step(), the notice has had about 2.6 s to disappear.
  seconds(2);
  EXPECT_FALSE(find("Canvas/Notice/Plate")->activeSelf());
}

TEST_F(MenuFlow, YesInTheExitPromptQuitsAndTheCoinCounterHidesOnlyWithThePrompt) {
  openMenu();
  EXPECT_TRUE(find("Canvas/TopBar/Coins")->activeSelf());
  step("Exit");
  EXPECT_TRUE(shown("ExitPanel"));
  EXPECT_FALSE(find("Canvas/TopBar/Coins")->activeSelf());
  step("No");
  EXPECT_TRUE(find("Canvas/TopBar/Coins")->activeSelf()) << "No shows the coins again";
  step("Exit");
  EXPECT_FALSE(find("Canvas/TopBar/Coins")->activeSelf()) << "and the prompt hides them again";
  // Opening and closing the prompt twice over must not ask to quit; that is left to Yes.
  EXPECT_FALSE(engine().quitRequested());
  step("Yes");
  EXPECT_TRUE(engine().quitRequested());
}

namespace {
// Stands in for the popup component: notes the commands passed to it.
class PromoSpy : public ExternalPromoHandling {
 public:
  // Static, so the test can read it without holding the component. It outlives the scene, and the
  // test has to empty it itself.
  static inline std::vector<std::string> commands;
  // The base action isn't called, so no popup opens and the command is merely written down.
  void OnClickComplete(const std::string& c) override { commands.push_back(c); }
};
}  // namespace
// Registering the base lets the scene text set inherited fields, such as gunSelection and
// Camera2d, on the spy.
GR_REGISTER(PromoSpy, [](TypeBuilder<PromoSpy>& t) { t.base<ExternalPromoHandling>(); })

TEST_F(MenuFlow, TheRatePromptIsAskedForOnTheThirdAndFifthOpeningUntilThePlayerShared) {
  // A scene with just the parts involved, so the spy can take the popup's place. The menu's
  // GunSelection and the promotion's gunSelection name different objects, which shows later which
  // of the two was opened.
  const std::string j = R"({"objects": [
    {"name": "Promo", "components": [{"type": "PromoSpy", "gunSelection": "Other", "Camera2d": "Cam"}]},
    {"name": "Menu", "components": [{"type": "MainMenu", "GunSelection": "Guns"}]},
    {"name": "Guns", "active": false}, {"name": "Other", "active": false}, {"name": "Cam", "active": false}]})";
  ASSERT_TRUE(load(j));
  PromoSpy::commands.clear();
  std::vector<int> askedAt;
  for (int opening = 1; opening <= 5; ++opening) {
    get<MainMenu>("Menu")->playGunSelection();
    // The list is emptied after each opening, so a command found here belongs to this one, and its
    // number is what gets noted.
    if (!PromoSpy::commands.empty()) askedAt.push_back(opening);
    PromoSpy::commands.clear();
  }
  EXPECT_EQ(askedAt, (std::vector<int>{3, 5}));
  // The counter goes up on each opening, also on those that ask nothing.
  EXPECT_EQ(ExternalPromoHandling::clickIndex, 5);
  EXPECT_TRUE(find("Guns")->activeSelf());
  EXPECT_TRUE(find("Cam")->activeSelf());
  PlayerPrefs::SetInt(PrefKeys::ShareDone, 1);
  get<MainMenu>("Menu")->playGunSelection();  // the 6th
  get<MainMenu>("Menu")->playGunSelection();  // the 7th: would ask, but the player shared
  EXPECT_TRUE(PromoSpy::commands.empty());
  // After a completed level the promotion's own gun panel is the one that opens.
  ExternalPromoHandling::isGameComplete = true;
  get<MainMenu>("Menu")->playGunSelection();
  EXPECT_TRUE(find("Other")->activeSelf());
}

TEST_F(MenuFlow, ALevelChosenInTheMenuLoadsThroughTheLoadingPanel) {
  PlayerPrefs::SetInt("ForestLevel1Unlock", 1);  // the first level was won, so the second is open
  openMenu();
  for (const char* s : {"Play", "Select", "ForestLevel2"}) step(s);
  // The level is stored when it is picked, before the control mode is chosen; the loading step
  // reads it from there.
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, ""), "ForestLevel2");
  EXPECT_TRUE(shown("ControllerSelectionPanel"));
  step("TouchMode");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Controller, -1), 1);
  EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
  // The spinner turns clockwise at 100 degrees a second (0.6 s so far).
  const float z = find("Canvas/LoadingPanel/Box/Spinner")->transform().localEulerAngles().z;
  // 0.6 s at 100 degrees a second is 60 degrees, negative for clockwise. The remainder folds an
  // angle given as 300 into -60, and the 3 degrees leave room for a frame or so.
  EXPECT_NEAR(std::remainder(z, 360.0f), -60.0f, 3.0f);
  seconds(1);
  ASSERT_EQ(scene()->name(), "ForestLevel2") << "the spinner's run ended and the level loaded";
  // The loading component belonged to the menu scene and must not survive into the level.
  EXPECT_EQ(get<Loading>("MenuSystem"), nullptr);
}

TEST_F(MenuFlow, ALevelChoiceThatNamesNoSceneKeepsTheMenuWithTheLevelSelectionOpen) {
  // Two ways for the stored choice to be useless: no choice at all, and a name that isn't a scene.
  for (const char* level : {"", "ForestLevel99"}) {
    SCOPED_TRACE(level);
    gr::StaticResets::resetAll();
    openMenu();
    for (const char* s : {"Play", "Select", "ForestLevel1", "TouchMode"}) step(s);
    // The choice is spoiled after the loading panel has opened and before its run ends, so the
    // check made at loading time is the one tested. The first entry removes the key instead of
    // storing a value.
    if (*level)
      PlayerPrefs::SetString(PrefKeys::LevelToload, level);
    else
      PlayerPrefs::DeleteKey(PrefKeys::LevelToload);
    // Drops earlier messages, so the error found below was written by this round's loading step.
    Log::clear();
    // Long enough for the spinner to finish and for the level selection to slide back in.
    seconds(1.5);
    EXPECT_EQ(scene()->name(), "MainMenu");
    EXPECT_TRUE(Log::contains(*level ? "names \"ForestLevel99\", which is no scene of the build" : "no level was chosen",
                              LogLevel::Error));
    EXPECT_TRUE(shown("LevelSelectionPanel"));
    EXPECT_FALSE(find("Canvas/LoadingPanel")->activeSelf());
    EXPECT_EQ(Menus::currentMenu, MenuStates::LevelSelection);
    // A failed load must leave the buttons working, not just the right panel on show.
    step("ForestLevel1");  // the player can choose again
    EXPECT_TRUE(shown("ControllerSelectionPanel"));
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

TEST_F(MenuFlow, TheMenuNeverStartsFrozenAndBackFromALevelStartsOnTheMainMenu) {
  Time::timeScale = 0;  // left from a level's pause panel
  // Stale states as a level would leave them. Static values outlast a scene load, so the menu has
  // to set them again itself.
  Menus::currentMenu = MenuStates::loading;
  Menus::previousMenu = MenuStates::LevelSelection;
  openMenu();
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(menuShown()) << "the slide-in ran";
  EXPECT_EQ(Menus::currentMenu, MenuStates::mainMenu) << "the state names the screen on show";
  // With the state still at loading, the back key would not be taken as back from the main menu.
  step("escape");
  EXPECT_TRUE(shown("ExitPanel")) << "back on the menu that a level returned to asks to leave";
  EXPECT_FALSE(menuShown());
}

TEST_F(MenuFlow, EachEntryIntoTheMenuAsksForTheBannerAndShowsItTwoSecondsLater) {
  // The second entry shows that the banner is asked for on each load of the menu and not just once
  // per run.
  for (int entry = 1; entry <= 2; ++entry) {
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1.9);
    EXPECT_EQ(HouseAds::record().bannerLoads, entry) << "asked for when the menu was made";
    // At 1.9 s this entry's banner isn't displayed yet, so the total still stands at that of the
    // entries before. At 2.1 s it has caught up.
    EXPECT_EQ(HouseAds::record().bannerDisplays, entry - 1);
    seconds(0.2);
    EXPECT_EQ(HouseAds::record().bannerDisplays, entry);
  }
}

TEST_F(MenuFlow, TheSplashBarIsFullAtNinetyPercentAndTheLoadStartsOnce) {
  // Set to the opposite first, so that finding it true afterwards is the splash screen's doing.
  Platform::keepScreenAwake = false;
  ASSERT_TRUE(engine().loadSceneNow("Splash"));
  frames(1);
  auto* splash = get<SplashScreen>("Splash");
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(splash->async);
  EXPECT_TRUE(Platform::keepScreenAwake);
  splash->async->allowSceneActivation = false;  // hold the load where the test puts it
  auto* bar = get<Image>("Canvas/Bar/Fill");
  // The bar shows progress divided by 0.9: 0.45 gives 0.5, and 0.9 gives a full bar.
  for (auto [progress, fill] : std::vector<std::pair<float, float>>{{0.45f, 0.5f}, {0.9f, 1.0f}}) {
    splash->async->progress = progress;
    frames(1);
    EXPECT_NEAR(bar->fillAmount, fill, 1e-5) << progress;
  }
  auto first = splash->async;
  splash->loadMenuLevel();
  // The handle is compared, not the progress: a second load would have put a new object here.
  EXPECT_EQ(splash->async, first) << "a second call starts nothing";
  // Lets the held load finish; the scene changes within the next frame.
  first->allowSceneActivation = true;
  frames(1);
  EXPECT_EQ(scene()->name(), "Startup");
}

TEST_F(MenuFlow, TheFirstRunWaitsForTheNoticeAndLaterRunsGoOnAfterAFifthOfASecond) {
  ASSERT_TRUE(engine().loadSceneNow("Startup"));
  seconds(1);
  EXPECT_TRUE(find("Canvas/Overlay")->activeSelf());
  seconds(1.5);
  EXPECT_FALSE(find("Canvas/Overlay")->activeSelf()) << "the overlay goes at 2 s";
  seconds(3);
  // About 5.5 s have gone by, far beyond the short wait of later runs, so time alone doesn't carry
  // a first run forward.
  ASSERT_EQ(scene()->name(), "Startup") << "the notice stays until accepted";
  EXPECT_TRUE(find("Canvas/Privacy")->activeSelf());
  press("Canvas/Privacy/Box/PolicyLink");
  frames(1);
  // The address comes from the settings, and the list must hold exactly one entry, so the press
  // opened it once.
  EXPECT_EQ(opened, (std::vector<std::string>{Settings::get("PrivacyPolicyUrl")}));
  press("Canvas/Privacy/Box/Accept");
  frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PrivacyPolicy, 0), 1);
  EXPECT_EQ(scene()->name(), "MainMenu");

  // The next run.
  ASSERT_TRUE(engine().loadSceneNow("Startup"));
  // The stored acceptance is deliberately kept from the first half, which makes this load a later
  // run.
  frames(1);
  EXPECT_FALSE(find("Canvas/Privacy")->activeSelf()) << "hidden at once";
  seconds(0.15);
  // One frame and 0.15 s are still short of 0.2 s; the further 0.1 s below passes it.
  EXPECT_EQ(scene()->name(), "Startup");
  EXPECT_GT(find("Canvas/Loading/BarFrame/Bar")->transform().localScale().x, 0.25f) << "the bar grows";
  seconds(0.1);
  EXPECT_EQ(scene()->name(), "MainMenu");
}

TEST_F(MenuFlow, RReloadsTheSceneOnlyInADevelopersGame) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    DevKeys::enabled = dev;
    openMenu();
    // Opens a panel that a freshly loaded menu has closed, which serves as the sign of a reload.
    step("Credit");
    Input::keyDown("r");
    // One frame for the key to be noticed and another for the scene to be replaced.
    frames(2);
    Input::keyUp("r");
    frames(1);
    EXPECT_EQ(find("Canvas/CreditPanel")->activeSelf(), !dev) << "a fresh copy of the menu has the credits closed";
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

TEST_F(MenuFlow, EachOfTheTenBackButtonsRunsTheBackActionAndNoOtherNameDoes) {
  // The back button component stands alone here, so the groups raised can't come from the real
  // menu.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Back", "components": [{"type": "MenuBackButton"}]}]})"));
  AceEvents::PlayMenuTween.add(&groups, &GroupLog::on);
  const std::vector<std::string> credits{"MainMenu", "CreditMenu"};  // back from the credits
  for (const char* name : {"StoreBack", "CreditsBack", "ForestBack", "LevelSelectionBack", "StreetBack", "WatchVideoBack",
                           "NoAvailable", "AirportBack", "PlayerSelectionBack", "ControlSelectionBack"}) {
    groups.raised.clear();
    // The back action changes the state, so it is put back to the credits before each name;
    // otherwise later names would start from the main menu.
    Menus::currentMenu = MenuStates::CreditMenu;
    // Raises the button event by name directly, so none of these buttons has to exist in the
    // scene.
    AceButton::buttonDown.raise(name);
    EXPECT_EQ(groups.raised, credits) << name;
  }
  // Near misses: a part of a name, a name with something added and one in other capitals. The
  // match has to be exact.
  for (const char* other : {"Back", "StoreBack2", "creditsback", ""}) {
    groups.raised.clear();
    Menus::currentMenu = MenuStates::CreditMenu;
    AceButton::buttonDown.raise(other);
    EXPECT_TRUE(groups.raised.empty()) << other;
  }
  groups.raised.clear();
  Menus::currentMenu = MenuStates::CreditMenu;
  // The same action through its own event, with no button name involved.
  AceEvents::OnBackButtonPress.raise();
  EXPECT_EQ(groups.raised, credits) << "the event from the exit prompt's No";
}
