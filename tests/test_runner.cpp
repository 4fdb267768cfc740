// The command line and the recorded-input format.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <unistd.h>
#include <sys/wait.h>
#include <string>

#include "app/InputScript.h"
#include "app/LinkScene.h"
#include "app/Options.h"
#include "core/PrefKeys.h"
#include "engine/PlayerPrefs.h"

namespace {
// One command line and what Options::parse must make of it. errorPart is searched for in the error
// text only when ok is false, so accepted rows leave it empty.
struct OptCase {
  std::vector<std::string> args;
  bool ok;
  std::string errorPart;
};
}  // namespace

TEST(CommandLine, FlagsAndTheirErrors) {
  // Limits are tried from both sides: a --dt of 0.0001 is accepted while 1e-12 is refused, and
  // 18446744073709551615, which is 2^64 - 1, is the largest seed an unsigned 64-bit number can
  // hold.
  const std::vector<OptCase> cases = {
      {{"--scene", "ForestLevel1", "--headless", "--frames", "10", "--seed", "7"}, true, ""},
      {{"--windowed", "1600x900", "--fullscreen"}, true, ""},
      {{"--dt", "0.02", "--seconds", "3.5", "--dump-state", "--autoplay"}, true, ""},
      {{"--bogus"}, false, "unknown flag \"--bogus\""},
      {{"--windowed", "big"}, false, "--windowed expects WIDTHxHEIGHT"},
      {{"--frames", "-1"}, false, "--frames expects a whole number"},
      {{"--dt", "0"}, false, "--dt expects seconds"},
      {{"--scene"}, false, "--scene needs a value"},
      {{"--record", "a", "--replay", "b"}, false, "cannot be used together"},
      // Only finite values, and no step so small that a run would never end.
      {{"--dt", "nan"}, false, "--dt expects seconds from 0.0001 to 1, got \"nan\""},
      {{"--dt", "1e-300"}, false, "--dt expects seconds from 0.0001 to 1"},
      {{"--dt", "1e-12"}, false, "--dt expects seconds from 0.0001 to 1"},
      {{"--dt", "0.0001"}, true, ""},
      {{"--seconds", "nan"}, false, "--seconds expects seconds from 0 to 1000000, got \"nan\""},
      {{"--seconds", "inf"}, false, "--seconds expects seconds"},
      {{"--seconds", "1e300"}, false, "--seconds expects seconds"},
      {{"--at", "nan"}, false, "--at expects seconds"},
      {{"--seed", "-1"}, false, "--seed expects a whole number from 0 to"},
      {{"--seed", "18446744073709551615"}, true, ""},
      {{"--frames", "1e3"}, false, "--frames expects a whole number of frames"},
      {{"--link-scene", "ForestLevel2"}, true, ""},
      {{"--link-scene", "ForestLevel2", "--scene", "MainMenu"}, false, "cannot be used together"},
  };
  // Each row starts from fresh Options and an empty error, so a flag from one row can't change the
  // next. The first argument labels a failure, so a row needs at least one.
  for (const auto& c : cases) {
    Options o;
    std::string err;
    EXPECT_EQ(Options::parse(c.args, o, err), c.ok) << c.args[0];
    if (!c.ok) {
      EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
    }
  }
  // The table proves only that flags are accepted or refused; this last command line checks that
  // the values arrive in the fields, such as "1600x900" giving a width of 1600.
  Options o;
  std::string err;
  ASSERT_TRUE(Options::parse({"--windowed", "1600x900", "--frames", "10", "--seed", "7"}, o, err));
  EXPECT_EQ(o.width, 1600);
  EXPECT_EQ(*o.frames, 10);
  EXPECT_EQ(o.seed, 7u);
}

