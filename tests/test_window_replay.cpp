// A run played in a real window with real X input (xdotool under the test command's Xvfb) and
// recorded replays headless to the very same end state: every frame's step and every input is
// in the file, so the replay runs the frames the window ran, however uneven they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;

namespace {

std::string slurp(FILE* p) {
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return out;
}

json lastDump(const std::string& out) {
  size_t start = out.rfind("\n{\n");
  start = start == std::string::npos ? (out.rfind("{\n", 0) == 0 ? 0 : std::string::npos) : start + 1;
  if (start == std::string::npos) return nullptr;
  json j = json::parse(out.substr(start), nullptr, false);
  return j.is_discarded() ? json(nullptr) : j;
}

int sh(const std::string& cmd) { return std::system(cmd.c_str()); }

struct Folder {
  std::string path;
  Folder() {
    char t[] = "/tmp/glassrange-xrec-XXXXXX";
    path = mkdtemp(t) ? t : "/tmp/glassrange-xrec";
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

// A display of this test's own, so that no other test's window takes its clicks.
struct OwnDisplay {
  std::string name;
  pid_t pid = -1;
  OwnDisplay() {
    for (int n = 150 + ::getpid() % 50; n < 260; ++n) {
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (std::filesystem::exists(sock) || std::filesystem::exists(lock)) continue;
      pid = fork();
      if (pid == 0) {
        const std::string d = ":" + std::to_string(n);
        execlp("Xvfb", "Xvfb", d.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100 && !std::filesystem::exists(sock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::filesystem::exists(sock)) name = ":" + std::to_string(n);
      return;
    }
  }
  ~OwnDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(WindowRecording, AWindowRunWithRealXInputReplaysHeadlessToTheIdenticalEndState) {
  if (sh("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  if (sh("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  OwnDisplay x;
  if (x.name.empty()) GTEST_SKIP() << "no display of its own could be started";
  const std::string onX = "DISPLAY=" + x.name + " ";
  Folder rec, rep;
  const std::string file = rec.path + "/run.txt";
  const std::string common = " --scene ForestLevel1 --windowed 640x360 --seed 11 --seconds 12 --dump-state";
  // The window run, in the background while this thread plays it.
  FILE* game = popen((onX + "SDL_AUDIODRIVER=dummy " + std::string(GLASSRANGE_BINARY) + common + " --record " + file +
                      " --data-dir " + rec.path + "/data 2>/dev/null")
                         .c_str(),
                     "r");
  ASSERT_NE(game, nullptr);
  std::string out;
  std::thread reader([&] { out = slurp(game); });
  // Find the window, then tap to start, drag to aim and tap SHOOT, with real X events.
  const std::string find = "xdotool search --sync --onlyvisible --name 'Glass Range' | head -n 1";
  std::string wid;
  if (FILE* f = popen((onX + "timeout 10 " + find).c_str(), "r")) {
    wid = slurp(f);
    pclose(f);
  }
  while (!wid.empty() && (wid.back() == '\n' || wid.back() == ' ')) wid.pop_back();
  // Play only once the game runs its frames (the recording lists them): on a loaded machine the
  // window shows well before the first frames.
  auto framesRecorded = [&] {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.rfind("frame ", 0) == 0;
    return n;
  };
  for (int i = 0; i < 200 && framesRecorded() < 60; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!wid.empty()) {
    const std::string w = " --window " + wid + " ";
    // A tap past the instructions, then shots and drags, patient enough for a loaded machine.
    const std::string shoot = "xdotool mousemove" + w + "552 270 click 1; sleep 0.6;";
    const std::string play =
        "xdotool mousemove" + w + "320 180 click 1; sleep 1.5;" + shoot +
        "xdotool mousemove" + w + "300 200 mousedown 1; sleep 0.1;"
        "for x in 310 320 330 340 350; do xdotool mousemove" + w + "$x 200; sleep 0.05; done;"
        "xdotool mouseup 1; sleep 0.2;" + shoot + shoot +
        "xdotool mousemove" + w + "250 190 mousedown 1; sleep 0.1;"
        "for x in 240 230 220 210; do xdotool mousemove" + w + "$x 185; sleep 0.04; done;"
        "xdotool mouseup 1; sleep 0.1; xdotool key space; sleep 0.4;" + shoot;
    sh("export " + onX + "; " + play);
  }
  reader.join();
  const int status = pclose(game);
  ASSERT_FALSE(wid.empty()) << "the game's window did not show";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const json recorded = lastDump(out);
  ASSERT_TRUE(recorded.is_object()) << out;
  auto inputLines = [&] {
    std::ifstream in(file);
    std::string line, all;
    while (std::getline(in, line))
      if (line.rfind("frame ", 0) != 0) all += line + "\n";
    return all;
  };
  ASSERT_GT(recorded["Ace"]["FiredShotCount"].get<int>(), 0) << "the X input reached the game:\n" << inputLines();

  // The window's frames were uneven, and each one is in the file.
  std::ifstream in(file);
  std::string line;
  std::vector<float> steps;
  while (std::getline(in, line))
    if (line.rfind("frame ", 0) == 0) steps.push_back(std::stof(line.substr(6)));
  ASSERT_GT(steps.size(), 100u);
  EXPECT_GT(*std::max_element(steps.begin(), steps.end()), 1.2f * *std::min_element(steps.begin(), steps.end()));

  FILE* again = popen((std::string(GLASSRANGE_BINARY) + " --headless --replay " + file + " --seconds 12 --dump-state --data-dir " +
                       rep.path + "/data 2>/dev/null")
                          .c_str(),
                      "r");
  ASSERT_NE(again, nullptr);
  const std::string replayOut = slurp(again);
  pclose(again);
  json replayed = lastDump(replayOut);
  // The picture's quality is the machine's, steered in the window and fixed headless: the game's
  // state is everything else.
  json played = recorded;
  ASSERT_TRUE(played.contains("quality") && replayed.contains("quality"));
  played.erase("quality");
  replayed.erase("quality");
  EXPECT_EQ(replayed, played) << "recorded:\n" << recorded.dump(1) << "\nreplayed:\n" << replayed.dump(1);
}
