// Rendering cost at 1280x720 on whatever GL the machine has (Mesa's llvmpipe here, held to two
// threads with LP_NUM_THREADS=2 unless the caller set it): a scene of about 50,000 triangles and
// 40 UI elements drawn through the Renderer, next to a bare loop of raw GL calls that draws the
// same VBOs with the same shading and nothing around it. Frames are timed one by one (each ends
// with a swap and glFinish, so the software rasteriser has really finished) and reported as
// medians; the ratio benchmark interleaves the two so that machine noise hits both alike.
// Cold start spawns this program again to time process start to the first finished frame.
//
// Without a GL 3.3 context (no display and no offscreen driver) every benchmark here skips.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareLoop.h"
#include "bench/BenchUtil.h"
#include "engine/Log.h"
#include "engine/assets/Noise.h"
#include "engine/assets/Primitives.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/UIGeometry.h"
#include "engine/window/Window.h"

extern char** environ;

namespace gr {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmupFrames = 5;

// ---------------------------------------------------------------------------------------------
// The scene: a field with trees, rocks, crates, spectators, bottles (half of them glass), a gun,
// a gradient sky with linear fog, and a HUD of 25 images and 15 texts. Everything stands inside
// the view, so the engine culls nothing the bare loop draws.

struct Scene {
  std::deque<RenderMaterial> materials;  // stable addresses
  std::vector<MeshDraw> draws;
  std::vector<UIDraw> ui;
  std::vector<std::string> texts;
  RenderMaterial sky;
  RenderCamera camera;
  TextureHandle crateTexture;
  int triangles = 0;
};

std::unique_ptr<Scene> buildScene(Renderer& r) {
  auto s = std::make_unique<Scene>();
  SeededRandom rng(7);

  MeshData ground = Primitives::plane(400, 400, {0.32f, 0.55f, 0.25f, 1}, 40, 40);
  MeshData tree = Primitives::cylinder(0.25f, 0.2f, 2.0f, {0.4f, 0.28f, 0.15f, 1}, 12);
  tree.append(Primitives::icosphere(1.3f, {0.2f, 0.5f, 0.2f, 1}, 2, true), composeTransform({0, 2.2f, 0}));
  MeshData rock = Primitives::icosphere(0.6f, {0.5f, 0.5f, 0.48f, 1}, 1, true);
  MeshData crate = Primitives::box({1, 1, 1}, Color::white());
  MeshData person = Primitives::capsule(0.3f, 1.7f, {0.8f, 0.6f, 0.5f, 1}, 12, 3);
  std::vector<LathePoint> profile = {{0.0f, 0.0f}, {0.12f, 0.0f, Color::white(), true}, {0.13f, 0.05f},
                                     {0.13f, 0.22f}, {0.10f, 0.28f}, {0.05f, 0.33f}, {0.04f, 0.42f},
                                     {0.045f, 0.44f}, {0.0f, 0.44f}};
  MeshData bottle = Primitives::lathe(profile, 16);
  MeshData gun = Primitives::box({0.08f, 0.12f, 0.5f}, {0.2f, 0.2f, 0.22f, 1});
  gun.append(Primitives::cylinder(0.025f, 0.025f, 0.6f, {0.1f, 0.1f, 0.1f, 1}, 16), composeTransform({0, 0.04f, 0.3f}, {90, 0, 0}));
  gun.append(Primitives::box({0.07f, 0.2f, 0.1f}, {0.35f, 0.22f, 0.12f, 1}), composeTransform({0, -0.12f, -0.15f}, {-15, 0, 0}));

  const MeshHandle hGround = r.createMesh(ground), hTree = r.createMesh(tree), hRock = r.createMesh(rock),
                   hCrate = r.createMesh(crate), hPerson = r.createMesh(person), hBottle = r.createMesh(bottle),
                   hGun = r.createMesh(gun);

  std::vector<uint8_t> px(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
      const bool plank = (y / 16) % 2 == 0;
      p[0] = plank ? 170 : 140;
      p[1] = plank ? 120 : 95;
      p[2] = plank ? 70 : 55;
      p[3] = 255;
    }
  s->crateTexture = r.createTexture(ImageView{64, 64, px.data()});

  auto material = [&](Color c, bool transparent = false, TextureHandle t = {}) {
    RenderMaterial& m = s->materials.emplace_back();
    m.color = c;
    m.transparent = transparent;
    m.texture = t;
    return &m;
  };
  const RenderMaterial* plain = material(Color::white());
  const RenderMaterial* crates = material(Color::white(), false, s->crateTexture);
  std::vector<const RenderMaterial*> glass, shirts;
  for (Color c : {Color{0.3f, 0.8f, 0.4f, 0.55f}, Color{0.6f, 0.3f, 0.1f, 0.6f}, Color{0.3f, 0.5f, 0.9f, 0.5f}})
    glass.push_back(material(c, true));
  for (Color c : {Color{1, 0.3f, 0.3f, 1}, Color{0.3f, 0.4f, 1, 1}, Color{1, 0.9f, 0.3f, 1}})
    shirts.push_back(material(c));

  auto put = [&](MeshHandle h, Vec3 pos, float yaw, Vec3 scale, const RenderMaterial* m) {
    MeshDraw d;
    d.mesh = h;
    d.world = composeTransform(pos, {0, yaw, 0}, scale);
    d.material = m;
    s->draws.push_back(d);
    s->triangles += r.meshTriangleCount(h);
  };
  // Within the view: at depth z the half-width seen is about 0.9 z.
  auto spot = [&](float zMin, float zMax) {
    const float z = rng.range(zMin, zMax);
    return Vec3(rng.range(-0.7f, 0.7f) * (z + 10.0f), 0.0f, z);
  };
  put(hGround, {0, 0, 150}, 0, {1, 1, 1}, plain);
  for (int i = 0; i < 66; ++i) put(hTree, spot(20, 120), rng.range(0.0f, 360.0f), Vec3(rng.range(0.8f, 1.4f)), plain);
  for (int i = 0; i < 40; ++i) put(hRock, spot(5, 80) + Vec3(0, 0.2f, 0), rng.range(0.0f, 360.0f), Vec3(rng.range(0.5f, 1.5f)), plain);
  for (int i = 0; i < 80; ++i) put(hCrate, spot(3, 60) + Vec3(0, 0.5f, 0), rng.range(0.0f, 360.0f), Vec3(1), crates);
  for (int i = 0; i < 30; ++i) put(hPerson, spot(15, 40) + Vec3(0, 0.85f, 0), 180, Vec3(1), shirts[static_cast<size_t>(i % 3)]);
  for (int i = 0; i < 60; ++i) {
    const Vec3 p{-4.5f + 0.15f * static_cast<float>(i), 1.0f + 0.1f * static_cast<float>(i % 5), 6.0f + static_cast<float>(i % 7)};
    put(hBottle, p, 0, Vec3(1), i % 2 ? glass[static_cast<size_t>(i % 3)] : shirts[static_cast<size_t>(i % 3)]);
  }
  put(hGun, {0.25f, 1.35f, -9.2f}, 0, Vec3(1), plain);

  s->camera.position = {0, 1.6f, -10};
  s->camera.rotation = eulerToQuat({4, 0, 0});
  s->camera.farClip = 1000;
  s->sky.setColor("_TopColor", {0.2f, 0.45f, 0.85f, 1});
  s->sky.setColor("_HorizonColor", {0.78f, 0.86f, 0.95f, 1});
  s->sky.setColor("_GroundColor", {0.4f, 0.38f, 0.33f, 1});

  // HUD: 25 images (panels, buttons, bars, a radial timer, icons) and 15 texts.
  for (int i = 0; i < 25; ++i) {
    UIDraw d;
    d.rect = {20.0f + static_cast<float>(i % 5) * 240.0f, 20.0f + static_cast<float>(i / 5) * 50.0f, 200, 36};
    d.color = {0.1f, 0.1f, 0.15f, 0.6f};
    if (i % 5 == 1) {
      d.fill = UIFill::Horizontal;
      d.fillAmount = 0.6f;
      d.color = {1, 0.4f, 0.3f, 0.9f};
    }
    if (i % 5 == 3) {
      d.rect.width = d.rect.height = 40;
      d.fill = UIFill::Radial360;
      d.fillOrigin = 2;
      d.fillAmount = 0.7f;
      d.color = {0.3f, 1, 0.4f, 0.9f};
    }
    s->ui.push_back(d);
  }
  for (int i = 0; i < 15; ++i) s->texts.push_back(i == 0 ? "Bullets 6/9" : i == 1 ? "00:40" : "Label " + std::to_string(i * 7));
  for (int i = 0; i < 15; ++i) {
    UIDraw t;
    t.kind = UIKind::Text;
    t.text = s->texts[static_cast<size_t>(i)];
    t.rect = {30.0f + static_cast<float>(i % 5) * 240.0f, kHeight - 60.0f - static_cast<float>(i / 5) * 40.0f, 220, 36};
    t.fontSize = i < 2 ? 30.0f : 20.0f;
    t.bold = i < 2;
    t.outline = i < 2 ? 2.0f : 0.0f;
    t.valign = VAlign::Middle;
    s->ui.push_back(t);
  }
  return s;
}

void fillList(const Scene& s, RenderList& l) {
  l.clear();
  l.width = kWidth;
  l.height = kHeight;
  l.cameras.push_back(s.camera);
  l.light.direction = {-0.4f, -0.8f, 0.45f};
  l.ambient = {0.38f, 0.4f, 0.46f, 1};
  l.fog.mode = FogMode::Linear;
  l.fog.color = {0.78f, 0.86f, 0.95f, 1};
  l.fog.start = 30;
  l.fog.end = 150;
  l.sky = &s.sky;
  l.meshes.insert(l.meshes.end(), s.draws.begin(), s.draws.end());
  l.ui.insert(l.ui.end(), s.ui.begin(), s.ui.end());
}

// ---------------------------------------------------------------------------------------------
// One window and renderer for every benchmark of the run.

struct GLBench {
  Window window;
  Renderer renderer;
  std::unique_ptr<Scene> scene;
  BareLoop bare;
  RenderList list;
  std::string error;
  bool ok = false;
};

void openGL(GLBench& g) {
  setenv("LP_NUM_THREADS", "2", 0);
  WindowOptions o;
  o.title = "render benchmark";
  o.width = kWidth;
  o.height = kHeight;
  o.resizable = false;
  o.highDpi = false;
  o.vsync = false;
  if (!g.window.open(o)) {
    g.error = g.window.error();
    return;
  }
  if (!g.renderer.init()) {
    g.error = g.renderer.error();
    return;
  }
  g.scene = buildScene(g.renderer);
  g.ok = true;
}

GLBench& bench() {
  static GLBench* g = [] {
    auto* b = new GLBench;  // lives to the end of the process: GL goes down with it
    Log::setEcho(false);
    openGL(*b);
    if (b->ok) {
      // The bare loop draws the same list by hand, with nothing around it.
      fillList(*b->scene, b->list);
      if (!b->bare.init(b->list, b->renderer, b->error)) b->ok = false;
    }
    return b;
  }();
  return *g;
}

double engineFrame(GLBench& g) {
  const double t0 = nowMs();
  fillList(*g.scene, g.list);
  g.renderer.render(g.list);
  g.window.swap();
  glFinish();
  return nowMs() - t0;
}

double bareFrame(GLBench& g) {
  const double t0 = nowMs();
  g.bare.frame();
  g.window.swap();
  glFinish();
  return nowMs() - t0;
}

void report(benchmark::State& state, const char* name, const std::vector<double>& ms) {
  state.counters[name] = median(ms);
}

void BM_Render50kTrianglesEngine(benchmark::State& state) {
  GLBench& g = bench();
  if (!g.ok) {
    state.SkipWithError(("no GL 3.3 context: " + g.error).c_str());
    return;
  }
  for (int i = 0; i < kWarmupFrames; ++i) engineFrame(g);
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(engineFrame(g));
  report(state, "median_ms", ms);
  state.counters["triangles"] = g.renderer.stats().triangles;
  state.counters["draw_calls"] = g.renderer.stats().drawCalls;
  state.counters["culled"] = g.renderer.stats().meshesCulled;
  state.counters["ui_elements"] = static_cast<double>(g.scene->ui.size());
}
BENCHMARK(BM_Render50kTrianglesEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Render50kTrianglesBareLoop(benchmark::State& state) {
  GLBench& g = bench();
  if (!g.ok) {
    state.SkipWithError(("no GL 3.3 context: " + g.error).c_str());
    return;
  }
  for (int i = 0; i < kWarmupFrames; ++i) bareFrame(g);
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(bareFrame(g));
  report(state, "median_ms", ms);
}
BENCHMARK(BM_Render50kTrianglesBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Engine and bare frames taken in turn, so both see the same machine; target ratio <= 1.15.
void BM_Render50kTrianglesEngineVsBare(benchmark::State& state) {
  GLBench& g = bench();
  if (!g.ok) {
    state.SkipWithError(("no GL 3.3 context: " + g.error).c_str());
    return;
  }
  for (int i = 0; i < kWarmupFrames; ++i) {
    engineFrame(g);
    bareFrame(g);
  }
  std::vector<double> engine, bare;
  bool engineFirst = true;
  for (auto _ : state) {
    if (engineFirst) {
      engine.push_back(engineFrame(g));
      bare.push_back(bareFrame(g));
    } else {
      bare.push_back(bareFrame(g));
      engine.push_back(engineFrame(g));
    }
    engineFirst = !engineFirst;
  }
  const double e = median(engine), b = median(bare);
  state.counters["engine_median_ms"] = e;
  state.counters["bare_median_ms"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
  const char* threads = std::getenv("LP_NUM_THREADS");
  state.counters["lp_threads"] = threads ? std::atof(threads) : 0;
}
BENCHMARK(BM_Render50kTrianglesEngineVsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The same scene with what a level adds each frame: 64 particles and 4 bullet trails.
void BM_RenderLevelFrameWithEffects(benchmark::State& state) {
  GLBench& g = bench();
  if (!g.ok) {
    state.SkipWithError(("no GL 3.3 context: " + g.error).c_str());
    return;
  }
  std::vector<std::vector<Vec3>> trails(4);
  for (size_t t = 0; t < trails.size(); ++t)
    for (int i = 0; i < 12; ++i)
      trails[t].push_back({-1.0f + static_cast<float>(t) * 0.6f, 1.5f, -8.0f + static_cast<float>(i) * 1.2f});
  auto frame = [&] {
    const double t0 = nowMs();
    fillList(*g.scene, g.list);
    for (int i = 0; i < 64; ++i)
      g.list.particles.push_back({{0.3f + 0.01f * static_cast<float>(i), 1.4f, -8.5f + 0.02f * static_cast<float>(i)},
                                  0.08f, {1, 0.8f, 0.3f, 1}, 1});
    for (const auto& pts : trails) {
      TrailDraw t;
      t.points = pts;
      g.list.trails.push_back(t);
    }
    g.renderer.render(g.list);
    g.window.swap();
    glFinish();
    return nowMs() - t0;
  };
  for (int i = 0; i < kWarmupFrames; ++i) frame();
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(frame());
  const double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["fps"] = m > 0 ? 1000.0 / m : 0;
}
BENCHMARK(BM_RenderLevelFrameWithEffects)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// ---------------------------------------------------------------------------------------------
// Cold start: this program runs again with GR_BENCH_RENDER_COLD_START set; before main it opens
// the window, builds and uploads the scene, draws one finished frame, prints the monotonic clock
// and its peak memory, and ends.

int64_t monotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long peakRssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

[[maybe_unused]] const bool kColdStartChild = [] {
  if (!std::getenv("GR_BENCH_RENDER_COLD_START")) return false;
  Log::setEcho(false);
  auto* g = new GLBench;
  openGL(*g);
  if (!g->ok) {
    std::printf("error %s\n", g->error.c_str());
    std::fflush(stdout);
    _exit(1);
  }
  engineFrame(*g);
  std::printf("%lld %ld\n", static_cast<long long>(monotonicNs()), peakRssKb());
  std::fflush(stdout);
  _exit(0);
}();

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  if (!bench().ok) {
    state.SkipWithError(("no GL 3.3 context: " + bench().error).c_str());
    return;
  }
  std::vector<double> ms, rss;
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    envs.emplace_back("GR_BENCH_RENDER_COLD_START=1");
    std::vector<char*> envp;
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = 0;
    const int64_t start = monotonicNs();
    const int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    long long doneNs = 0;
    long rssKb = 0;
    if (rc != 0 || std::sscanf(text.c_str(), "%lld %ld", &doneNs, &rssKb) != 2) {
      state.SkipWithError(("the cold-start child failed: " + text).c_str());
      return;
    }
    ms.push_back(static_cast<double>(doneNs - start) / 1e6);
    rss.push_back(static_cast<double>(rssKb) / 1024.0);
  }
  state.counters["median_ms"] = median(ms);
  state.counters["peak_rss_mb"] = median(rss);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace gr