// A player's link opens what the menus would let the player open, and no more.
TEST(PlayersLink, OpensALevelOnlyWhenTheSaveHasItUnlockedWithAnOwnedGunAfterTheNotice) {
  using gr::PlayerPrefs;
  // ForestLevel2 comes right after ForestLevel1 here, and the unlock row relies on that pair: the
  // flag stored under "ForestLevel1" is what opens ForestLevel2.
  const std::vector<std::string> scenes = {"Splash", "Startup", "MainMenu", "ForestLevel1", "ForestLevel2", "AirportLevel15", "Showroom"};
  // save fills the preferences, asked is the scene the link names and opens is the one expected
  // back. An empty noticePart means that no notice at all may be given.
  struct Case {
    const char* what;
    std::function<void()> save;
    std::string asked, opens, noticePart;
  };
  // Rows that leave this out expect Splash with an empty notice even for a locked level, so the
  // unread privacy notice takes precedence over the "still locked" message.
  const auto accepted = [] { PlayerPrefs::SetInt(PrefKeys::PrivacyPolicy, 1); };
  const std::vector<Case> cases = {
      {"a new profile reads the notice first", [] {}, "ForestLevel1", "Splash", ""},
      {"a new profile's locked level", [] {}, "AirportLevel15", "Splash", ""},
      {"the first level after the notice", accepted, "ForestLevel1", "ForestLevel1", ""},
      {"the main menu after the notice", accepted, "MainMenu", "MainMenu", ""},
      {"a locked level", accepted, "AirportLevel15", "Splash", "still locked"},
      {"an unlocked level", [&] { accepted(); PlayerPrefs::SetInt(PrefKeys::LevelUnlock("ForestLevel1"), 1); }, "ForestLevel2", "ForestLevel2", ""},
      {"an unowned gun on display", [&] { accepted(); PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 3); }, "ForestLevel1", "Splash", "gun that you own"},
      {"an owned gun", [&] { accepted(); PlayerPrefs::SetInt(PrefKeys::PlayerIndex, 3); PlayerPrefs::SetInt(PrefKeys::PurchaseStatus(3), 1); },
       "ForestLevel1", "ForestLevel1", ""},
      {"a scene of the game's own", accepted, "Showroom", "Splash", ""},
      {"a path", accepted, "../../etc", "Splash", "This link's level isn't part of the game"},
      {"no name", accepted, "", "Splash", "isn't part of the game"},
  };
  for (const Case& c : cases) {
    // The store has to be opened before save writes to it and chooseLinkScene reads it. Each row
    // therefore sets every preference it depends on by itself.
    PlayerPrefs::openInMemory();
    c.save();
    const LinkChoice got = chooseLinkScene(c.asked, scenes);
    EXPECT_EQ(got.scene, c.opens) << c.what;
    // An empty part needs its own exact check, because find("") succeeds at position 0 of any
    // string and would let an unwanted notice pass.
    if (c.noticePart.empty()) {
      EXPECT_EQ(got.notice, "") << c.what;
    } else {
      EXPECT_NE(got.notice.find(c.noticePart), std::string::npos) << c.what << ": " << got.notice;
    }
  }
  PlayerPrefs::close();
}

