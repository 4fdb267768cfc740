// The road of scenes and the main menu, played on the game's own scenes: the splash bar, the
// privacy notice on first and later runs, the menu's commands and the back action by state,
// the exit prompt, the loading step, the banner and the developer restart key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/StaticResets.h"
#include "GameTest.h"
#include "core/DevKeys.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/Loading.h"
#include "menus/MainMenu.h"
#include "menus/SplashScreen.h"
#include "ui/AceTweener.h"

using namespace gr;

namespace {

// Writes down every group name that PlayMenuTween is raised with.
struct GroupLog {
  // Names stay in the order they were raised and pile up until a test clears them, so a comparison
  // checks the order and the number of raises, not just which groups took part.
  std::vector<std::string> raised;
  void on(const Variant& s, const EventArgs*) { raised.push_back(s.toString()); }
};

// Fixture for the scene tests. A test opens a scene, drives it with keys and presses, lets game
// time pass, then reads the panels, the static menu state and the logged group names.
class MenuFlow : public grtest::GameTest {
 protected:
  // The event is static and holds a pointer to this fixture's log, so the listener has to go
  // before the fixture does. This also runs after tests that never subscribed.
  void TearDown() override {
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
    grtest::GameTest::TearDown();
  }
  // The log is attached only after the opening second, so groups raised while the menu slides in
  // are not recorded. A failed load returns from this helper only, not from the test that called
  // it. Each call subscribes again, so tests that call it in a loop remove the listener at the end
  // of every turn.
  void openMenu() {
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1);
    AceEvents::PlayMenuTween.add(&groups, &GroupLog::on);
  }
  // The frame between down and up lets the game see the key held, and the frame after the release
  // lets it see the key let go, which is what triggers the back action.
  void backKey() {
    Input::keyDown("escape");
    frames(1);
    Input::keyUp("escape");
    frames(1);
  }
  // A step of a script: a key ("escape"), or a button press by object name.
  void step(const std::string& s) {
    if (s == "escape")
      backKey();
    else
      press(s);
    seconds(0.6);  // the slides end and the repeat guard has passed
  }
  // Where the main menu panel rests: on screen or slid away.
  bool menuShown() { return get<RectTransform>("Canvas/MainMenuPanel")->anchoredPosition.x == 0; }
  // A panel that is active but slid aside does not count as shown, nor does one that cannot be
  // found. The position is compared exactly, so call this once the slide has ended.
  bool shown(const std::string& panel) {
    GameObject* g = find("Canvas/" + panel);
    return g && g->activeInHierarchy() && g->GetComponent<RectTransform>()->anchoredPosition == Vec2(0, 0);
  }
  GroupLog groups;
};

// One row of the back-action table: the steps to play and what must hold after the last of them.
struct BackCase {
  const char* what;
  std::vector<std::string> steps;
  MenuStates state;
  std::vector<std::string> groups;  // raised by the whole script, in order
  bool menuShownAtEnd;
};

}  // namespace

