// The star levels of the level selection: numbered "Level_" buttons made from one template, each
// open once the one before it has stars; a rewarded video completes the next one with three stars
// and moves the offer on. Also every screen that offers a video is paid once for a watched one and
// nothing otherwise, the testing build's all-levels switch, and the data assets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GameTest.h"
#include "TestEnv.h"
#include "core/PrefKeys.h"
#include "engine/DataAsset.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneLoader.h"
#include "engine/Settings.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/LevelButtonCreator.h"
#include "menus/LevelUnLocker.h"
#include "menus/PlayerData.h"
#include "menus/tryCountData.h"
#include "menus/videoUnlockLevel.h"

using namespace gr;

namespace {
const std::string kStars = "Canvas/LevelSelectionPanel/VideoUnlock";
const std::string kGrid = kStars + "/Box/Levels/";

// Fixture that walks the main menu by its own buttons, so what a test finds on the star panel has
// come through the same steps a player takes. State passes between the steps in PlayerPrefs: a
// test that wants a certain save writes it before opening the menu.
class StarLevels : public grtest::GameTest {
 protected:
  // ASSERT_TRUE in a helper leaves the helper, not the test calling it: after a failed load the
  // test still runs on.
  void openMenu() {
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1);
  }
  // The wait lets what the press sets off finish before the next step. Use press() alone to look
  // at a moment in between, such as a video still running.
  void tap(const std::string& path) {
    press(path);
    seconds(0.6);
  }
  // Loads the menu afresh on every call, so a test can call it again after changing the save or
  // the settings. Component pointers taken before such a call belong to the old scene.
  void openStars() {
    openMenu();
    for (const char* s : {"Canvas/MainMenuPanel/Play", "Canvas/PlayerSelectionPanel/Select",
                          "Canvas/LevelSelectionPanel/Box/StarLevels"})
      tap(s);
    ASSERT_TRUE(active(kStars));
  }
  // Asks for activity in the hierarchy, so an object under a closed panel counts as inactive
  // whatever its own switch says. The path must exist, as the result of find() is used unchecked.
  bool active(const std::string& path) { return find(path)->activeInHierarchy(); }
  std::string textOf(const std::string& path) { return get<Text>(path)->text; }
  // Adds one for each star object showing, 0 to 3. It relies on active(), so with the panel closed
  // the answer is 0 even for a level that has stars; open the panel first.
  int starsShown(int n) {
    int k = 0;
    for (int s = 1; s <= 3; ++s) k += active(kGrid + "Level_" + std::to_string(n) + "/Stars/Star" + std::to_string(s));
    return k;
  }
  bool locked(int n) { return active(kGrid + "Level_" + std::to_string(n) + "/Lock"); }
};

// The log as one text, printed with a failed expectation to show which message came instead.
std::string logText() {
  std::string all;
  for (const Log::Line& l : Log::lines()) all += l.text + "\n";
  return all;
}
}  // namespace