TEST(RecordedInput, ParsesWhatItWritesAndNamesTheLineOfAnError) {
  // Written exactly as format() prints, with six decimals for times and four for fractions and
  // angles, so that the output can be compared byte for byte further down.
  const std::string text =
      "# glassrange input v1\nseed 42\nscene ForestLevel1\ndt 0.02\n"
      "0.500000 down 0.5000 0.5000\n0.533333 move 0.5500 0.5000\n0.600000 up 0.5500 0.5000\n"
      "1.000000 key down space\n1.050000 key up space\n1.100000 tilt 12.5000 -3.2500\n1.150000 tilt off\n"
      "1.200000 press Shoot\n";
  InputScript s;
  std::string err;
  ASSERT_TRUE(InputScript::parse(text, "t.txt", s, err)) << err;
  EXPECT_EQ(*s.seed, 42u);
  EXPECT_EQ(*s.scene, "ForestLevel1");
  // The seed, scene and dt lines fill fields of their own; only the timed lines become events:
  // three for the pointer, two for the key, two tilts and one press.
  ASSERT_EQ(s.events.size(), 8u);
  // Event 5 is "tilt 12.5000 -3.2500": a tilt keeps its yaw and pitch in the same pair that
  // pointer events use for screen fractions. Both numbers are exact in binary, so plain equality
  // works.
  EXPECT_EQ(s.events[5].fraction, gr::Vec2(12.5f, -3.25f));
  std::string again = "# glassrange input v1\nseed 42\nscene ForestLevel1\ndt 0.02\n";
  for (const auto& e : s.events) again += InputScript::format(e) + "\n";
  EXPECT_EQ(again, text);
  for (const auto& [bad, why] : std::vector<std::pair<std::string, std::string>>{
           {"0.5 down 0.5\n", "t.txt:1: pointer events need two screen fractions"},
           {"0.5 jump\n", "t.txt:1: unknown event \"jump\""},
           {"1.0 key down space\n0.5 key up space\n", "t.txt:2: times must not go backwards"},
           {"soon down 0.5 0.5\n", "t.txt:1: expected a time"},
           {"0.5 press\n", "t.txt:1: press needs a button object name"},
           // The same rules as the command line's, line by line.
           {"seed 1\ndt 1e-30\n", "t.txt:2: dt expects seconds from 0.0001 to 1, got \"1e-30\""},
           {"dt 1e30\n", "t.txt:1: dt expects seconds from 0.0001 to 1, got \"1e30\""},
           {"dt nan\n", "t.txt:1: dt expects seconds"},
           {"seed -1\n", "t.txt:1: seed expects a whole number from 0 to"},
           {"seed 99999999999999999999\n", "t.txt:1: seed expects a whole number"},
           {"nan key down space\n", "t.txt:1: the time expects seconds from 0 to 1000000, got \"nan\""},
           {"0.5 key down space\ninf key up space\n", "t.txt:2: the time expects seconds"},
           {"-0.5 key down space\n", "t.txt:1: the time expects seconds"},
           {"0.5 down nan 0.5\n", "t.txt:1: the pointer's x expects a screen fraction from -1 to 2, got \"nan\""},
           {"0.5 down 0.5 7\n", "t.txt:1: the pointer's y expects a screen fraction"},
           {"dt 0.02 0.03\n", "t.txt:1: unexpected \"0.03\""},
           {"0.5 tilt 12\n", "t.txt:1: expected tilt YAW PITCH or tilt off"},
           {"0.5 tilt 400 0\n", "t.txt:1: the tilt's yaw expects an angle from -360 to 360 degrees, got \"400\""},
           {"0.5 tilt 0 nan\n", "t.txt:1: the tilt's pitch expects an angle"},
           {"0.5 tilt off 3\n", "t.txt:1: unexpected \"3\""}}) {
    InputScript b;
    EXPECT_FALSE(InputScript::parse(bad, "t.txt", b, err)) << bad;
    EXPECT_NE(err.find(why), std::string::npos) << err;
  }
}

