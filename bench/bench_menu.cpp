// The way into the game and the menu's own costs:
//  - from process start to an interactive main menu on a later run (the privacy notice already
//    accepted), the game in a 1280x720 window: the splash, the start-up scene and its 0.2 s wait,
//    up to the menu's first frame ("Main menu ready" in the log); target under 600 ms;
//  - loading the "MainMenu" scene through the engine, headless, with its files read afresh
//    (cold) or cached (warm); target under 30 ms;
//  - 500 running tweens, the frame of a scene holding them against the same scene with the
//    tweens at rest; target under 50 µs a frame on one core.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneLoader.h"
#include "ui/AceTweener.h"

extern char** environ;

using namespace gr;

namespace {

std::string gameProgram() {
  if (const char* b = std::getenv("GLASSRANGE_BINARY"); b && *b) return b;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path() / "glassrange").string();
}

// Starts the game with `args`; its stderr comes back through `errFd`.
pid_t spawnGame(const std::vector<std::string>& args, int& errFd) {
  const std::string bin = gameProgram();
  std::vector<std::string> argv = {bin};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // the child inherits it: no sound card needed
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  pid_t pid = -1;
  if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, cargv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  errFd = fds[0];
  return pid;
}

// Reads the game's stderr until a line holds `marker`; false after `timeoutMs` or at its end.
bool waitForLine(int fd, const std::string& marker, double timeoutMs) {
  std::string buf;
  const double end = nowMs() + timeoutMs;
  while (nowMs() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<size_t>(n));
    if (buf.find(marker) != std::string::npos) return true;
  }
  return false;
}

void stopGame(pid_t pid, int fd) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
}

void BM_StartToInteractiveMenu(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  char tmpl[] = "/tmp/glassrange-bench-menu-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return state.SkipWithError("no temporary folder");
  // A first run that accepts the privacy notice and ends idle in the menu.
  const std::string script = std::string(dir) + "/accept.txt";
  std::ofstream(script) << "# glassrange input v1\n2.500 press Accept\n";
  int fd = -1;
  pid_t pid = spawnGame({"--headless", "--replay", script, "--data-dir", dir}, fd);
  if (pid < 0) return state.SkipWithError("the game would not start");
  const bool firstRan = waitForLine(fd, "Main menu ready", 20000);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
  if (!firstRan) return state.SkipWithError("the first run never reached the menu");
  std::vector<double> ms;
  for (auto _ : state) {
    const double t0 = nowMs();
    pid = spawnGame({"--windowed", "1280x720", "--data-dir", dir}, fd);
    const bool ready = pid > 0 && waitForLine(fd, "Main menu ready", 20000);
    ms.push_back(nowMs() - t0);
    if (pid > 0) stopGame(pid, fd);
    if (!ready) return state.SkipWithError("the menu never came up");
  }
  state.counters["median_ms"] = median(ms);
  state.counters["target_ms"] = 600;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartToInteractiveMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Cold: the parsed scene and template files are dropped before each load; warm: they stay.
void menuLoads(benchmark::State& state, bool cold) {
  Log::setEcho(false);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.seed = 1;
  Engine::reset(cfg);
  PlayerPrefs::openInMemory();
  std::vector<double> ms;
  for (auto _ : state)
    if (!timedSceneLoad(state, "MainMenu", cold, ms)) return state.SkipWithError("the menu did not load");
  state.counters["median_ms"] = median(ms);
  state.counters["components"] = static_cast<double>(Engine::get().scene()->components().size());
  state.counters["target_ms"] = 30;
  Engine::reset();
}
void BM_LoadMainMenuSceneCold(benchmark::State& state) { menuLoads(state, true); }
BENCHMARK(BM_LoadMainMenuSceneCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
void BM_LoadMainMenuSceneWarm(benchmark::State& state) { menuLoads(state, false); }
BENCHMARK(BM_LoadMainMenuSceneWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// A canvas of 500 UI tiles, each with a tweener that bounces it in over 1000 s (running for the
// whole benchmark) or, for the baseline, the same tiles with their tweeners at rest.
std::string tweenScene(bool running) {
  std::string kids;
  for (int i = 0; i < 500; ++i) {
    if (i) kids += ",";
    const std::string path = "Canvas/T" + std::to_string(i);
    kids += R"({"name": "T)" + std::to_string(i) + R"(", "components": [
      {"type": "RectTransform", "anchoredPosition": [)" + std::to_string(i % 40) + R"(, 0], "sizeDelta": [10, 10]},
      {"type": "AceTweener", "rect": ")" + path + R"(", "OutX": 3, "OutY": 2, "ease": "EaseOutBounce",
       "PlayTweenOnStart": )" + (running ? "true" : "false") + R"(, "timetoFinishTween": 1000}]})";
  }
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + kids + "]}]}";
}

double frameMicros(bool running, benchmark::State* state) {
  EngineConfig cfg;
  cfg.headless = true;
  cfg.seed = 1;
  Engine::reset(cfg);
  Engine::get().loadSceneJson(tweenScene(running), "Tweens");
  Engine::get().runFrames(10, 1.0f / 60);
  std::vector<double> us;
  const int frames = state ? 0 : 400;
  auto one = [&] {
    const double t0 = nowMs();
    Engine::get().frame(1.0f / 60);
    us.push_back((nowMs() - t0) * 1000);
  };
  if (state)
    for (auto _ : *state) one();
  else
    for (int i = 0; i < frames; ++i) one();
  Engine::reset();
  return median(us);
}

void BM_FiveHundredRunningTweens(benchmark::State& state) {
  Log::setEcho(false);
  const double rest = frameMicros(false, nullptr);
  const double run = frameMicros(true, &state);
  state.counters["frame_us"] = run;
  state.counters["at_rest_frame_us"] = rest;
  state.counters["tweens_us"] = run - rest;
  state.counters["target_us"] = 50;
}
BENCHMARK(BM_FiveHundredRunningTweens)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(400);

}  // namespace