// Plays each script on a freshly opened menu, then compares the final state, the whole sequence of
// raised groups and the resting place of the main panel.
TEST_F(MenuFlow, TheBackActionUndoesEachPanelByTheMenuState) {
  // Raising "MainMenu" toggles the main panel, so an even count of it goes with a menu on screen
  // at the end and an odd count with one slid away. Credit then escape logs it twice: true.
  // Credit, back, Credit logs it three times: false. The state is not reset by going back to the
  // menu: it still names the section last opened, which is why a further back after No brings the
  // exit prompt up again.
  const std::vector<BackCase> cases = {
      {"back on the bare menu toggles it, a second back restores it", {"escape", "escape"}, MenuStates::mainMenu,
       {"MainMenu", "MainMenu"}, true},
      {"the first Credit activates the panel; back closes it", {"Credit", "escape"}, MenuStates::CreditMenu,
       {"MainMenu", "MainMenu", "CreditMenu"}, true},
      {"the second Credit raises the group", {"Credit", "CreditsBack", "Credit"}, MenuStates::CreditMenu,
       {"MainMenu", "MainMenu", "CreditMenu", "MainMenu", "CreditMenu"}, false},
      {"No closes the exit prompt, a further back brings it back", {"Exit", "No", "escape"}, MenuStates::Exit,
       {"MainMenu", "MainMenu", "ExitMenu", "MainMenu", "ExitMenu"}, false},
      {"free coins from the menu go back to the menu", {"FreeCoins", "WatchVideoBack"}, MenuStates::FreeCoinsScene,
       {"MainMenu", "MainMenu", "FreeCurrency"}, true},
      {"the store goes back to the menu", {"Store", "StoreBack"}, MenuStates::StoreSelection,
       {"MainMenu", "MainMenu", "Store"}, true},
      {"the gun selection goes back to the menu", {"Play", "PlayerSelectionBack"}, MenuStates::PlaySelections,
       {"MainMenu", "MainMenu", "PlayerSelection"}, true},
      {"the level selection goes back to the guns, then to the menu", {"Play", "Select", "LevelSelectionBack", "escape"},
       MenuStates::PlaySelections,
       {"MainMenu", "PlayerSelection", "TotalCurrency", "PlayerSelection", "LevelSelection", "MainMenu", "PlayerSelection"},
       true},
      {"the control panel's back button returns to the levels; the back key does nothing there",
       {"Play", "Select", "ForestLevel1", "escape", "ControlSelectionBack"}, MenuStates::LevelSelection,
       {"MainMenu", "PlayerSelection", "LevelSelection", "ControllerSelection", "LevelSelection"}, false},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The menu state is static and survives a scene load, so without this reset a row would start
    // in the state the row before it ended in.
    gr::StaticResets::resetAll();
    openMenu();
    for (const std::string& s : c.steps) step(s);
    EXPECT_EQ(Menus::currentMenu, c.state);
    EXPECT_EQ(groups.raised, c.groups);
    EXPECT_EQ(menuShown(), c.menuShownAtEnd);
    // Both the log and the subscription are dropped here, because the next row's openMenu
    // subscribes again and its expected list starts from nothing.
    groups.raised.clear();
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

// Holds the key over several frames to show that going back hangs on the release, then walks menu,
// guns and levels to check that the gun stage is active only alongside the gun selection.
TEST_F(MenuFlow, OnlyAReleaseOfTheBackKeyGoesBackAndTheStageFollowsTheGuns) {
  openMenu();
  Input::keyDown("escape");
  frames(3);
  EXPECT_TRUE(groups.raised.empty()) << "a key held down is not yet a back";
  Input::keyUp("escape");
  frames(1);
  EXPECT_EQ(groups.raised, std::vector<std::string>{"MainMenu"});
  seconds(0.6);
  // The back above slid the menu away; this second one brings it back so that Play is pressed from
  // the open menu.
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

// Back out of the free coins depends on the previous menu as well as the current one, so the test
// sets both by hand instead of pressing the button that would.
TEST_F(MenuFlow, FreeCoinsOpenedFromTheGunSelectionGoBackThere) {
  openMenu();
  step("Play");
  // The gun selection's free-coins button sets the state so.
  Menus::currentMenu = MenuStates::FreeCoinsScene;
  Menus::previousMenu = MenuStates::PlaySelections;
  groups.raised.clear();
  step("escape");
  EXPECT_EQ(groups.raised, (std::vector<std::string>{"PlayerSelection", "FreeCurrency"}));
  // Only the previous menu is changed for the second half, to a value for which back must raise
  // nothing.
  Menus::previousMenu = MenuStates::LevelSelection;
  groups.raised.clear();
  step("escape");
  EXPECT_TRUE(groups.raised.empty()) << "from anywhere else nothing is undone";
}

TEST_F(MenuFlow, YesInTheExitPromptQuitsAndTheCoinCounterHidesWithThePrompt) {
  openMenu();
  EXPECT_TRUE(find("Canvas/TopBar/Coins")->activeSelf());
  step("Exit");
  EXPECT_TRUE(shown("ExitPanel"));
  EXPECT_FALSE(find("Canvas/TopBar/Coins")->activeSelf());
  // Opening the prompt must not ask to quit by itself; only the Yes below does.
  EXPECT_FALSE(engine().quitRequested());
  step("Yes");
  EXPECT_TRUE(engine().quitRequested());
}

namespace {
// Stands in for the popup component: notes the commands passed to it.
class PromoSpy : public ExternalPromoHandling {
 public:
  // Static because the scene loader creates the component, and the test can read the commands
  // without finding it. The list outlives the scene, so the test clears it before use.
  static inline std::vector<std::string> commands;
  void OnClickComplete(const std::string& c) override { commands.push_back(c); }
};
}  // namespace
// Registration lets the JSON below create the type by name. The base is named because gunSelection
// and Camera2d, which the JSON sets, are not declared in the spy itself.
GR_REGISTER(PromoSpy, [](TypeBuilder<PromoSpy>& t) { t.base<ExternalPromoHandling>(); })

TEST_F(MenuFlow, TheRatePromptIsAskedForOnTheThirdAndFifthOpeningUntilThePlayerShared) {
  const std::string j = R"({"objects": [
    {"name": "Promo", "components": [{"type": "PromoSpy", "gunSelection": "Other", "Camera2d": "Cam"}]},
    {"name": "Menu", "components": [{"type": "MainMenu", "GunSelection": "Guns"}]},
    {"name": "Guns", "active": false}, {"name": "Other", "active": false}, {"name": "Cam", "active": false}]})";
  ASSERT_TRUE(load(j));
  PromoSpy::commands.clear();
  std::vector<int> askedAt;
  // Clearing the commands after each opening ties a command to the opening that caused it, so
  // askedAt holds opening numbers rather than a running total.
  for (int opening = 1; opening <= 5; ++opening) {
    get<MainMenu>("Menu")->playGunSelection();
    if (!PromoSpy::commands.empty()) askedAt.push_back(opening);
    PromoSpy::commands.clear();
  }
  EXPECT_EQ(askedAt, (std::vector<int>{3, 5}));
  // The counter is static and goes up once per opening, so it stands at 5 after the loop and the
  // calls further down continue from there.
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

// Follows a choice from the level button to the running level: the button stores the level's name,
// the control choice stores the controller and starts the loading panel, and the load comes when
// the spinner has finished.
TEST_F(MenuFlow, ALevelChosenInTheMenuLoadsThroughTheLoadingPanel) {
  PlayerPrefs::SetInt("ForestLevel1Unlock", 1);  // the first level was won, so the second is open
  openMenu();
  for (const char* s : {"Play", "Select", "ForestLevel2"}) step(s);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, ""), "ForestLevel2");
  EXPECT_TRUE(shown("ControllerSelectionPanel"));
  step("TouchMode");
  // The default of -1 keeps a key that was never written from passing for a stored choice.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Controller, -1), 1);
  EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
  // The spinner turns clockwise at 100 degrees a second (0.6 s so far).
  const float z = find("Canvas/LoadingPanel/Box/Spinner")->transform().localEulerAngles().z;
  // Euler angles may be reported as 300 instead of -60, and the remainder folds both to -60. That
  // is 0.6 s at 100 degrees a second; the tolerance of 3 degrees allows 0.03 s of timing slack.
  EXPECT_NEAR(std::remainder(z, 360.0f), -60.0f, 3.0f);
  seconds(1);
  ASSERT_EQ(scene()->name(), "ForestLevel2") << "the spinner's run ended and the level loaded";
  EXPECT_EQ(get<Loading>("MenuSystem"), nullptr);
}