TEST_F(StarLevels, AWatchedVideoGivesTheOfferedLevelThreeStarsAndOffersTheNextOne) {
  HouseAds::script({"ready", "watched"});
  openStars();
  // With nothing stored under nextLevel the offer starts at Level_2. The save keeps the scene name
  // "Level_2", while the message shows "Challenge 2" in place of its ##### mark.
  EXPECT_EQ(textOf(kStars + "/Box/Info"), "Watch a video: Challenge 2 gets three stars.") << "named as the player reads it";
  // The blank at the end belongs to the caption; the comparison is exact.
  EXPECT_EQ(textOf(kStars + "/Box/watchVideoLevel/Label"), "Watch Video ");
  // The template Level_1 and its eight copies, each numbered, in the grid's cells; only the first
  // is open from the start.
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(find(kGrid + "Level_" + std::to_string(n)), nullptr);
    EXPECT_EQ(textOf(kGrid + "Level_" + std::to_string(n) + "/Count"), std::to_string(n));
    EXPECT_EQ(locked(n), n != 1);
    EXPECT_EQ(starsShown(n), 0);
  }
  EXPECT_EQ(find(kGrid + "Level_10"), nullptr);
  // Copies of one template would lie on top of each other if the grid did not place them.
  EXPECT_NE(get<RectTransform>(kGrid + "Level_3")->anchoredPosition, get<RectTransform>(kGrid + "Level_2")->anchoredPosition);

  tap(kStars + "/Box/watchVideoLevel");
  // The stars are stored under the level's own name, and the offer is the name of the level to pay
  // next: 2 is paid, so 3 is stored as the new offer.
  EXPECT_EQ(PlayerPrefs::GetInt("Level_2"), 3);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::nextLevel), "Level_3");
  EXPECT_FALSE(active(kStars)) << "the panel closes on its reward";
  EXPECT_TRUE(active("Canvas/LevelSelectionPanel"));
  // The ##### mark has to be back before the next opening, which puts the new level's name in its
  // place.
  EXPECT_EQ(get<videoUnlockLevel>(kStars)->infoText->text, "Watch a video: ##### gets three stars.");

  tap("Canvas/LevelSelectionPanel/Box/StarLevels");
  EXPECT_EQ(textOf(kStars + "/Box/Info"), "Watch a video: Challenge 3 gets three stars.");
  EXPECT_EQ(starsShown(2), 3);
  EXPECT_FALSE(locked(2));
  EXPECT_FALSE(locked(3)) << "the level after one with stars is open";
  EXPECT_TRUE(get<Image>(kGrid + "Level_3/Level_3")->raycastTarget) << "its image took the level's name and takes touches";
  EXPECT_TRUE(locked(4));
  EXPECT_FALSE(get<Image>(kGrid + "Level_4/Level_4")->raycastTarget);
  // A tap on its lock says which level to win first.
  const Rect lock = get<RectTransform>(kGrid + "Level_4/Lock")->screenRect();
  // The touch goes in as pointer events at the middle of the lock, with a frame after each, so
  // that down and up are handled in separate frames.
  const Vec2 at(lock.x + lock.width / 2, lock.y + lock.height / 2);
  Input::pointerDown(at, 1);
  frames(1);
  Input::pointerUp(at, 1);
  frames(1);
  EXPECT_EQ(textOf("Canvas/Notice/Plate/Label"), "Win Challenge 3 to unlock");
  EXPECT_TRUE(active("Canvas/Notice/Plate"));

  // Closed by its back button, twice, the message is its template again each time.
  for (int i = 0; i < 2; ++i) {
    // Ends with the panel open again, which the tap on Level_3 below needs.
    tap(kStars + "/Box/backToLevelSelection");
    EXPECT_EQ(get<videoUnlockLevel>(kStars)->infoText->text, "Watch a video: ##### gets three stars.");
    tap("Canvas/LevelSelectionPanel/Box/StarLevels");
  }
  // An open star level is a level scene: its press chooses it and asks how to aim.
  tap(kGrid + "Level_3/Level_3");
  // The default "none" tells a key never written from a stored name.
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, "none"), "Level_3");
  EXPECT_TRUE(active("Canvas/ControllerSelectionPanel"));
  EXPECT_EQ(Menus::currentMenu, MenuStates::ControllerSelection);
}

TEST_F(StarLevels, WithNoVideoReadyTheCaptionSaysSoAndAskingPaysNothing) {
  HouseAds::script("not ready");
  openStars();
  EXPECT_EQ(textOf(kStars + "/Box/watchVideoLevel/Label"), "Not Available NOW");
  tap(kStars + "/Box/watchVideoLevel");
  // HasKey is stricter than reading a 0: not even an empty result may be written.
  EXPECT_FALSE(PlayerPrefs::HasKey("Level_2"));
  EXPECT_TRUE(active(kStars));
}