// A kept run carries what it was played with: the screen, the game's shared state as it began
// and the saved values it read; text() writes it all and parse() reads the same script back.
TEST(RecordedInput, AKeptRunsScreenStateAndSavedValuesReadBackAsWritten) {
  InputScript s;
  s.seed = 77;
  s.scene = "StreetLevel2";
  s.dt = 1.0f / 60;
  s.screen = std::make_pair(720, 1280);
  s.state = {{"FiredShotCount", 12}, {"gameTime", 37.25}};
  // A generator's stream output is its whole internal state, not its seed. Discarding seven
  // numbers makes that state differ from a newly seeded one, so restoring from the seed alone
  // would not match.
  std::mt19937 source(99);
  source.discard(7);
  std::ostringstream random;
  random << source;
  s.random = random.str();
  s.phase = 0.0133333;
  s.hasHeld = true;
  s.held.position = {640.5f, 12.25f};
  s.held.held = true;
  // The primary finger is one of the held fingers listed next, 2 out of {2, 3}, so the held input
  // describes a state that agrees with itself.
  s.held.primary = 2;
  s.held.fingers = {2, 3};
  s.held.keys = {"space"};
  s.held.sticks[1] = {0.5f, -0.25f};
  s.held.motionSensor = true;
  s.held.pose = {12.5f, -3.25f};
  s.presses = {0, 3};
  // One entry for each kind: int, float, string and no value. The third has quotes, a backslash, a
  // tab and a line break in its key or value, which the line-based format must escape to read them
  // back.
  s.prefs = {{"PlayerIndex", gr::PrefValue{int32_t{3}}},
             {"AimSensitivity", gr::PrefValue{1.25f}},
             {"odd \"key\" \\ with\ttab", gr::PrefValue{std::string("a \"quoted\"\nline")}},
             {"StreetLevel2Score", std::nullopt}};
  s.steps = {0.0166667f, 0.0171234f};
  ScriptEvent e;
  e.kind = ScriptEvent::Down;
  e.time = 0.5;
  e.fraction = {0.25f, 0.75f};
  s.events.push_back(e);
  InputScript back;
  std::string err;
  ASSERT_TRUE(InputScript::parse(s.text(), "kept.txt", back, err)) << err;
  // Equal texts alone could hide a field that text() never writes, since both sides would then
  // lack it. The checks of single fields that follow close that gap.
  EXPECT_EQ(back.text(), s.text());
  EXPECT_EQ(back.screen, s.screen);
  EXPECT_EQ(back.state, s.state);
  EXPECT_EQ(back.random, s.random);
  EXPECT_EQ(back.phase, s.phase);
  EXPECT_EQ(back.held.position, s.held.position);
  EXPECT_EQ(back.held.primary, 2);
  EXPECT_EQ(back.held.fingers, s.held.fingers);
  EXPECT_EQ(back.presses, s.presses);
  EXPECT_EQ(back.held.sticks[1], s.held.sticks[1]);
  EXPECT_TRUE(back.held.motionSensor);
  EXPECT_EQ(back.held.pose, s.held.pose);
  ASSERT_EQ(back.prefs.size(), 4u);
  EXPECT_EQ(back.prefs[2], s.prefs[2]);
  EXPECT_FALSE(back.prefs[3].second.has_value());
  EXPECT_EQ(back.steps, s.steps);
  // Values that parse as numbers can still be refused: 3000000000 is above the 32-bit maximum of
  // 2147483647, "phase 2" lies outside 0 to 1, and a screen can't be 0 wide.
  for (const auto& [bad, why] : std::vector<std::pair<std::string, std::string>>{
           {"pref int PlayerIndex 3\n", "k:1: pref needs a quoted key"},
           {"pref long \"A\" 3\n", "k:1: pref expects int, float, string or none"},
           {"pref int \"A\" 3000000000\n", "k:1: pref int expects a 32-bit whole number"},
           {"pref float \"A\" nan\n", "k:1: pref float expects a finite number"},
           {"pref string \"A\" \"open\n", "k:1: pref string needs a quoted value"},
           {"pref none \"A\" 1\n", "k:1: unexpected \"1\""},
           {"screen 0 720\n", "k:1: screen expects WIDTH HEIGHT"},
           {"state Fired-Shots 1\n", "k:1: state expects a NAME of letters and digits"},
           {"state FiredShotCount lots\n", "k:1: state expects a finite number"},
           {"random 1 2 3\n", "k:1: random expects the state of the random source"},
           {"phase 2\n", "k:1: phase expects seconds from 0 to 1"},
           {"input hold 1\n", "k:1: input expects at, primary, finger, press, key, stick or tilt"},
           {"input stick left 3 0\n", "k:1: input stick expects X Y in -1..1"}}) {
    InputScript b;
    EXPECT_FALSE(InputScript::parse(bad, "k", b, err)) << bad;
    EXPECT_NE(err.find(why), std::string::npos) << err;
  }
}