// Covers the two ways a stored choice can be unusable, no value at all and a name that is not in
// the build. Both must log an error and lead back to a level selection that still works.
TEST_F(MenuFlow, ALevelChoiceThatNamesNoSceneKeepsTheMenuWithTheLevelSelectionOpen) {
  for (const char* level : {"", "ForestLevel99"}) {
    SCOPED_TRACE(level);
    gr::StaticResets::resetAll();
    openMenu();
    for (const char* s : {"Play", "Select", "ForestLevel1", "TouchMode"}) step(s);
    // The stored name is replaced while the spinner is still turning, 0.6 s into its run, so the
    // loading step meets the bad value when it ends.
    if (*level)
      PlayerPrefs::SetString(PrefKeys::LevelToload, level);
    else
      PlayerPrefs::DeleteKey(PrefKeys::LevelToload);
    // Emptied here so that the message found below can only come from the end of the loading step.
    Log::clear();
    seconds(1.5);
    EXPECT_EQ(scene()->name(), "MainMenu");
    EXPECT_TRUE(Log::contains(*level ? "names \"ForestLevel99\", which is no scene of the build" : "no level was chosen",
                              LogLevel::Error));
    EXPECT_TRUE(shown("LevelSelectionPanel"));
    EXPECT_FALSE(find("Canvas/LoadingPanel")->activeSelf());
    EXPECT_EQ(Menus::currentMenu, MenuStates::LevelSelection);
    step("ForestLevel1");  // the player can choose again
    EXPECT_TRUE(shown("ControllerSelectionPanel"));
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

// Sets a stopped clock and a leftover loading state before the menu loads. The menu must restart
// time, or its slide-in could not finish, but must leave the state alone.
TEST_F(MenuFlow, TheMenuNeverStartsFrozenAndKeepsItsStateAcrossLoads) {
  Time::timeScale = 0;  // left from a level's pause panel
  Menus::currentMenu = MenuStates::loading;
  openMenu();
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(menuShown()) << "the slide-in ran";
  EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
  step("escape");
  EXPECT_TRUE(menuShown()) << "coming back from a level, back does nothing";
}

// The counts run on across both entries. On the second, 1.9 s in, there are two loads but still
// one display; at 2.1 s the second display has come.
TEST_F(MenuFlow, EachEntryIntoTheMenuAsksForTheBannerAndShowsItTwoSecondsLater) {
  for (int entry = 1; entry <= 2; ++entry) {
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1.9);
    EXPECT_EQ(HouseAds::record().bannerLoads, entry) << "asked for when the menu was made";
    EXPECT_EQ(HouseAds::record().bannerDisplays, entry - 1);
    seconds(0.2);
    EXPECT_EQ(HouseAds::record().bannerDisplays, entry);
  }
}

TEST_F(MenuFlow, TheSplashBarIsFullAtNinetyPercentAndTheLoadStartsOnce) {
  // Set to false first, so that the true seen below must have been set by the splash scene.
  Platform::keepScreenAwake = false;
  ASSERT_TRUE(engine().loadSceneNow("Splash"));
  frames(1);
  auto* splash = get<SplashScreen>("Splash");
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(splash->async);
  EXPECT_TRUE(Platform::keepScreenAwake);
  splash->async->allowSceneActivation = false;  // hold the load where the test puts it
  auto* bar = get<Image>("Canvas/Bar/Fill");
  // The fill is the progress divided by 0.9, so 0.45 gives a half-full bar and 0.9 a full one.
  for (auto [progress, fill] : std::vector<std::pair<float, float>>{{0.45f, 0.5f}, {0.9f, 1.0f}}) {
    splash->async->progress = progress;
    frames(1);
    EXPECT_NEAR(bar->fillAmount, fill, 1e-5) << progress;
  }
  auto first = splash->async;
  splash->loadMenuLevel();
  EXPECT_EQ(splash->async, first) << "a second call starts nothing";
  first->allowSceneActivation = true;
  frames(1);
  EXPECT_EQ(scene()->name(), "Startup");
}

// Plays the first run up to acceptance, then a second run that finds the stored acceptance and
// passes straight through.
TEST_F(MenuFlow, TheFirstRunWaitsForTheNoticeAndLaterRunsGoOnAfterAFifthOfASecond) {
  ASSERT_TRUE(engine().loadSceneNow("Startup"));
  seconds(1);
  EXPECT_TRUE(find("Canvas/Overlay")->activeSelf());
  seconds(1.5);
  EXPECT_FALSE(find("Canvas/Overlay")->activeSelf()) << "the overlay goes at 2 s";
  seconds(3);
  ASSERT_EQ(scene()->name(), "Startup") << "the notice stays until accepted";
  EXPECT_TRUE(find("Canvas/Privacy")->activeSelf());
  press("Canvas/Privacy/Box/PolicyLink");
  frames(1);
  EXPECT_EQ(opened, (std::vector<std::string>{Settings::get("PrivacyPolicyUrl")}));
  press("Canvas/Privacy/Box/Accept");
  frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PrivacyPolicy, 0), 1);
  EXPECT_EQ(scene()->name(), "MainMenu");

  // The next run.
  ASSERT_TRUE(engine().loadSceneNow("Startup"));
  frames(1);
  EXPECT_FALSE(find("Canvas/Privacy")->activeSelf()) << "hidden at once";
  // With the frame before it this is still short of 0.2 s, so Startup must be the current scene;
  // the 0.1 s further down carries the clock past it.
  seconds(0.15);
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
    // The open credits serve as a marker: a reload closes them, and without one they stay open.
    step("Credit");
    Input::keyDown("r");
    frames(2);
    Input::keyUp("r");
    frames(1);
    EXPECT_EQ(find("Canvas/CreditPanel")->activeSelf(), !dev) << "a fresh copy of the menu has the credits closed";
    AceEvents::PlayMenuTween.remove(&groups, &GroupLog::on);
  }
}

