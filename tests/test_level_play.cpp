// Whole levels played through the game program, headless: the autoplay bot wins each level, a
// recorded run replays to the very same end, and a level left alone is lost when the time runs
// out. Each run prints its final state (--dump-state), which is checked here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameTest.h"
#include "app/Autoplay.h"
#include "ParamNames.h"
#include "app/RunKeeper.h"
#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "core/ReplayWatch.h"
#include "engine/DataDir.h"
#include "engine/PlayerPrefs.h"
#include "gameplay/Target.h"
#include "hud/INGameUI.h"
#include "engine/Input.h"
#include "engine/ui/RectTransform.h"

using nlohmann::json;

namespace {


// A save folder of its own for one run, gone afterwards.
struct TempDir {
  std::string path;
  TempDir() {
    char t[] = "/tmp/glassrange-play-XXXXXX";
    path = mkdtemp(t) ? t : "/tmp/glassrange-play-fallback";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  // A recorded-input file of these timed events (seed 3, 60 frames a second), named `name`.
  std::string script(const std::string& name, const std::string& events) const {
    std::ofstream(file(name)) << "# glassrange input v1\nseed 3\ndt 0.0166667\n" << events;
    return file(name);
  }
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct GameRun {
  int exitCode = -1;
  std::string out;  // what the program printed on stdout
  std::string log;  // and on stderr
  json state;       // the --dump-state object (null when there was none)
};

// Runs `glassrange --headless <args> --dump-state --data-dir <dir>` to its end. The promotion
// feed points at a closed local port, so the menu's feed request ends at once, as it does on
// every run, instead of waiting on a name lookup with no network.
GameRun play(const std::string& args, const TempDir& dir) {
  GameRun r;
  const std::string err = dir.file("stderr.txt");
  const std::string cmd = "GLASSRANGE_FEED_URL=http://127.0.0.1:1/feed.xml " + std::string(GLASSRANGE_BINARY) + " --headless " + args + " --dump-state --data-dir " +
                          dir.path + " 2>" + err;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  r.log = readFile(err);
  // The dump is the last thing printed: an object whose opening brace starts a line.
  size_t start = r.out.rfind("\n{\n");
  if (start != std::string::npos)
    start += 1;
  else if (r.out.rfind("{\n", 0) == 0)
    start = 0;
  if (start != std::string::npos) {
    r.state = json::parse(r.out.substr(start), nullptr, false);
    if (r.state.is_discarded()) r.state = nullptr;
  }
  return r;
}

bool contains(const json& array, const std::string& s) {
  for (const json& v : array)
    if (v == s) return true;
  return false;
}

// What the level itself says, read from the scene loaded here: its bottles and the names of the
// HUD's panels (the dump lists panels by name).
struct LevelFacts {
  int bottles = 0;
  std::string hud, results, failure;
};

class LevelPlay : public grtest::GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  LevelFacts facts(const std::string& level) {
    LevelFacts f;
    if (!engine().loadSceneNow(level)) {
      ADD_FAILURE() << "the scene " << level << " does not load";
      return f;
    }
    f.bottles = static_cast<int>(scene()->FindObjectsOfType<Target>().size());
    const auto huds = scene()->FindObjectsOfType<INGameUI>(true);
    if (huds.size() != 1) {
      ADD_FAILURE() << level << " has " << huds.size() << " in-level interfaces";
      return f;
    }
    INGameUI* hud = huds.front();
    if (hud->HUDMenu) f.hud = hud->HUDMenu->name;
    if (hud->GameEndMenu) f.results = hud->GameEndMenu->name;
    if (hud->GameFailMenu) f.failure = hud->GameFailMenu->name;
    EXPECT_FALSE(f.results.empty() || f.failure.empty() || f.hud.empty()) << level << ": a panel of the HUD is not set";
    return f;
  }
};

// The time of the bot's line "<t>s win ..." (negative when there is none).
double winTime(const std::string& out) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    double t = 0;
    char what[16] = {0};
    if (std::sscanf(line.c_str(), "[autoplay] %lfs %15s", &t, what) == 2 && std::string(what) == "win,") return t;
  }
  return -1;
}

}  // namespace