TEST(RecordedInput, AByteOrderMarkIsSkippedAndFoldersAndEndlessFilesAreRefused) {
  InputScript s;
  std::string err;
  // The first three bytes are the UTF-8 byte order mark; the escape ends before "seed" because s
  // is no hex digit. The CR of each line end must go too, or the button would be named "Shoot\r".
  ASSERT_TRUE(InputScript::parse("\xEF\xBB\xBFseed 5\r\n0.5 press Shoot\r\n", "t.txt", s, err)) << err;
  EXPECT_EQ(*s.seed, 5u);
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0].name, "Shoot");
  EXPECT_FALSE(InputScript::load("/tmp", s, err));
  EXPECT_NE(err.find("'/tmp' is a folder"), std::string::npos) << err;
  // /dev/zero never reaches an end, so load() has to give up at a size limit; reading until end of
  // file would hang the test.
  EXPECT_FALSE(InputScript::load("/dev/zero", s, err));
  EXPECT_NE(err.find("larger than"), std::string::npos) << err;
}

// Runs the game with `args` in a folder of its own (also its save folder), where input.txt holds
// `input`; the exit code and what it wrote to stderr.
struct Ran {
  // -1 when the folder could not be made or the command did not exit normally, which can't be
  // confused with the codes 0 and 2 that the tests expect.
  int code;
  std::string err;
};
Ran runGame(const std::string& args, const std::string& input = "") {
  namespace fs = std::filesystem;
  // mkdtemp() overwrites the six X characters in place with a unique ending, so the template has
  // to be a writable string and the X's must stay at its end.
  std::string dir = (fs::temp_directory_path() / "gr-cli-XXXXXX").string();
  if (!mkdtemp(dir.data())) return {-1, "no temporary folder"};
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game starts and reads it.
  std::ofstream(dir + "/input.txt") << input;
  // Changing into the folder first lets arguments such as "input.txt", "." and "missing.txt" refer
  // to it. The binary's path is resolved after that change as well.
  const std::string cmd = "cd " + dir + " && " + GLASSRANGE_BINARY + " " + args + " --data-dir " + dir + "/save >/dev/null 2>" + dir + "/err";
  const int status = std::system(cmd.c_str());
  std::ifstream in(dir + "/err");
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(dir);
  // system() returns a wait status rather than the exit code, so it is unpacked here. The error
  // text was read before the folder was removed.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(CommandLine, TheProgramRefusesBadFlagsReplaysAndScenesWithExitCode2NamingWhatAndWhere) {
  // A run that succeeds must give 0; otherwise a program that returned 2 for everything would pass
  // the table below.
  EXPECT_EQ(runGame("--help").code, 0);
  struct Case {
    std::string args, input, errorPart;
  };
  // The "scene Nope" file is well formed, so its error comes from looking the scene up, and it
  // must still name the line of the file that asked for it.
  const std::vector<Case> cases = {
      {"--bogus", "", "unknown flag \"--bogus\""},
      {"--headless --scene NoSuchScene", "", "unknown scene \"NoSuchScene\""},
      {"--headless --dt nan", "", "--dt expects seconds from 0.0001 to 1, got \"nan\""},
      {"--headless --seconds inf", "", "--seconds expects seconds"},
      {"--headless --replay /dev/zero", "", "cannot read input file: file '/dev/zero' is larger than"},
      {"--headless --replay .", "", "'.' is a folder"},
      {"--headless --replay missing.txt", "", "cannot read input file: cannot open file 'missing.txt'"},
      {"--headless --replay input.txt", "seed 1\ndt 1e-30\n", "input.txt:2: dt expects seconds from 0.0001 to 1, got \"1e-30\""},
      {"--headless --replay input.txt", "0.5 key down space\nnan key up space\n", "input.txt:2: the time expects seconds"},
      {"--headless --replay input.txt", "scene Nope\n", "unknown scene \"Nope\" (named by input.txt:1)"},
      {"--headless --frames 1 --record no/such/folder/input.txt", "", "cannot write input file 'no/such/folder/input.txt'"},
  };
  for (const Case& c : cases) {
    const Ran r = runGame(c.args, c.input);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << c.args << "\n" << r.err;
  }
}

