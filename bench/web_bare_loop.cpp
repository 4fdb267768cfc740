// The browser's bare loop: the game's page as it is, until the page asks for the bare loop; then
// the scene on screen is taken once into a BareLoop (the same meshes, at the same render scale
// and effects) and every frame after it draws only that picture with raw WebGL 2 calls, nothing
// of the engine's frame around it. The measuring script (tools/web/tests/bare_measure.js) times
// both, in the same page size, and divides.
//
//   Module._glassrange_bare_begin(step)   step: the adaptive quality's step to draw at (the one
//                                         the game settled on), -1 for the one in force; returns
//                                         0, or 1 with the reason in the console.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string>

#include "bench/BareLoop.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/present/ScenePresenter.h"
#include "engine/render/Renderer.h"

namespace {

struct BarePicture {
  gr::Renderer renderer;
  std::unique_ptr<gr::ScenePresenter> presenter;
  gr::BareLoop bare;
};
BarePicture* g_bare = nullptr;

void bareFrame() { g_bare->bare.frame(); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int glassrange_bare_begin(int step) {
  gr::Scene* scene = gr::Engine::get().scene();
  if (!scene || g_bare) {
    std::cerr << "bare loop: " << (g_bare ? "already drawing" : "no scene") << "\n";
    return 1;
  }
  int w = 0, h = 0;
  emscripten_get_canvas_element_size("#canvas", &w, &h);
  gr::AdaptiveQuality& aq = gr::AdaptiveQuality::get();
  if (step >= 0) {
    // The step pinned as the game had it, with the same device decision (a longer ladder: effects).
    const bool effects = aq.ladder().size() > gr::AdaptiveQuality::ladderFor(false).size();
    aq.setSteering(false);
    gr::Settings::set("QualityStep", std::to_string(step));
    aq.setDevice(effects, 0, 0);
    aq.setTarget(w, h);
  }
  // The game's frames stop here: the picture is taken by a renderer of its own on the same
  // context (its meshes and textures uploaded by one draw), and the bare loop draws it from now on.
  emscripten_cancel_main_loop();
  g_bare = new BarePicture;
  if (!g_bare->renderer.init()) {
    std::cerr << "bare loop: the renderer could not start\n";
    return 1;
  }
  g_bare->renderer.setFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  g_bare->presenter = std::make_unique<gr::ScenePresenter>(g_bare->renderer);
  for (int i = 0; i < 3; ++i) {
    g_bare->presenter->build(*scene, w, h, gr::Screen::width, gr::Screen::height);
    g_bare->presenter->draw();
  }
  std::string error;
  if (!g_bare->bare.init(g_bare->presenter->list(), g_bare->renderer, error, true, true)) {
    std::cerr << "bare loop: " << error << "\n";
    return 1;
  }
  std::cout << "bare loop: " << g_bare->bare.meshes() << " meshes, " << g_bare->bare.triangles() << " triangles at "
            << aq.steps().text() << ", " << w << "x" << h << "\n";
  emscripten_set_main_loop(bareFrame, 0, false);
  return 0;
}
#endif