TEST_P(LevelPlay, TheBotBreaksEveryBottleAndWins) {
  const std::string level = GetParam();
  const LevelFacts f = facts(level);
  ASSERT_GE(f.bottles, 4) << level;
  TempDir dir;
  const GameRun r = play("--scene " + level + " --autoplay --seed 7", dir);
  ASSERT_EQ(r.exitCode, 0) << r.log;
  ASSERT_TRUE(r.state.is_object()) << r.out;
  const json& ace = r.state["Ace"];
  EXPECT_EQ(r.state["scene"], level);
  EXPECT_TRUE(ace["GameWon"].get<bool>()) << r.out;
  EXPECT_EQ(ace["TotalTargets"], f.bottles) << "every bottle counted itself in";
  EXPECT_EQ(ace["TargetDestroyed"], ace["TotalTargets"]) << "a win needs every bottle broken\n" << r.out;
  EXPECT_GT(ace["GameScore"].get<int>(), 0);
  EXPECT_GE(ace["CurrentBullets"].get<int>(), 0);
  EXPECT_FALSE(r.state["GameController"]["TimeEnd"].get<bool>());

  // The results panel replaced the HUD, and no failure showed.
  const json& panels = r.state["activePanels"];
  EXPECT_TRUE(contains(panels, f.results)) << panels;
  EXPECT_FALSE(contains(panels, f.failure)) << panels;
  EXPECT_FALSE(contains(panels, f.hud)) << panels;

  // The countdown stopped at the win: no more time went than had passed by the bot's win line.
  const double won = winTime(r.out);
  ASSERT_GT(won, 0) << r.out;
  const double spent = ace["MaxGameTime"].get<double>() - ace["gameTime"].get<double>();
  EXPECT_LE(spent, won + 0.05) << "the clock ran on after the win";
  EXPECT_EQ(r.out.find("s loss ("), std::string::npos) << r.out;

  // The win is saved: coins, the level's unlock and its score.
  const json& prefs = r.state["prefs"];
  ASSERT_TRUE(prefs.contains(PrefKeys::TotalCurrency)) << prefs;
  EXPECT_GT(prefs[PrefKeys::TotalCurrency].get<int>(), 0);
  EXPECT_EQ(prefs.value(PrefKeys::LevelUnlock(level), 0), 1) << prefs;
  EXPECT_EQ(prefs.value(PrefKeys::LevelScore(level), -1), ace["GameScore"].get<int>()) << prefs;
}

TEST_P(LevelPlay, LeftAloneTheLevelIsLostWhenTheTimeRunsOut) {
  const std::string level = GetParam();
  const LevelFacts f = facts(level);
  ASSERT_GE(f.bottles, 1) << level;
  TempDir dir;
  // A returning player: the instructions have been seen often enough that the level shows its
  // "Tap to start" cue, so this run gets one tap and nothing else.
  ASSERT_TRUE(gr::PlayerPrefs::open(dir.file("prefs.sqlite")));
  gr::PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, 5);
  gr::PlayerPrefs::close();
  gr::PlayerPrefs::openInMemory();
  const std::string file = dir.file("tap.txt");
  std::ofstream(file) << "# glassrange input v1\n0.500 down 0.50 0.50\n0.550 up 0.50 0.50\n";
  const double seconds = f.bottles * 10.0 + 3.5;  // the tap, the level's time and a little more
  const GameRun r = play("--scene " + level + " --seed 3 --replay " + file + " --seconds " + std::to_string(seconds), dir);
  ASSERT_EQ(r.exitCode, 0) << r.log;
  ASSERT_TRUE(r.state.is_object()) << r.out;
  const json& ace = r.state["Ace"];
  EXPECT_FALSE(ace["GameWon"].get<bool>());
  EXPECT_TRUE(r.state["GameController"]["StartTime"].get<bool>()) << "play began at the tap";
  EXPECT_TRUE(r.state["GameController"]["TimeEnd"].get<bool>()) << "the time ran out";
  EXPECT_FLOAT_EQ(ace["gameTime"].get<float>(), 0.0f) << "the clock stops at zero";
  EXPECT_FLOAT_EQ(ace["MaxGameTime"].get<float>(), f.bottles * 10.0f);
  EXPECT_EQ(ace["FiredShotCount"], 0);
  EXPECT_EQ(ace["TargetDestroyed"], 0);
  EXPECT_EQ(ace["CurrentBullets"], ace["MaxBullets"]) << "no bullet was spent";

  const json& panels = r.state["activePanels"];
  EXPECT_TRUE(contains(panels, f.failure)) << panels;
  EXPECT_FALSE(contains(panels, f.results)) << panels;
  EXPECT_FALSE(contains(panels, f.hud)) << panels;
  const json& prefs = r.state["prefs"];
  EXPECT_FALSE(prefs.contains(PrefKeys::LevelUnlock(level))) << prefs;
  EXPECT_EQ(prefs.value(PrefKeys::TotalCurrency, 0), 0) << prefs;
}