// The gun on display, the star levels and the free coins: each asks for its own video, is paid
// exactly once for one watched to its reward, and nothing for one closed early, failing to show
// or not ready.
TEST_F(StarLevels, EachScreenThatOffersAVideoIsPaidOnceForAWatchedOneAndNothingOtherwise) {
  // One row per screen: the taps that lead to it, its video button, and a function that turns its
  // own kind of reward into a number of payments. The gun counts down from 3, so one video gives 3
  // - 2 = 1; three stars give 3 / 3 = 1; 5000 coins give 5000 / 5000 = 1, and a double payment of
  // 10000 would give 2.
  struct Screen {
    const char* name;
    std::vector<std::string> open;
    std::string watch;
    std::function<int()> paid;
  } screens[] = {
      {"the gun on display",
       {"Canvas/MainMenuPanel/Play", "Canvas/PlayerSelectionPanel/Thumb2"},
       "Canvas/PlayerSelectionPanel/VideoPanel/WatchGunVideo",
       [] { return 3 - PlayerPrefs::GetInt("Train3_video_count"); }},
      {"the star levels",
       {"Canvas/MainMenuPanel/Play", "Canvas/PlayerSelectionPanel/Select", "Canvas/LevelSelectionPanel/Box/StarLevels"},
       kStars + "/Box/watchVideoLevel",
       [] { return PlayerPrefs::GetInt("Level_2") / 3; }},
      {"the free coins",
       {"Canvas/MainMenuPanel/FreeCoins"},
       "Canvas/FreeCoinsPanel/Box/Video/WatchCoinsVideo",
       [] { return PlayerPrefs::GetInt(PrefKeys::TotalCurrency) / 5000; }},
  };
  for (const Screen& s : screens) {
    for (const char* how : {"closed early", "show fails", "not ready", "watched"}) {
      SCOPED_TRACE(std::string(s.name) + ", " + how);
      // Every round starts from an empty save, since the payments are read as totals and an
      // earlier reward would be counted again.
      PlayerPrefs::DeleteAll();
      HouseAds::script("ready");
      openMenu();
      for (const std::string& p : s.open) tap(p);
      // The screen is opened with a video ready and the outcome is set just before the tap. In the
      // "not ready" round the video is thus gone between the offer and the press.
      HouseAds::script(how);
      tap(s.watch);
      EXPECT_EQ(s.paid(), std::string(how) == "watched" ? 1 : 0);
      HouseAds::script({"ready", "watched"});
    }
  }
}

TEST_F(StarLevels, AVideoForALevelPaysNothingWhenThePanelClosedBeforeItsEnd) {
  // Videos now take time to play, which leaves room to close the panel between the press and the
  // reward.
  HouseAds::setInstant(false);
  openStars();
  press(kStars + "/Box/watchVideoLevel");
  seconds(1);
  // The player leaves the panel under the video (a back key reaching the menu).
  get<videoUnlockLevel>(kStars)->OnButtonClick(Variant(std::string("backToLevelSelection")), nullptr);
  // Long enough for the video to reach its end with the panel already closed.
  seconds(5);
  EXPECT_FALSE(PlayerPrefs::HasKey("Level_2"));
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::nextLevel));
}

TEST_F(StarLevels, ADamagedOfferInTheSaveIsRefusedWithoutTouchingAnyOtherKey) {
  // "TotalCurrency" is the dangerous one: it is a real key, and storing three stars under it would
  // turn the 700 coins into 3. The others have no number, a leading zero or another prefix.
  for (const char* bad : {"TotalCurrency", "Level_", "Level_x", "Level_02", "Stage_4", "", "a"}) {
    SCOPED_TRACE(bad);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 700);
    PlayerPrefs::SetString(PrefKeys::nextLevel, bad);
    openStars();
    auto* offer = get<videoUnlockLevel>(kStars);
    EXPECT_EQ(offer->rewardedVideoOffer(), "") << "no video is asked for a level that is not one";
    Log::clear();
    // Called directly, because with an empty offer no video would lead here: the reward has to
    // check the name itself as well.
    offer->OnVideoWatched();
    EXPECT_TRUE(Log::contains("nothing is stored", LogLevel::Error));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency), 700);
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::nextLevel), bad);
    EXPECT_TRUE(active(kStars));
    tap(kStars + "/Box/backToLevelSelection");
    EXPECT_EQ(offer->infoText->text, "Watch a video: ##### gets three stars.") << "the message is its template again";
  }
}

