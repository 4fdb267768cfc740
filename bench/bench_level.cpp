// What a level costs: a level scene drawn at 1280x720 through the window, the renderer and the
// scene presenter, next to a bare loop of raw GL that draws the same meshes; loading a level
// scene, cold (nothing parsed yet) and warm (parsed files cached); and the peak memory of the
// game playing a level, headless and in a window.
//
// The GL benchmarks run on whatever GL the machine has (Mesa's llvmpipe here, held to two
// threads with LP_NUM_THREADS=2 unless the caller set it). Frames are timed one by one, each
// ending with a swap and glFinish so the software rasteriser has really finished, and reported
// as medians. Without a GL 3.3 context, or without the level scene, they skip.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "bench/BareLoop.h"
#include "bench/BenchGame.h"
#include "bench/BenchUtil.h"
#include "app/InputScript.h"
#include "core/Ace.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/UrlOpener.h"
#include "engine/audio/AudioDevice.h"
#include "engine/present/ScenePresenter.h"
#include "engine/Settings.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowPass.h"
#include "engine/scene/AudioSource.h"
#include "engine/window/Window.h"

extern char** environ;

namespace gr {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmupFrames = 10;
const char* const kLevel = "ForestLevel1";
const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";


// A returning player's level start, headless (bench/BenchGame.h).
bool startLevel(const std::string& name, std::string& error) { return enterLevel(name, kWidth, kHeight, error); }

// ---------------------------------------------------------------------------------------------
// One window and renderer for every GL benchmark here. bench_render.cpp keeps a window of its
// own in the same program, so each benchmark makes this context current before it draws.

struct LevelGL {
  Window window;
  Renderer renderer;
  SDL_GLContext context = nullptr;
  std::string error;
  bool ok = false;
  void makeCurrent() const { SDL_GL_MakeCurrent(window.sdlWindow(), context); }
};

LevelGL& levelGL() {
  static LevelGL* g = [] {
    auto* b = new LevelGL;  // lives to the end of the process: GL goes down with it
    setenv("LP_NUM_THREADS", "2", 0);
    Log::setEcho(false);
    WindowOptions o;
    o.title = "level benchmark";
    o.width = kWidth;
    o.height = kHeight;
    o.resizable = false;
    o.highDpi = false;
    o.vsync = false;
    if (!b->window.open(o)) {
      b->error = b->window.error();
      return b;
    }
    b->context = SDL_GL_GetCurrentContext();
    if (!b->renderer.init()) {
      b->error = b->renderer.error();
      return b;
    }
    b->renderer.setFonts(kRegularFont, kBoldFont);
    b->ok = true;
    return b;
  }();
  return *g;
}

// One frame of the game in its window, through the engine's frame with the window's hooks:
// events (and the bot's input, when one plays), the simulation, the scene walked into a render
// list, drawn, swapped and finished, then audio. `parts` gets the simulation, list building
// and drawing times when given.
double gameFrame(LevelGL& g, ScenePresenter& p, std::array<double, 3>* parts = nullptr, Autoplay* bot = nullptr) {
  const double t0 = nowMs();
  double t1 = t0, t2 = t0, t3 = t0;
  FrameHooks& h = Engine::get().hooks();
  h.events = [&] {
    g.window.pumpEvents();
    if (bot) bot->step(Time::realtimeSinceStartup);
  };
  h.present = [&] {
    t1 = nowMs();
    if (Scene* s = Engine::get().scene()) p.build(*s, kWidth, kHeight, kWidth, kHeight);
    t2 = nowMs();
    p.draw();
    g.window.swap();
    glFinish();
    t3 = nowMs();
  };
  h.audio = [] { AudioListener::advance(); };
  Engine::get().frame(kStep);
  const double end = nowMs();
  if (parts) *parts = {t1 - t0 + (end - t3), t2 - t1, t3 - t2};
  return end - t0;
}

double bareFrame(LevelGL& g, BareLoop& bare) {
  const double t0 = nowMs();
  bare.frame();
  g.window.swap();
  glFinish();
  return nowMs() - t0;
}

// The level running in the window, ready to be timed: loaded, its first frames drawn.
struct RunningLevel {
  std::unique_ptr<ScenePresenter> presenter;
  double firstFrameMs = 0;
  std::string error;
};

// Loads the level in the window and draws its first frames; false, the benchmark skipped, when
// there is no GL context or no level.
bool runLevel(benchmark::State& state, LevelGL& g, RunningLevel& run, const std::string& level = kLevel) {
  if (!g.ok) {
    state.SkipWithError(("no GL 3.3 context: " + g.error).c_str());
    return false;
  }
  g.makeCurrent();
  if (!startLevel(level, run.error)) {
    state.SkipWithError(run.error.c_str());
    return false;
  }
  run.presenter = std::make_unique<ScenePresenter>(g.renderer);
  run.firstFrameMs = gameFrame(g, *run.presenter);  // makes and uploads every mesh and texture
  for (int i = 0; i < kWarmupFrames; ++i) gameFrame(g, *run.presenter);
  return true;
}

// The level as a player stands in it before the first shot: the gun swaying, the HUD counting
// down. The whole frame is timed (engine, list, draw), with its parts alongside.
void BM_LevelRenderedFrame(benchmark::State& state) {
  LevelGL& g = levelGL();
  RunningLevel run;
  if (!runLevel(state, g, run)) return;
  std::vector<double> ms, sim, build, draw;
  std::array<double, 3> parts{};
  for (auto _ : state) {
    ms.push_back(gameFrame(g, *run.presenter, &parts));
    sim.push_back(parts[0]);
    build.push_back(parts[1]);
    draw.push_back(parts[2]);
  }
  const double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["fps"] = m > 0 ? 1000.0 / m : 0;
  state.counters["sim_ms"] = median(sim);
  state.counters["build_ms"] = median(build);
  state.counters["draw_ms"] = median(draw);
  state.counters["first_frame_ms"] = run.firstFrameMs;
  state.counters["meshes"] = static_cast<double>(run.presenter->list().meshes.size());
  state.counters["drawn"] = g.renderer.stats().meshesDrawn;
  state.counters["triangles"] = g.renderer.stats().triangles;
  state.counters["draw_calls"] = g.renderer.stats().drawCalls;
  state.counters["ui_elements"] = static_cast<double>(run.presenter->list().ui.size());
  const char* threads = std::getenv("LP_NUM_THREADS");
  state.counters["lp_threads"] = threads ? std::atof(threads) : 0;
}
BENCHMARK(BM_LevelRenderedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The game's frame and the bare loop's picture of it, taken in turn so both see the same
// machine; target: the game's frame within 1.2 times the bare loop's. Both draw the world at the
// render resolution the game chose and stretch it over the window; "ratio_to_full_size" is the
// game against a bare loop that draws the world at the window's size instead (on the software
// rasteriser the stretch costs about what the smaller picture saves).
void renderedVsBare(benchmark::State& state, const std::string& level) {
  LevelGL& g = levelGL();
  RunningLevel run;
  if (!runLevel(state, g, run, level)) return;
  // The bare loop draws the world at the game's render resolution, as the game does; a second
  // one draws it at the window's full size (less to copy, more to fill), for comparison.
  BareLoop bare, full;
  std::string err;
  if (!bare.init(run.presenter->list(), g.renderer, err, true) || !full.init(run.presenter->list(), g.renderer, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (int i = 0; i < kWarmupFrames; ++i) {
    gameFrame(g, *run.presenter);
    bareFrame(g, bare);
    bareFrame(g, full);
  }
  std::vector<double> game, plain, whole;
  int turn = 0;
  for (auto _ : state) {
    // Each takes its turn first.
    for (int k = 0; k < 3; ++k) {
      const int which = (turn + k) % 3;
      if (which == 0) game.push_back(gameFrame(g, *run.presenter));
      if (which == 1) plain.push_back(bareFrame(g, bare));
      if (which == 2) whole.push_back(bareFrame(g, full));
    }
    turn = (turn + 1) % 3;
  }
  const double e = median(game), b = median(plain), f = median(whole);
  state.counters["bare_full_size_ms"] = f;
  state.counters["ratio_to_full_size"] = f > 0 ? e / f : 0;
  state.SetLabel(level);
  state.counters["game_median_ms"] = e;
  state.counters["game_fps"] = e > 0 ? 1000.0 / e : 0;
  state.counters["bare_median_ms"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
  state.counters["bare_meshes"] = bare.meshes();
  state.counters["bare_triangles"] = bare.triangles();
  state.counters["game_triangles"] = g.renderer.stats().triangles;
  state.counters["game_draw_calls"] = g.renderer.stats().drawCalls;
  state.counters["quality"] = Platform::qualityLevel;
  state.counters["scene_width"] = run.presenter->list().sceneWidth;
}

void BM_LevelRenderedVsBare(benchmark::State& state) { renderedVsBare(state, kLevel); }
BENCHMARK(BM_LevelRenderedVsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The same for the heaviest level (the largest scene file: the most bottles, holders and
// scenery), at the quality the machine gets (0 on a 1280x720 screen); target 60 frames per
// second and within 1.2 times the bare loop.
void BM_HeaviestLevelRenderedVsBare(benchmark::State& state) {
  Engine::reset(EngineConfig{});
  renderedVsBare(state, heaviestLevel());
}
BENCHMARK(BM_HeaviestLevelRenderedVsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The level at quality 1 (the adaptive quality's best step pinned: the window's own pixels, 4x
// multisampling, the 1024 shadow map) against the bare loop's quality 1 form (the same shadow
// map drawn afresh every frame, the same multisampling, written plainly), taken in turn with the
// game's frame drawing its shadow map afresh too ("uncached", what the kept map saves) and the
// bare loop without effects. Target: the game within 1.15 of the bare loop's quality 1 form.
void quality1VsBare(benchmark::State& state, const std::string& level) {
  Engine::reset(EngineConfig{});
  Settings::set("QualityStep", "0");
  struct Unpin {
    ~Unpin() {
      Settings::set("QualityStep", "auto");
      AdaptiveQuality::get().reset();
      levelGL().renderer.setShadowCaching(true);
    }
  } unpin;
  LevelGL& g = levelGL();
  RunningLevel run;
  if (!runLevel(state, g, run, level)) return;
  AdaptiveQuality::get().setTarget(kWidth, kHeight);
  AdaptiveQuality::get().setDevice(true, 0, 0);  // takes the pin (the run's decision may be made already)
  if (!AdaptiveQuality::get().inCharge() || AdaptiveQuality::get().step() != 0) {
    state.SkipWithError("the quality could not be pinned to its best step");
    return;
  }
  for (int i = 0; i < ShadowPass::kStillFrames; ++i) gameFrame(g, *run.presenter);  // the still casters settle
  BareLoop bare, plain;
  std::string err;
  if (!bare.init(run.presenter->list(), g.renderer, err, true, true) || !plain.init(run.presenter->list(), g.renderer, err, true)) {
    state.SkipWithError(err.c_str());
    return;
  }
  std::vector<double> game, uncached, q1, q0;
  int turn = 0, kept = 0, casters = 0;
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) {
      const int which = (turn + k) % 4;
      if (which == 0) {
        game.push_back(gameFrame(g, *run.presenter));
        casters += g.renderer.stats().shadowCasterDraws;
        kept += g.renderer.stats().shadowMapsKept;
      }
      if (which == 1) {
        g.renderer.setShadowCaching(false);
        uncached.push_back(gameFrame(g, *run.presenter));
        g.renderer.setShadowCaching(true);
      }
      if (which == 2) q1.push_back(bareFrame(g, bare));
      if (which == 3) q0.push_back(bareFrame(g, plain));
    }
    turn = (turn + 1) % 4;
  }
  const double e = median(game), u = median(uncached), b = median(q1), p = median(q0);
  state.SetLabel(level);
  state.counters["ratio"] = b > 0 ? e / b : 0;
  state.counters["ratio_uncached"] = b > 0 ? u / b : 0;
  state.counters["ratio_to_bare_without_effects"] = p > 0 ? e / p : 0;
  state.counters["game_median_ms"] = e;
  state.counters["game_uncached_median_ms"] = u;
  state.counters["bare_q1_median_ms"] = b;
  state.counters["bare_q0_median_ms"] = p;
  state.counters["shadow_casters_a_frame"] = game.empty() ? 0 : double(casters) / double(game.size());
  state.counters["kept_map_redraws"] = kept;
  state.counters["scene_width"] = run.presenter->list().sceneWidth;
}

void BM_LevelQuality1VsBare(benchmark::State& state) { quality1VsBare(state, kLevel); }
BENCHMARK(BM_LevelQuality1VsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_HeaviestLevelQuality1VsBare(benchmark::State& state) {
  Engine::reset(EngineConfig{});
  quality1VsBare(state, heaviestLevel());
}
BENCHMARK(BM_HeaviestLevelQuality1VsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The level played by the autoplay bot in the window: bullets with trails, muzzle flashes,
// shells, bottles shattering into shards, then the results panel.
void BM_LevelRenderedAutoplay(benchmark::State& state) {
  LevelGL& g = levelGL();
  RunningLevel run;
  if (!runLevel(state, g, run)) return;
  struct NullBuf : std::streambuf {
    int overflow(int c) override { return c; }
  } nullBuf;
  std::ostream quiet(&nullBuf);
  Autoplay bot([](const ScriptEvent& e) { applyScriptEvent(e); }, quiet);
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(gameFrame(g, *run.presenter, nullptr, &bot));
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["p90_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 9 / 10];
  // The frame that only one in twenty is slower than: the 5th percentile of the frame rate.
  state.counters["p95_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 19 / 20];
  state.counters["fps"] = m > 0 ? 1000.0 / m : 0;
  state.counters["shots"] = bot.shots();
  state.counters["broken"] = Ace::TargetDestroyed;
  state.counters["won"] = Ace::GameWon ? 1 : 0;
}
BENCHMARK(BM_LevelRenderedAutoplay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// ---------------------------------------------------------------------------------------------
// Loading the heaviest level (the largest scene file) through the engine (no window: what loadSceneNow costs; meshes are made
// later, by the presenter's first frame). Cold: the parsed scene and template files are dropped
// before each load, so every file is read and parsed again. Warm: they stay cached, as for a
// restart or the next level. Between loads the engine holds the empty scene.

void levelLoads(benchmark::State& state, bool cold) {
  Log::setEcho(false);
  std::string err;
  Engine::reset(EngineConfig{});
  const std::string level = heaviestLevel();
  if (!startLevel(level, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    if (!timedSceneLoad(state, level, cold, ms)) {
      state.SkipWithError("the level stopped loading");
      return;
    }
  }
  state.SetLabel(level);
  state.counters["median_ms"] = median(ms);
  state.counters["components"] = Engine::get().scene() ? static_cast<double>(Engine::get().scene()->components().size()) : 0;
}

void BM_LevelLoadCold(benchmark::State& state) { levelLoads(state, true); }
BENCHMARK(BM_LevelLoadCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_LevelLoadWarm(benchmark::State& state) { levelLoads(state, false); }
BENCHMARK(BM_LevelLoadWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// ---------------------------------------------------------------------------------------------
// Peak memory of the game playing a level: the game program run as a child, its peak resident
// set (VmHWM) read from /proc while it runs. The high-water mark only grows, so the last reading
// before the child ends is its peak; a spawned child's rusage cannot be used, since its figure
// starts from this (much bigger) program's size before the exec.

std::string gameBinary() {
  if (const char* b = std::getenv("GLASSRANGE_BINARY"); b && *b) return b;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path() / "glassrange").string();
}

// VmHWM of a running process in kilobytes, once it is the game (0 before its exec or after its end).
long gameHighWaterKb(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return 0;
  char line[256];
  bool game = false;
  long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "Name:", 5) == 0) game = std::strstr(line, "glassrange") != nullptr;
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  }
  std::fclose(f);
  return game ? kb : 0;
}

// Runs the game with `args`; false when it could not run or did not end with 0.
bool peakOfRun(const std::vector<std::string>& args, double& peakMb, std::string& error) {
  const std::string bin = gameBinary();
  if (bin.empty() || access(bin.c_str(), X_OK) != 0) {
    error = "the game program is not built next to this one (" + bin + ")";
    return false;
  }
  char tmpl[] = "/tmp/glassrange-bench-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) {
    error = "no temporary folder";
    return false;
  }
  std::vector<std::string> argv = {bin};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--data-dir", dir});
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  envs.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, cargv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  long peakKb = 0;
  if (rc == 0) {
    while (waitpid(pid, &status, WNOHANG) == 0) {
      peakKb = std::max(peakKb, gameHighWaterKb(pid));
      usleep(1000);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the game did not run to its end (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
  }
  peakMb = static_cast<double>(peakKb) / 1024.0;
  return true;
}

void peakMemory(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<double> mb;
  for (auto _ : state) {
    double m = 0;
    std::string err;
    if (!peakOfRun(args, m, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    mb.push_back(m);
  }
  state.counters["peak_rss_mb"] = median(mb);
}

// The whole level played by the bot, headless, to the results panel.
void BM_LevelPeakMemoryHeadless(benchmark::State& state) {
  peakMemory(state, {"--headless", "--scene", kLevel, "--autoplay", "--seed", "7"});
}
BENCHMARK(BM_LevelPeakMemoryHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same in a 1280x720 window (the GL driver's memory included), to a screenshot after the win.
void BM_LevelPeakMemoryWindowed(benchmark::State& state) {
  if (!levelGL().ok) {
    state.SkipWithError(("no GL 3.3 context: " + levelGL().error).c_str());
    return;
  }
  const std::string png = "/tmp/glassrange-bench-" + std::to_string(getpid()) + ".png";
  peakMemory(state, {"--scene", kLevel, "--windowed", "1280x720", "--autoplay", "--seed", "7", "--screenshot", png, "--at", "4"});
  std::remove(png.c_str());
  // With no display the game draws through SDL's offscreen driver instead of a window.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  state.counters["offscreen"] = (driver && std::string(driver) == "offscreen") || (!display && !(driver && *driver)) ? 1 : 0;
}
BENCHMARK(BM_LevelPeakMemoryWindowed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace gr