// A headless replay plays every event it holds, even those after the level's first end (a
// recorded continue or restart is not cut short); after its last event it stops a moment after
// the next end of a level, or a while later when no level is in play.
class LevelReplayStop : public grtest::GameTest {
 protected:
  // A returning player's level, replayed from a file with one key press at `at` (none when < 0);
  // the real seconds the run lasted.
  double runFor(double at) {
    TempDir dir;
    EXPECT_TRUE(gr::PlayerPrefs::open(dir.file("prefs.sqlite")));
    gr::PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, 5);  // play begins at the tap on the cue
    gr::PlayerPrefs::close();
    gr::PlayerPrefs::openInMemory();
    std::string script = "# glassrange input v1\nseed 5\nscene ForestLevel1\n0.200 down 0.50 0.50\n0.250 up 0.50 0.50\n";
    if (at >= 0) script += std::to_string(at) + " key down x\n";
    const std::string file = dir.file("late.txt");
    std::ofstream(file) << script;
    const GameRun r = play("--replay " + file, dir);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    if (!r.state.is_object()) {
      ADD_FAILURE() << r.out;
      return -1;
    }
    EXPECT_TRUE(r.state["GameController"]["TimeEnd"].get<bool>()) << "the level was lost on time";
    return r.state["time"].get<double>();
  }
};

TEST_F(LevelReplayStop, AReplayRunsToItsLastEventThenStopsByTheLevelEndRule) {
  const double alone = runFor(-1);  // stops 2.5 s after the time ran out
  ASSERT_GT(alone, 5.0);
  const double timeUp = alone - 2.5;
  EXPECT_NEAR(runFor(timeUp - 4), alone, 0.05) << "input before the end changes nothing";
  EXPECT_NEAR(runFor(timeUp + 12), timeUp + 12 + 5, 0.05) << "input after the end is played, then 5 s idle";
}

// Two fingers in a recorded file, replayed by the program headless: the first drags the aim
// while the second taps SHOOT twice. The taps fire and leave the aim as the drag alone leaves
// it; the drag turns the gun as it does without the taps.
class TwoFingerReplay : public grtest::GameTest {
 protected:
  // SHOOT's centre as screen fractions of a 1280 x 720 window.
  gr::Vec2 shootAt() {
    gr::Screen::width = 1280;
    gr::Screen::height = 720;
    EXPECT_TRUE(engine().loadSceneNow("ForestLevel1"));
    engine().runFrames(2, 1.0f / 60);
    gr::GameObject* shoot = scene()->FindAny("Shoot");
    if (!shoot) {
      ADD_FAILURE() << "no SHOOT button";
      return {0.9f, 0.2f};
    }
    const gr::Rect r = shoot->GetComponent<gr::RectTransform>()->screenRect();
    return {(r.x + r.width / 2) / 1280.0f, (r.y + r.height / 2) / 720.0f};
  }
  json run(bool drag, bool taps, gr::Vec2 shoot) {
    TempDir dir;
    EXPECT_TRUE(gr::PlayerPrefs::open(dir.file("prefs.sqlite")));
    gr::PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, 5);  // play begins at the tap on the cue
    gr::PlayerPrefs::close();
    gr::PlayerPrefs::openInMemory();
    std::ostringstream f;
    f << "# glassrange input v2\nseed 8\nscene ForestLevel1\n0.500000 down 0.5000 0.5000\n0.550000 up 0.5000 0.5000\n";
    char line[96];
    if (drag) {
      std::snprintf(line, sizeof line, "1.000000 down 0.3000 0.5000 finger 1\n");
      f << line;
    }
    for (int i = 1; i <= 40; ++i) {
      const double t = 1.0 + i / 40.0;
      if (drag) {
        std::snprintf(line, sizeof line, "%.6f move %.4f 0.5000 finger 1\n", t, 0.3 + 0.002 * i);
        f << line;
      }
      if (taps && (i == 10 || i == 30)) {
        std::snprintf(line, sizeof line, "%.6f down %.4f %.4f finger 2\n", t, shoot.x, shoot.y);
        f << line;
      }
      if (taps && (i == 12 || i == 32)) {
        std::snprintf(line, sizeof line, "%.6f up %.4f %.4f finger 2\n", t, shoot.x, shoot.y);
        f << line;
      }
    }
    if (drag) f << "2.100000 up 0.3800 0.5000 finger 1\n";
    const std::string file = dir.file("fingers.txt");
    std::ofstream(file) << f.str();
    const GameRun r = play("--replay " + file + " --windowed 1280x720 --seconds 3", dir);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    return r.state;
  }
};

