// The level selection on the game's own main menu: the pages turn both ways with wrap-around, a
// level opens once the one before it was won and shows its best score once won itself, a locked
// or not-yet-built level cannot be started, a tap on a locked one says which level to win, and a
// level with a kept best run offers to watch it.
#include <gtest/gtest.h>

#include <string>

#include "GameTest.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "menus/LevelSelection.h"
#include "menus/UnlockLevel.h"
#include "core/ReplayWatch.h"

using namespace gr;

namespace {
const std::string kPages = "Canvas/LevelSelectionPanel/Box/Pages/";

class LevelChoice : public grtest::GameTest {
 protected:
  void openLevels() {
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1);
    for (const char* s : {"Canvas/MainMenuPanel/Play", "Canvas/PlayerSelectionPanel/Select"}) {
      press(s);
      seconds(0.6);
    }
    levels = get<LevelSelection>("Canvas/LevelSelectionPanel");
    ASSERT_NE(levels, nullptr);
  }
  std::string button(const std::string& level) {
    for (const char* place : {"Forest", "Street", "Airport"})
      if (level.rfind(place, 0) == 0) return kPages + place + "/" + level;
    return level;
  }
  bool active(const std::string& path) { return find(path)->activeInHierarchy(); }
  LevelSelection* levels = nullptr;
};
}  // namespace

TEST_F(LevelChoice, ThePagesTurnBothWaysAndWrapAtEitherEnd) {
  openLevels();
  const char* titles[] = {"STREET", "FOREST", "AIRPORT", "FOREST", "STREET", "AIRPORT", "FOREST"};
  const char* pages[] = {"Street", "Forest", "Airport", "Forest", "Street", "Airport", "Forest"};
  const char* commands[] = {"LNext", "LPrevious", "LPrevious", "LevelType", "LNext", "LNext", "LNext"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(commands[i]);
    levels->OnButtonClick(Variant(std::string(commands[i])), nullptr);
    EXPECT_EQ(get<Text>("Canvas/LevelSelectionPanel/Box/PageName")->text, titles[i]);
    for (const char* p : {"Forest", "Street", "Airport"}) EXPECT_EQ(active(kPages + p), std::string(p) == pages[i]) << p;
  }
}

TEST_F(LevelChoice, ALevelOpensOnceTheOneBeforeWasWonAndShowsItsBestScoreOnceWonItself) {
  PlayerPrefs::SetInt("ForestLevel1Unlock", 1);
  PlayerPrefs::SetInt("ForestLevel1Score", 1450);
  PlayerPrefs::SetInt("ForestLevel2Unlock", 2);  // only 1 means won
  engine().setSceneList({"Splash", "Startup", "MainMenu", "ForestLevel1", "ForestLevel2", "ForestLevel3", "ForestLevel4"});
  openLevels();
  struct Case {
    const char* level;
    bool open, lock, best;
  } cases[] = {
      {"ForestLevel1", true, false, true},    // the first of a place is always open; won, so its score shows
      {"ForestLevel2", true, false, false},   // open: the first was won; not won itself
      {"ForestLevel3", false, true, false},   // ForestLevel2 holds 2, not won
      {"ForestLevel4", false, true, false},   // ForestLevel3 has no key at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const std::string b = button(c.level);
    EXPECT_EQ(get<UnlockLevel>(b)->unlocked(), c.open);
    EXPECT_EQ(find(b + "/Lock")->activeSelf(), c.lock);
    EXPECT_EQ(find(b + "/Number")->activeSelf(), c.open);
    EXPECT_EQ(find(b + "/Best")->activeSelf(), c.best);
  }
  EXPECT_EQ(get<Text>(button("ForestLevel1") + "/Best")->text, "1450");
}

TEST_F(LevelChoice, ALockedOrUnbuiltLevelCannotBeStarted) {
  // Every level of the places is won, so only the scene list holds a level back.
  for (const char* p : {"Forest", "Street", "Airport"})
    for (int i = 1; i <= 15; ++i) PlayerPrefs::SetInt(PrefKeys::LevelUnlock(p + std::string("Level") + std::to_string(i)), 1);
  engine().setSceneList({"Splash", "Startup", "MainMenu", "ForestLevel1", "ForestLevel2"});
  openLevels();
  const std::string soon = button("ForestLevel3");
  EXPECT_TRUE(find(soon + "/Soon")->activeSelf());
  EXPECT_FALSE(find(soon + "/Lock")->activeSelf());
  EXPECT_FALSE(get<UnlockLevel>(soon)->unlocked());
  press(soon);
  seconds(0.6);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, ""), "") << "a level not in the build is never chosen";
  EXPECT_FALSE(find(button("ForestLevel2") + "/Soon")->activeSelf());
  press(button("ForestLevel2"));
  seconds(0.6);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, ""), "ForestLevel2");
}

TEST_F(LevelChoice, ALockedLevelCannotBeStartedFromTheMenu) {
  openLevels();
  press(button("ForestLevel2"));
  seconds(0.6);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, ""), "");
  EXPECT_FALSE(find("Canvas/ControllerSelectionPanel")->activeSelf());
}

