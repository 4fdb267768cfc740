/*
 * Opens a window and renderer for drawing tests and returns finished frames as pixels. open() must
 * succeed before anything is drawn or read.
 */
#include "GlHarness.h"

#include "TestLabels.h"
#include "engine/present/ScenePresenter.h"

namespace grtest {

bool GlHarness::open(int w, int h, const std::string& title, bool depth) {
  expectLabelledRendered();
  gr::WindowOptions o;
  o.title = title;
  o.width = w;
  o.height = h;
  o.resizable = o.highDpi = o.vsync = false;
  o.depthBuffer = depth;
  if (!window.open(o)) {
    why_ = "no window: " + window.error();
    return false;
  }
  // The renderer needs the window's context, so it starts second; if it fails, the window is
  // closed again.
  if (!renderer.init()) {
    why_ = "no OpenGL 3.3: " + renderer.error();
    window.close();
    return false;
  }
  width = w;
  height = h;
  return true;
}

Pixels GlHarness::readBack() {
  Pixels p;
  if (!window.readPixels(p.rgba, p.width, p.height)) p = {};
  // Swapped after reading, because the back buffer's content is undefined after a swap.
  window.swap();
  return p;
}

Pixels GlHarness::drawScene(gr::Scene& scene) {
  gr::ScenePresenter presenter(renderer);
  presenter.build(scene, width, height, width, height);
  presenter.draw();
  return readBack();
}

}  // namespace grtest