namespace {
// Runs the program; its exit code, with stdout and stderr together in `out`.
int runProgram(const std::string& args, std::string& out, const std::string& prefix = "") {
  // prefix goes in front of the binary so that a caller can change its environment. The process id
  // keeps test processes that run side by side out of each other's save folder; calls within one
  // process share it.
  const std::string cmd = prefix + std::string(GLASSRANGE_BINARY) + " " + args + " --data-dir /tmp/glassrange-test-cli-" +
                          std::to_string(::getpid()) + " 2>&1";
  out.clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The output is read to its end before pclose(), which waits for the program and returns its
  // wait status. Closing the pipe early could stop a program that is still writing.
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(CommandLine, HelpListsEveryFlagTheScenesTheControlsAndTheSettingsOnce) {
  std::string out;
  ASSERT_EQ(runProgram("--help", out), 0);
  EXPECT_EQ(occurrences(out, "Settings ("), 1u) << out;
  // This counts the bare text, so a mention of --profile elsewhere in the help would also make it
  // fail, not just a second entry in the flag list.
  EXPECT_EQ(occurrences(out, "--profile"), 1u) << out;
  EXPECT_NE(out.find("Scenes (by build index):"), std::string::npos) << out;
  EXPECT_NE(out.find(" ForestLevel1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"gamepad a\""), std::string::npos) << out;
}

TEST(CommandLine, AHeadlessScreenshotIsRefusedAndWithNoDisplayTheGameSaysSo) {
  std::string out;
  EXPECT_EQ(runProgram("--headless --scene ForestLevel1 --screenshot /tmp/never.png --at 1", out), 2);
  EXPECT_NE(out.find("--screenshot draws a frame and needs a window"), std::string::npos) << out;
  // Clearing these variables makes the run behave as if there were no display even on a desktop.
  // SDL_VIDEODRIVER goes too, since a driver chosen there could let the game start without one.
  const int code = runProgram("--scene ForestLevel1 --frames 5", out, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("no display was found"), std::string::npos) << out;
}

TEST(CommandLine, ProfilePrintsEachPhaseOfTheFrameAndTheSlowestComponents) {
  std::string out;
  ASSERT_EQ(runProgram("--headless --scene ForestLevel1 --seed 3 --frames 120 --profile", out), 0) << out;
  EXPECT_NE(out.find("Frame phases over 120 frames"), std::string::npos) << out;
  // The line break and two spaces in front of the name tie it to the start of a row, so "late
  // update" can't stand in for a missing "update" row.
  for (const char* phase : {"events", "clocks", "input", "start", "fixed steps", "UI events", "update", "delayed calls",
                            "routines", "late update", "end of frame", "present", "audio"})
    EXPECT_NE(out.find("\n  " + std::string(phase) + " "), std::string::npos) << phase;
  // Ranks are looked for only from this heading on, so numbers printed earlier can neither satisfy
  // the checks for 1 and 5 nor break the one that rules out a sixth.
  const size_t top = out.find("Components whose hooks took the most time:\n");
  ASSERT_NE(top, std::string::npos) << out;
  for (const char* rank : {"  1. ", "  5. "}) EXPECT_NE(out.find(rank, top), std::string::npos) << out.substr(top);
  EXPECT_EQ(out.find("  6. ", top), std::string::npos) << "five components are named";
}