// A won level's tile shows its best stars, and the panel the total over the build's levels.
TEST_F(LevelChoice, EachWonLevelShowsItsStarsAndThePanelTheirTotal) {
  engine().setSceneList({"Splash", "Startup", "MainMenu", "ForestLevel1", "ForestLevel2", "ForestLevel3", "Level_1", "Level_2"});
  PlayerPrefs::SetInt("ForestLevel1Unlock", 1);
  PlayerPrefs::SetInt("ForestLevel1", 2);
  PlayerPrefs::SetInt("ForestLevel3", 3);  // stars on a level still locked show nothing
  PlayerPrefs::SetInt("Level_1", 3);
  PlayerPrefs::SetInt("StreetLevel1", 3);  // not in this build: not counted
  openLevels();
  const std::string first = button("ForestLevel1");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(active(first + "/Stars/Star" + std::to_string(k)), k <= 2) << k;
  EXPECT_FALSE(active(button("ForestLevel3") + "/Stars/Star1"));
  EXPECT_FALSE(active(button("ForestLevel2") + "/Stars/Star1")) << "open, not won";
  EXPECT_EQ(get<Text>("Canvas/LevelSelectionPanel/Box/StarTotal")->text, "\u2605 8 / 15");
}

// A tap on a locked tile starts nothing, but says why: the tile shakes (and comes back to its
// place) and the notice names the level to win, as the player reads it, for two seconds.
TEST_F(LevelChoice, ATapOnALockedLevelShakesItAndSaysWhichLevelToWin) {
  openLevels();
  const std::string tile = button("ForestLevel3");
  RectTransform* r = get<RectTransform>(tile);
  const Vec2 home = r->anchoredPosition;
  const Rect at = r->screenRect();
  const Vec2 centre(at.x + at.width / 2, at.y + at.height / 2);
  Input::pointerDown(centre, 1);
  frames(1);
  Input::pointerUp(centre, 1);
  frames(3);
  EXPECT_NE(r->anchoredPosition, home) << "the tile shakes";
  EXPECT_TRUE(active("Canvas/Notice/Plate"));
  EXPECT_EQ(get<Text>("Canvas/Notice/Plate/Label")->text, "Win Forest 2 to unlock");
  seconds(0.5);
  EXPECT_EQ(r->anchoredPosition, home) << "and rests where it was";
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload, ""), "") << "nothing was chosen";
  EXPECT_FALSE(find("Canvas/ControllerSelectionPanel")->activeSelf());
  seconds(2);
  EXPECT_FALSE(active("Canvas/Notice/Plate")) << "the notice goes after two seconds";
}

// The panel shows its first page again whenever it is enabled, without hiding the page it was
// on; the next page command leaves one page again.
TEST_F(LevelChoice, ReEnablingThePanelShowsTheFirstPageBesideTheOneItWasOn) {
  openLevels();
  levels->OnButtonClick(Variant(std::string("LNext")), nullptr);
  GameObject* panel = find("Canvas/LevelSelectionPanel");
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(active(kPages + "Forest"));
  EXPECT_TRUE(active(kPages + "Street"));
  EXPECT_EQ(levels->LevelIndex, 1);
  levels->OnButtonClick(Variant(std::string("LNext")), nullptr);
  EXPECT_FALSE(active(kPages + "Forest"));
  EXPECT_FALSE(active(kPages + "Street"));
  EXPECT_TRUE(active(kPages + "Airport"));
}

// WATCH on a tile: the badge shows on the open tiles whose level has a kept run (star levels
// too, on each copy of the tile), names itself after its level, and a tap asks to watch that
// level's run, not to play it.
TEST_F(LevelChoice, AWatchBadgeShowsWhereALevelHasAKeptRunAndATapWatchesThatRun) {
  std::vector<std::string> asked;
  ReplayWatch::hasKeptRun = [](const std::string& level) { return level == "ForestLevel1" || level == "ForestLevel3" || level == "Level_2"; };
  ReplayWatch::watch = [&](const std::string& level) { return asked.push_back(level), true; };
  struct Undo {
    ~Undo() { ReplayWatch::hasKeptRun = nullptr, ReplayWatch::watch = nullptr; }
  } undo;
  PlayerPrefs::SetInt("ForestLevel1Unlock", 1);  // ForestLevel3 stays locked: no badge on it
  openLevels();
  EXPECT_TRUE(active(button("ForestLevel1") + "/Watch Forest 1"));
  EXPECT_FALSE(active(button("ForestLevel2") + "/Watch Forest 2")) << "no kept run, no badge";
  EXPECT_FALSE(active(button("ForestLevel3") + "/Watch Forest 3")) << "a locked tile shows none";
  press(button("ForestLevel1") + "/Watch Forest 1");
  EXPECT_EQ(asked, std::vector<std::string>{"ForestLevel1"});
  EXPECT_NE(PlayerPrefs::GetString(PrefKeys::LevelToload), "ForestLevel1") << "watching is not playing";
  press("Canvas/LevelSelectionPanel/Box/StarLevels");
  seconds(0.6);
  GameObject* star = find("Canvas/LevelSelectionPanel/VideoUnlock/Box/Levels/Level_2/Watch Challenge 2");
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(star->activeInHierarchy());
  press("Canvas/LevelSelectionPanel/VideoUnlock/Box/Levels/Level_2/Watch Challenge 2");
  EXPECT_EQ(asked.back(), "Level_2");
}
