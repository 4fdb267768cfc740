// The OpenGL side of the tests that draw: a window with a GL 3.3 context (under the test
// command's Xvfb, or SDL's offscreen driver when there is no display), the renderer on it with
// its default fonts, and frames read back as pixels. Where no context can be made, open() says
// why and the test skips.
#pragma once
#include <string>

#include "TestAssertions.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace gr {
class Scene;
}

namespace grtest {

struct GlHarness {
  // A fixed-size window of width x height pixels, no vsync, and the renderer started on it;
  // `depth`: whether the window has a depth buffer of its own (the game's has none).
  bool open(int width, int height, const std::string& title, bool depth = true);
  const std::string& why() const { return why_; }
  // The frame drawn so far, then shown, so that the next one starts clean; empty on failure.
  Pixels readBack();
  // The scene drawn as the game shows it (the scene presenter's list), read back.
  Pixels drawScene(gr::Scene& scene);

  // Declared in this order so that the renderer goes before its context.
  gr::Window window;
  gr::Renderer renderer;
  int width = 0, height = 0;

 private:
  std::string why_;
};

}  // namespace grtest