TEST_F(TwoFingerReplay, OneFingerAimsWhileTheOtherTapsShootInARecordedFile) {
  const gr::Vec2 shoot = shootAt();
  const json both = run(true, true, shoot), dragOnly = run(true, false, shoot), tapsOnly = run(false, true, shoot);
  ASSERT_TRUE(both.is_object() && dragOnly.is_object() && tapsOnly.is_object());
  EXPECT_EQ(both["Ace"]["FiredShotCount"], 2) << "the second finger fired twice";
  EXPECT_EQ(tapsOnly["Ace"]["FiredShotCount"], 2);
  EXPECT_EQ(dragOnly["Ace"]["FiredShotCount"], 0);
  const double yaw = both["gun"]["yaw"].get<double>();
  EXPECT_NEAR(yaw, dragOnly["gun"]["yaw"].get<double>(), 1e-4) << "the taps left the aim alone";
  EXPECT_GT(std::abs(yaw - tapsOnly["gun"]["yaw"].get<double>()), 1.0) << "the drag turned the gun";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay, ::testing::ValuesIn(grtest::allLevels()), grtest::ByName());

// A run recorded with --record and played back with --replay ends in the same state: same
// shots, same breaks, same score and time to the last digit, same saved keys. The file carries
// the seed, the scene and the frame step, so the replay needs no other flag.
TEST(LevelReplay, ARecordedRunReplaysToTheSameEnd) {
  struct Case {
    const char* level;
    int seed;
    const char* extra;
  };
  for (const Case& c : {Case{"StreetLevel1", 9, ""}, Case{"AirportLevel1", 4, " --dt 0.02"}, Case{"ForestLevel1", 21, ""}}) {
    SCOPED_TRACE(c.level);
    TempDir recordDir, replayDir, againDir;
    const std::string file = recordDir.file("run.txt");
    const GameRun rec = play(std::string("--scene ") + c.level + " --autoplay --seed " + std::to_string(c.seed) + c.extra +
                             " --record " + file,
                         recordDir);
    ASSERT_EQ(rec.exitCode, 0) << rec.log;
    ASSERT_TRUE(rec.state.is_object()) << rec.out;
    ASSERT_GT(rec.state["Ace"]["FiredShotCount"].get<int>(), 0) << "the recording holds play";
    const std::string text = readFile(file);
    EXPECT_NE(text.find("seed " + std::to_string(c.seed) + "\n"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find(std::string("scene ") + c.level + "\n"), std::string::npos) << text.substr(0, 200);

    const GameRun rep = play("--replay " + file, replayDir);
    ASSERT_EQ(rep.exitCode, 0) << rep.log;
    EXPECT_EQ(rep.state, rec.state) << "recorded:\n" << rec.state.dump(1) << "\nreplayed:\n" << rep.state.dump(1);
    const GameRun again = play("--replay " + file, againDir);
    EXPECT_EQ(again.state, rep.state) << "a second replay differs from the first";
  }
}

// A player's whole first session by replayed input, from build index 0: the splash, the privacy
// notice accepted, the main menu, a gun and a level chosen, the level started, paused and left
// for the menu, where the run ends once the menu is at rest. The next run, with the notice
// already accepted, passes the start-up scene by itself and also ends idle in the menu.
TEST(WholeRun, FromTheSplashIntoALevelAndBackToTheMenuByReplayedInput) {
  TempDir dir;
  const std::string file = dir.script("session.txt",
      "2.500 press Accept\n4.000 press Play\n5.000 press Select\n6.000 press ForestLevel1\n7.000 press TouchMode\n"
      "10.000 down 0.50 0.50\n10.050 up 0.50 0.50\n11.000 press Pause\n11.500 press MainMenu\n"
      "13.000 press Credit\n14.000 press CreditsBack\n");
  const GameRun first = play("--replay " + file, dir);
  ASSERT_EQ(first.exitCode, 0) << first.log;
  ASSERT_TRUE(first.state.is_object()) << first.out;
  EXPECT_EQ(first.state["scene"], "MainMenu");
  EXPECT_EQ(first.state["prefs"]["PrivacyPolicy"], 1);
  EXPECT_EQ(first.state["prefs"]["LevelToload"], "ForestLevel1");
  EXPECT_EQ(first.state["prefs"]["AlreadyShownCount"], 1) << "the level was started";
  EXPECT_EQ(first.state["Menus"]["currentMenu"], "mainMenu") << "back from the credits";
  EXPECT_EQ(first.state["Menus"]["clickIndex"], 1);
  EXPECT_EQ(first.state["Menus"]["isGameComplete"], false);
  EXPECT_EQ(first.log.find("[error]"), std::string::npos) << first.log;
  bool menuAtRest = false;
  for (const json& p : first.state["menuPanels"]) {
    EXPECT_EQ(p["tween"], "end") << p.dump();
    menuAtRest |= p["panel"] == "MainMenuPanel";
  }
  EXPECT_TRUE(menuAtRest) << first.state["menuPanels"].dump();

  TempDir again;
  EXPECT_EQ(play("--replay " + file, again).state, first.state) << "the same input gives the same session";

  const GameRun later = play("--seed 3", dir);
  ASSERT_EQ(later.exitCode, 0) << later.log;
  EXPECT_EQ(later.state["scene"], "MainMenu");
  EXPECT_EQ(later.state["Menus"]["currentMenu"], "mainMenu");
}

// A player's progression on one save folder: the bot wins ForestLevel1 for coins; back in the
// menu the coins buy a bullet upgrade in the store and the revolver after the confirmation,
// ForestLevel2 is open, and it starts with the revolver in the player's hand and one bullet more
// on the HUD than the rules grant.
TEST(WholeRun, AWinPaysForAGunThatTheNextLevelIsPlayedWith) {
  TempDir dir;
  const GameRun won = play("--scene ForestLevel1 --autoplay --seed 7", dir);
  ASSERT_EQ(won.exitCode, 0) << won.log;
  const int coins = won.state["prefs"].value(PrefKeys::TotalCurrency, 0);
  ASSERT_GE(coins, 300) << "one win pays for the revolver";

  const std::string file = dir.file("shop.txt");
  {
    std::ofstream out(file);
    out << "# glassrange input v1\nseed 3\ndt 0.0166667\n"
           "1.000 press Store\n2.000 press BuyBulletUpgrade\n3.000 press StoreBack\n"
           "4.000 press Play\n5.000 press Thumb1\n6.000 press Select\n7.000 press PYes\n8.000 press Select\n"
           "9.000 press ForestLevel2\n10.000 press TouchMode\n"
           "13.000 down 0.5 0.5\n13.100 up 0.5 0.5\n";  // a tap past the instructions
  }
  const GameRun menu = play("--scene MainMenu --replay " + file + " --seconds 15", dir);
  ASSERT_EQ(menu.exitCode, 0) << menu.log;
  const json& prefs = menu.state["prefs"];
  EXPECT_EQ(menu.state["scene"], "ForestLevel2") << menu.log;
  EXPECT_EQ(prefs.value(PrefKeys::TotalCurrency, 0), coins - 500 - 300);
  EXPECT_EQ(prefs.value(PrefKeys::PurchaseStatus(1), 0), 1);
  EXPECT_EQ(prefs.value(PrefKeys::PlayerIndex, -1), 1);
  EXPECT_EQ(menu.state["GameController"]["gun"], "Gun1") << menu.state["GameController"].dump();
  EXPECT_EQ(menu.state["progress"]["ownedGuns"], json::array({0, 1}));
  EXPECT_EQ(menu.state["progress"]["upgrades"]["BulletUpgrade"], 1);
  const int bottles = menu.state["Ace"]["TotalTargets"];  // counted by the level itself
  ASSERT_GT(bottles, 0);
  const int granted = INGameUI::bulletsFor(bottles) + 1;
  EXPECT_EQ(menu.state["Ace"]["MaxBullets"], granted);
  EXPECT_EQ(menu.state["hudTexts"]["bullets"], std::to_string(granted)) << menu.state["hudTexts"].dump();
  EXPECT_EQ(menu.log.find("[error]"), std::string::npos) << menu.log;
}

// The first star level by the bot: its win leaves stars under its own name, which the dump
// shows with the total of the build's levels; back in the menu the next star level is open and
// starts from its tile, with the bottles and its few spare bullets.
TEST(WholeRun, AStarLevelIsWonForStarsThatOpenTheNextOne) {
  TempDir dir;
  const GameRun won = play("--scene Level_1 --autoplay --seed 5", dir);
  ASSERT_EQ(won.exitCode, 0) << won.log;
  const json& progress = won.state["progress"];
  const int stars = won.state["prefs"].value("Level_1", 0);
  ASSERT_GE(stars, 1) << won.log;
  EXPECT_LE(stars, 3);
  EXPECT_EQ(progress["stars"]["Level_1"], stars);
  EXPECT_EQ(progress["stars"]["ForestLevel1"], 0);
  EXPECT_EQ(progress["starTotal"]["stars"], stars);
  EXPECT_EQ(progress["starTotal"]["most"], 3 * static_cast<int>(progress["stars"].size()));
  EXPECT_EQ(progress["stars"].size(), 45u + 9u) << "every place's level and every star level";

  const std::string file = dir.script("next.txt",
      "1.000 press Play\n2.000 press Select\n3.000 press StarLevels\n"
      "4.000 press Canvas/LevelSelectionPanel/VideoUnlock/Box/Levels/Level_2/Level_2\n5.000 press TouchMode\n"
      "8.000 down 0.5 0.5\n8.100 up 0.5 0.5\n");
  const GameRun next = play("--scene MainMenu --replay " + file + " --seconds 10", dir);
  ASSERT_EQ(next.exitCode, 0) << next.log;
  EXPECT_EQ(next.state["scene"], "Level_2") << next.log;
  const int bottles = next.state["Ace"]["TotalTargets"];
  ASSERT_GT(bottles, 0);
  EXPECT_LT(next.state["Ace"]["MaxBullets"].get<int>(), INGameUI::bulletsFor(bottles)) << "a tight budget";
  EXPECT_EQ(next.log.find("[error]"), std::string::npos) << next.log;
}


namespace {
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

// A level won by replayed input keeps its run; watching it, from the command line or from WATCH
// on the results, plays it in the real level to the same score, the same bottles and the same
// shots, and leaves the preference store as it was, to the byte.
TEST(WatchBestRun, AWonRunIsKeptAndWatchingItEndsTheSameAndChangesNothingSaved) {
  TempDir recordDir, dir, fromResults;
  const std::string file = recordDir.file("run.txt");
  const GameRun rec = play("--scene StreetLevel2 --autoplay --seed 11 --record " + file, recordDir);
  ASSERT_EQ(rec.exitCode, 0) << rec.log;
  const double won = winTime(rec.out);
  ASSERT_GT(won, 0) << rec.out;

  const GameRun played = play("--replay " + file, dir);
  ASSERT_EQ(played.exitCode, 0) << played.log;
  ASSERT_EQ(played.state["Ace"]["GameWon"], true);
  EXPECT_EQ(played.state["replay"]["kept"], json::array({"StreetLevel2"}));
  const std::string kept = dir.file("runs/StreetLevel2.txt");
  const std::string keptBytes = fileBytes(kept);
  ASSERT_FALSE(keptBytes.empty());
  EXPECT_NE(keptBytes.find("scene StreetLevel2\n"), std::string::npos);
  const std::string prefsBefore = fileBytes(dir.file("prefs.sqlite"));

  const GameRun watched = play("--watch StreetLevel2", dir);
  ASSERT_EQ(watched.exitCode, 0) << watched.log;
  for (const char* k : {"GameScore", "TargetDestroyed", "TotalTargets", "FiredShotCount", "missedShots", "CurrentBullets", "GameWon"})
    EXPECT_EQ(watched.state["Ace"][k], played.state["Ace"][k]) << k;
  EXPECT_EQ(watched.state["replay"]["watching"], true);
  EXPECT_EQ(watched.state["prefs"], played.state["prefs"]);
  EXPECT_EQ(fileBytes(dir.file("prefs.sqlite")), prefsBefore) << "watching wrote to the store";
  EXPECT_EQ(fileBytes(kept), keptBytes) << "watching replaced the kept run";
  EXPECT_NE(watched.log.find("Watching the kept run of StreetLevel2"), std::string::npos) << watched.log;
  EXPECT_EQ(watched.log.find("[error]"), std::string::npos) << watched.log;

  // The same from the results: WATCH once the buttons show (6 s after the results), then SKIP.
  auto then = [&](const std::string& events) {
    std::string text = fileBytes(file);
    char line[96];
    std::istringstream in(events);
    double at = 0;
    std::string what;
    while (in >> at && std::getline(in >> std::ws, what)) {
      std::snprintf(line, sizeof line, "%.6f %s\n", won + at, what.c_str());
      text += line;
    }
    return text;
  };
  const std::string file2 = fromResults.file("watch.txt");
  std::ofstream(file2) << then("7.0 press WatchRun\n7.3 press ReplaySkip\n");
  const GameRun both = play("--replay " + file2, fromResults);
  ASSERT_EQ(both.exitCode, 0) << both.log;
  EXPECT_EQ(both.state["replay"]["watching"], true) << both.log;
  for (const char* k : {"GameScore", "TargetDestroyed", "FiredShotCount", "missedShots", "CurrentBullets", "GameWon"})
    EXPECT_EQ(both.state["Ace"][k], played.state["Ace"][k]) << k;
  EXPECT_EQ(both.state["prefs"], played.state["prefs"]) << "the coins, stars, scores and counters are as the win left them";
  EXPECT_EQ(fileBytes(fromResults.file("runs/StreetLevel2.txt")), keptBytes);

  // The back key leaves a watched run for the main menu, which opens on itself.
  TempDir escaped;
  const std::string file3 = escaped.file("escape.txt");
  std::ofstream(file3) << then("7.0 press WatchRun\n7.3 key down escape\n7.4 key up escape\n");
  const GameRun back = play("--replay " + file3, escaped);
  ASSERT_EQ(back.exitCode, 0) << back.log;
  EXPECT_EQ(back.state["scene"], "MainMenu") << back.log;
  EXPECT_EQ(back.state["Menus"]["currentMenu"], "mainMenu");
  EXPECT_EQ(back.state["replay"]["watching"], false);
  for (const auto& [key, value] : played.state["prefs"].items()) EXPECT_EQ(back.state["prefs"][key], value) << key;  // (the menu adds its own)
}

// A kept file that does not read back (cut short, written over, or too big to be a run) is
// ignored with one line that names it, and the level offers no WATCH; nothing else is touched.
TEST(WatchBestRun, ADamagedOrOversizedKeptRunIsIgnoredWithOneLineAndNothingElseIsLost) {
  TempDir dir;
  const GameRun won = play("--scene ForestLevel1 --autoplay --seed 7", dir);
  ASSERT_EQ(won.exitCode, 0) << won.log;
  const std::string good = fileBytes(dir.file("runs/ForestLevel1.txt"));
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"cut short in a line", good.substr(0, good.find("frame ")) + "frame 0.01\n0.5 down 0.5\n", "pointer events need two screen fractions"},
      {"written over", std::string("\x7f" "ELF\x02\x01\x01\0\0\0garbage\n", 20), "expected a time"},
      {"of another level", "# glassrange input v3\nseed 5\nscene ForestLevel2\nframe 0.01\n", "another level than ForestLevel1"},
      {"oversized", good + std::string(5u << 20, '#'), "larger than"},
      {"setting what the game has not", "# glassrange input v3\nseed 5\nscene ForestLevel1\nstate Coins 5\nframe 0.01\n", "\"Coins\", which is not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir.file("runs/ForestLevel1.txt"), std::ios::binary | std::ios::trunc) << c.bytes;
    const std::string prefs = fileBytes(dir.file("prefs.sqlite"));
    const GameRun w = play("--watch ForestLevel1", dir);
    EXPECT_EQ(w.exitCode, 2) << w.log;
    EXPECT_NE(w.log.find("there is no kept run of ForestLevel1 to watch"), std::string::npos) << w.log;
    const std::string log = fileBytes(dir.file("glassrange.log"));
    EXPECT_NE(log.find("The kept run " + dir.file("runs/ForestLevel1.txt") + " is ignored: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.why), std::string::npos) << log;
    EXPECT_EQ(fileBytes(dir.file("prefs.sqlite")), prefs);
    // The menu shows the level's progress as before, with no WATCH, and says it once.
    const GameRun menu = play("--scene MainMenu --seconds 2", dir);
    ASSERT_EQ(menu.exitCode, 0) << menu.log;
    EXPECT_EQ(menu.state["replay"]["kept"], json::array());
    EXPECT_EQ(menu.state["prefs"].value("ForestLevel1Score", 0), won.state["prefs"].value("ForestLevel1Score", -1));
    size_t lines = 0;
    for (size_t at = menu.log.find("is ignored: "); at != std::string::npos; at = menu.log.find("is ignored: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << menu.log;
  }
}

// Erasing the progress erases the kept runs with it (and nothing else in their folder).
TEST(WatchBestRun, ResettingTheProgressForgetsTheKeptRuns) {
  TempDir dir;
  gr::DataDir::setOverride(dir.path);
  gr::PlayerPrefs::openInMemory();
  RunKeeper keeper;
  keeper.install();
  ASSERT_TRUE(gr::DataDir::ensure(dir.file("runs")));
  std::ofstream(dir.file("runs/ForestLevel1.txt")) << "# glassrange input v3\n";
  std::ofstream(dir.file("runs/notes.md")) << "mine\n";
  GameSettings::resetProgress();
  EXPECT_FALSE(std::filesystem::exists(dir.file("runs/ForestLevel1.txt")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("runs/notes.md")));
  keeper.uninstall();
  EXPECT_FALSE(static_cast<bool>(ReplayWatch::forgetAll));
  gr::PlayerPrefs::close();
  gr::DataDir::setOverride("");
}

// The tour (--autoplay-all) from the splash: through the menus into the first level, then level
// after level through NEXT on the results, through the menus again where NEXT leads there (the
// last level of a place, the star levels), to the last level of the list. Played twice on one
// save folder: the second tour starts from the first level again, and nothing saved goes down.
TEST(WholeRun, TheTourPlaysEveryLevelInOrderThroughNextAndNothingSavedGoesDown) {
  std::vector<std::string> levels;
  {
    std::ifstream in(std::string(GLASSRANGE_ASSET_DIR) + "/scenes.json");
    levels = Autoplay::levelsOf(json::parse(in)["scenes"].get<std::vector<std::string>>());
  }
  ASSERT_GE(levels.size(), 45u);
  TempDir dir;
  json before;
  for (int tour = 0; tour < 2; ++tour) {
    SCOPED_TRACE("tour " + std::to_string(tour + 1));
    const GameRun r = play("--autoplay-all --seed 5", dir);
    ASSERT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0) << r.log;
    // A line per level won, in the list's order.
    std::vector<std::string> won;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      double t = 0;
      unsigned index = 0, count = 0;
      char name[64] = {0};
      if (std::sscanf(line.c_str(), "[autoplay] %lfs level %u/%u %63s won", &t, &index, &count, name) == 4) {
        EXPECT_EQ(index, won.size() + 1) << line;
        EXPECT_EQ(count, levels.size()) << line;
        won.push_back(name);
      }
    }
    EXPECT_EQ(won, levels);
    EXPECT_NE(r.out.find("every level played: " + std::to_string(levels.size()) + " won"), std::string::npos);
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
    const json& prefs = r.state["prefs"];
    ASSERT_TRUE(prefs.is_object());
    for (const std::string& l : levels) EXPECT_GE(prefs.value(l, 0), 1) << l << ": the level's stars";
    for (const auto& [key, value] : before.items()) {
      if (!value.is_number()) continue;
      EXPECT_GE(prefs.value(key, json(0)).get<double>(), value.get<double>()) << key << " went down";
    }
    before = prefs;
  }
}