// The creator and the numbered buttons on a small scene: the copies' names and count, the lock
// rule of Level_1 (it needs Level_0) and names that are not numbered.
TEST_F(StarLevels, TheCreatorNumbersItsCopiesFromTheTemplateAndRefusesAnUnnumberedOne) {
  // Builds the scene text around the template's name, which goes into the object and into every
  // path that refers to it, so the references resolve for any name. The button has two star
  // objects, both off at the start.
  auto scene = [](const std::string& templ, int count) {
    return R"({"objects": [{"name": "Grid", "components": [{"type": "RectTransform"},
               {"type": "LevelButtonCreator", "FirstButton": "Grid/)" + templ + R"(", "ObjToCreateCount": )" + std::to_string(count) + R"(}],
               "children": [{"name": ")" + templ + R"(", "components": [{"type": "RectTransform"},
                 {"type": "LevelUnLocker", "lockButton": "Grid/)" + templ + R"(/Lock", "levelCount": "Grid/)" + templ + R"(/Count",
                  "buttonImage": "Grid/)" + templ + R"(/Image", "Stars": ["Grid/)" + templ + R"(/S1", "Grid/)" + templ + R"(/S2"]}],
                 "children": [{"name": "Lock"}, {"name": "Count", "components": [{"type": "Text"}]},
                              {"name": "Image", "components": [{"type": "Image"}]},
                              {"name": "S1", "active": false}, {"name": "S2", "active": false}]}]}]})";
  };
  // The count includes the template: Level_5 with a count of 3 makes two copies, Level_6 and
  // Level_7, and a count of 1 makes none.
  struct Case {
    std::string templ;
    int count;
    std::vector<std::string> made;
  } cases[] = {{"Level_5", 3, {"Level_6", "Level_7"}},
               {"Level_5", 1, {}},
               {"Level_1", 20, {}},  // filled in below: Level_2 .. Level_20
               {"Star_0", 2, {"Star_1"}}};
  // Index 2 is the Level_1 row above, so keep its place when adding rows. Going to 20 takes the
  // numbering from one digit to two, Level_9 to Level_10.
  for (int i = 2; i <= 20; ++i) cases[2].made.push_back("Level_" + std::to_string(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ + " x" + std::to_string(c.count));
    ASSERT_TRUE(load(scene(c.templ, c.count)));
    frames(1);
    const Transform& grid = find("Grid")->transform();
    // The template stays as child 0 and the copies follow in order, so copy k is child k + 1.
    ASSERT_EQ(grid.childCount(), static_cast<int>(c.made.size()) + 1);
    for (size_t k = 0; k < c.made.size(); ++k) EXPECT_EQ(grid.GetChild(static_cast<int>(k) + 1)->gameObject()->name, c.made[k]);
    EXPECT_TRUE(get<LevelButtonCreator>("Grid")->DoOnce);
  }
  // Level_1 is open from the start (no level before it can be won), Level_2 is not; four stars
  // stored show the two the button has.
  ASSERT_TRUE(load(scene("Level_1", 2)));
  seconds(0.3);
  EXPECT_FALSE(find("Grid/Level_1/Lock")->activeSelf());
  EXPECT_TRUE(find("Grid/Level_2/Lock")->activeSelf());
  // Stored before the load, as the buttons take their stars from the save when the scene starts.
  PlayerPrefs::SetInt("Level_1", 4);
  ASSERT_TRUE(load(scene("Level_1", 2)));
  seconds(0.3);
  EXPECT_FALSE(find("Grid/Level_2/Lock")->activeSelf()) << "the level after one with stars is open";
  EXPECT_FALSE(find("Grid/Level_1/Lock")->activeSelf()) << "a level with stars never shows its lock";
  EXPECT_TRUE(find("Grid/Level_1/S1")->activeSelf() && find("Grid/Level_1/S2")->activeSelf());
  // Now Level_1 has no stars of its own and a level before it that has been won, so it is open by
  // the ordinary rule.
  PlayerPrefs::SetInt("Level_0", 1);
  PlayerPrefs::DeleteKey("Level_1");
  ASSERT_TRUE(load(scene("Level_1", 1)));
  seconds(0.3);
  EXPECT_FALSE(find("Grid/Level_1/Lock")->activeSelf());
  EXPECT_EQ(find("Grid/Level_1/Count")->GetComponent<Text>()->text, "1");

  for (const char* bad : {"Level", "Level_x", "Level_-3"}) {
    SCOPED_TRACE(bad);
    Log::clear();
    ASSERT_TRUE(load(scene(bad, 3)));
    seconds(0.3);
    EXPECT_EQ(find("Grid")->transform().childCount(), 1);
    // The creator and the button each report the bad name, the creator for lack of a number to
    // count from; the scene itself still loads, with the template alone.
    EXPECT_TRUE(Log::contains(std::string("the template '") + bad + "' is not named", LogLevel::Error));
    EXPECT_TRUE(Log::contains("the button's name is not a prefix", LogLevel::Error));
  }
}