// Loads the back component alone and raises the button event by hand, so only the name can decide.
// The state is the bare menu, where the back action shows up as a single "MainMenu".
TEST_F(MenuFlow, EachOfTheTenBackButtonsRunsTheBackActionAndNoOtherNameDoes) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Back", "components": [{"type": "MenuBackButton"}]}]})"));
  AceEvents::PlayMenuTween.add(&groups, &GroupLog::on);
  for (const char* name : {"StoreBack", "CreditsBack", "ForestBack", "LevelSelectionBack", "StreetBack", "WatchVideoBack",
                           "NoAvailable", "AirportBack", "PlayerSelectionBack", "ControlSelectionBack"}) {
    groups.raised.clear();
    AceButton::buttonDown.raise(name);
    EXPECT_EQ(groups.raised, std::vector<std::string>{"MainMenu"}) << name;
  }
  // Near misses: a bare suffix, an extra character, different case and an empty name. The match
  // must be exact and case-sensitive.
  for (const char* other : {"Back", "StoreBack2", "creditsback", ""}) {
    groups.raised.clear();
    AceButton::buttonDown.raise(other);
    EXPECT_TRUE(groups.raised.empty()) << other;
  }
  groups.raised.clear();
  AceEvents::OnBackButtonPress.raise();
  EXPECT_EQ(groups.raised, std::vector<std::string>{"MainMenu"}) << "the event from the exit prompt's No";
}
