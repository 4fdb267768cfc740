// Smooth edges two ways, at the same picture: the level's world drawn at 1280x720 with 4x
// multisampling and with the post-process edge filter, each set against the same world drawn at
// four times the size each way and averaged down (the reference), and against no smoothing.
// Reported: each one's frame time (medians, taken in turn, ratios to the plain frame first) and
// its error against the reference, over the whole frame and over the edge pixels (where the
// plain picture is off by more than 8 of 255). The game keeps the cheaper of the two where the
// errors match.
//
// Needs a GL 3.3 context (Xvfb or SDL's offscreen driver); LP_NUM_THREADS=2 unless set.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchUtil.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/present/ScenePresenter.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace gr {
namespace {

constexpr int kW = 1280, kH = 720, kSuper = 4;

struct EdgesGL {
  Window window;
  Renderer renderer;
  SDL_GLContext context = nullptr;
  bool ok = false;
  std::string error;
};

EdgesGL& edgesGL() {
  static EdgesGL* g = [] {
    auto* e = new EdgesGL;  // lives to the end of the process: GL goes down with it
    setenv("LP_NUM_THREADS", "2", 0);
    Log::setEcho(false);
    WindowOptions o;
    o.title = "edges benchmark";
    o.width = kW;
    o.height = kH;
    o.resizable = o.highDpi = o.vsync = false;
    o.depthBuffer = false;  // as the game's: the world is always drawn apart and copied
    if (!e->window.open(o) || !e->renderer.init()) {
      e->error = e->window.error() + e->renderer.error();
      return e;
    }
    e->context = SDL_GL_GetCurrentContext();
    e->renderer.setFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    e->ok = true;
    return e;
  }();
  return *g;
}

// The list drawn into a framebuffer of its own size, read back (RGB, rows from the bottom).
std::vector<uint8_t> drawnPixels(Renderer& r, RenderList list) {
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, list.width, list.height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, list.width, list.height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  list.framebuffer = fbo;
  r.render(list);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  std::vector<uint8_t> px(static_cast<size_t>(list.width) * list.height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, list.width, list.height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  return px;
}

// A picture of kSuper x the size, averaged down to kW x kH.
std::vector<uint8_t> averagedDown(const std::vector<uint8_t>& big) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 3);
  const int bw = kW * kSuper;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < kSuper; ++j)
          for (int i = 0; i < kSuper; ++i) sum += big[(static_cast<size_t>(y * kSuper + j) * bw + x * kSuper + i) * 3 + c];
        out[(static_cast<size_t>(y) * kW + x) * 3 + c] = static_cast<uint8_t>(sum / (kSuper * kSuper));
      }
  return out;
}

struct Error {
  double frame = 0, edges = 0;
};

// Mean absolute difference from the reference per channel (0..255), over the frame and over
// the pixels where the plain picture is off by more than 8.
Error errorOf(const std::vector<uint8_t>& p, const std::vector<uint8_t>& ref, const std::vector<uint8_t>& plain) {
  double all = 0, edge = 0;
  size_t edges = 0;
  for (size_t i = 0; i + 2 < ref.size(); i += 3) {
    double d = 0, dp = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(p[i + c] - ref[i + c]), dp += std::abs(plain[i + c] - ref[i + c]);
    all += d / 3;
    if (dp / 3 > 8) edge += d / 3, ++edges;
  }
  return {all / (ref.size() / 3), edges ? edge / edges : 0};
}

double timedFrame(EdgesGL& g, const RenderList& list) {
  const double t0 = nowMs();
  g.renderer.render(list);
  g.window.swap();
  glFinish();
  return nowMs() - t0;
}

void BM_EdgeSmoothingAtTheSamePicture(benchmark::State& state) {
  EdgesGL& g = edgesGL();
  if (!g.ok) {
    state.SkipWithError(("no GL 3.3 context: " + g.error).c_str());
    return;
  }
  SDL_GL_MakeCurrent(g.window.sdlWindow(), g.context);
  std::string err;
  if (!enterLevel("ForestLevel1", kW, kH, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  Engine::get().runFrames(30, 1.0f / 60.0f);
  ScenePresenter presenter(g.renderer);
  presenter.build(*Engine::get().scene(), kW, kH, kW, kH);
  // The world alone, with its shadows: the UI is the same in every picture.
  RenderList plain = presenter.list();
  plain.ui.clear();
  plain.shadows = true;
  plain.antialias = false;
  plain.sceneWidth = plain.sceneHeight = 0;
  RenderList msaa = plain, filter = plain, big = plain;
  msaa.antialias = true;
  msaa.samples = 4;
  filter.antialias = true;
  filter.samples = 0;
  filter.edgeFilter = true;
  big.width = kW * kSuper;
  big.height = kH * kSuper;
  const std::vector<uint8_t> ref = averagedDown(drawnPixels(g.renderer, big));
  const std::vector<uint8_t> none = drawnPixels(g.renderer, plain);
  const Error em = errorOf(drawnPixels(g.renderer, msaa), ref, none);
  const Error ef = errorOf(drawnPixels(g.renderer, filter), ref, none);
  const Error en = errorOf(none, ref, none);
  const RenderList* lists[] = {&plain, &msaa, &filter};
  for (const RenderList* l : lists)
    for (int i = 0; i < 5; ++i) timedFrame(g, *l);
  std::vector<double> ms[3];
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int which = (turn + k) % 3;
      ms[which].push_back(timedFrame(g, *lists[which]));
    }
    turn = (turn + 1) % 3;
  }
  const double p = median(ms[0]), m = median(ms[1]), f = median(ms[2]);
  state.counters["plain_ms"] = p;
  state.counters["msaa_ms"] = m;
  state.counters["filter_ms"] = f;
  state.counters["msaa_ratio"] = p > 0 ? m / p : 0;
  state.counters["filter_ratio"] = p > 0 ? f / p : 0;
  state.counters["plain_edge_error"] = en.edges;
  state.counters["msaa_edge_error"] = em.edges;
  state.counters["filter_edge_error"] = ef.edges;
  state.counters["plain_frame_error"] = en.frame;
  state.counters["msaa_frame_error"] = em.frame;
  state.counters["filter_frame_error"] = ef.frame;
}
BENCHMARK(BM_EdgeSmoothingAtTheSamePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
}  // namespace gr