TEST_F(StarLevels, OnlyATestingBuildNamedAllLevelsMarksEveryLevel) {
  const std::string name = Settings::get("ProductName");
  EXPECT_EQ(name.find("allLevels"), std::string::npos) << "the shipped name marks nothing";
  openStars();
  for (const char* k : {"ForestLevel0", "StreetLevel7", "AirportLevel15"}) EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
  {
    // The override lasts to the end of this block. Settings keeps what it has read, hence a reload
    // inside to take the testing name and another after the block to drop it for later tests.
    ScopedEnv env("GLASSRANGE_PRODUCT_NAME", "Glass Range allLevels");
    Settings::reload();
    openStars();
  }
  Settings::reload();
  // Three places with levels 0 to 15 make 48 marks; they are in the save, so they can be read
  // after the name is back to normal.
  for (const char* place : {"ForestLevel", "StreetLevel", "AirportLevel"})
    for (int i = 0; i < 16; ++i) EXPECT_EQ(PlayerPrefs::GetInt(place + std::to_string(i)), 3) << place << i;
  EXPECT_FALSE(PlayerPrefs::HasKey("ForestLevel16"));
  EXPECT_EQ(PlayerPrefs::GetInt("ForestLevel2Unlock"), 0) << "the marks open no level on their own";
}

// The data assets the game ships, and a damaged one named in the error with its field.
TEST_F(StarLevels, TheDataAssetsLoadWithTheirValuesAndADamagedOneSaysWhere) {
  // The shipped assets are read first, before the engine is pointed at a temporary directory
  // below.
  const std::optional<PlayerData> p = PlayerData::load();
  ASSERT_TRUE(p.has_value());
  EXPECT_FLOAT_EQ(p->MeshRotationSpeed, 100);
  EXPECT_FLOAT_EQ(p->DeadSpinRotation, 1000);
  EXPECT_FLOAT_EQ(p->TouchMoveSpeed, 20);
  EXPECT_FALSE(p->ignoreDeath);

  std::optional<tryCountData> t = tryCountData::load();
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->tryCount.empty());
  // Old values that must not survive: OnValidate rebuilds the list from the save, so entry 0
  // becomes 0 rather than 9. The list ends at index 80, which makes 81 entries, and the count
  // stored for level 81 is left out.
  t->tryCount = {9, 9};
  PlayerPrefs::SetInt("TryCount_Level_80", 4);
  PlayerPrefs::SetInt("TryCount_Level_81", 5);
  t->OnValidate();
  ASSERT_EQ(t->tryCount.size(), 81u);
  EXPECT_EQ(t->tryCount[0], 0);
  EXPECT_EQ(t->tryCount[80], 4);

  // The process number keeps test runs at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("glassrange-data-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "data");
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {{R"({"MeshRotationSpeed": "fast"})", "field 'MeshRotationSpeed'"},
               {R"({"RunSpeed": 3})", "field 'RunSpeed': the data asset 'PlayerData' has no such field"},
               {R"([1, 2])", "must hold an object"},
               {R"({"MoveBendVal": )", "is refused"}};
  EngineConfig cfg;
  cfg.assetDir = dir.string();
  Engine::reset(cfg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this the text loaded in the round before could be served again and the new file
    // never read.
    SceneLoader::clearCache();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the load.
    std::ofstream(dir / "data" / "PlayerData.json") << c.text;
    Log::clear();
    EXPECT_FALSE(PlayerData::load().has_value());
    EXPECT_TRUE(Log::contains(c.error, LogLevel::Error)) << logText();
    EXPECT_TRUE(Log::contains("PlayerData.json", LogLevel::Error)) << logText();
  }
  std::filesystem::remove(dir / "data" / "PlayerData.json");
  // A missing file has to fail as well, and not be answered from the cache.
  SceneLoader::clearCache();
  EXPECT_FALSE(PlayerData::load().has_value());
  SceneLoader::clearCache();
  std::filesystem::remove_all(dir);
}
