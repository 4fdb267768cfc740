// The game in a window: SDL events become engine input (recorded when asked), frames run on
// real time, the scene is drawn, and losing focus pauses and mutes the game until it returns.
#include <SDL.h>

#include <chrono>
#include <iostream>

#include "app/Runner.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/ads/AdService.h"
#include "engine/audio/AudioDevice.h"
#include "engine/present/ScenePresenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AudioSource.h"
#include "engine/window/Window.h"

namespace {

int windowLoop(Runner& runner) {
  const Options& o = runner.options();
  gr::Window window;
  gr::WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.fullscreen = o.fullscreen;
  const bool fixedStep = !o.screenshot.empty();  // a screenshot is of a known moment
  wo.vsync = !fixedStep;
  // Only a screenshot may be drawn with no display (offscreen): a player must see the game.
  wo.offscreenFallback = fixedStep;
  if (!window.open(wo)) {
    std::cerr << "glassrange: cannot open a window: " << window.error() << " (try --headless)\n";
    return 1;
  }
  gr::Window::setKeepScreenOn(gr::Platform::keepScreenAwake);
  gr::Platform::backend().keepScreenAwake = [](bool on) { gr::Window::setKeepScreenOn(on); };
  gr::Renderer renderer;
  if (!renderer.init()) {
    std::cerr << "glassrange: the renderer could not start\n";
    return 1;
  }
  renderer.setFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  if (!gr::AudioDevice::openReal()) gr::Log::warning("No sound device: playing silently");
  gr::ScenePresenter presenter(renderer);

  auto syncScreen = [&] {
    const gr::Vec2 ws = window.windowSize();
    gr::Screen::width = static_cast<int>(ws.x);
    gr::Screen::height = static_cast<int>(ws.y);
  };
  syncScreen();
  if (!gr::Engine::get().loadSceneNow(o.scene)) return 1;

  // The window's events become engine input in the frame's events phase.
  bool running = true;
  runner.setEventPump([&] {
    for (const gr::WindowEvent& e : window.pumpEvents()) {
      const gr::Vec2 frac(e.position.x / std::max(1, gr::Screen::width), e.position.y / std::max(1, gr::Screen::height));
      ScriptEvent s;
      s.fraction = frac;
      s.pointer = e.pointer;
      switch (e.type) {
        case gr::WindowEventType::PointerDown:
          if (e.button != 0) break;
          s.kind = ScriptEvent::Down;
          runner.inject(s);
          break;
        case gr::WindowEventType::PointerMove:
          s.kind = ScriptEvent::Move;
          runner.inject(s);
          if (e.pressed) gr::Input::mouseDelta({0, 0});
          break;
        case gr::WindowEventType::PointerUp:
          if (e.button != 0) break;
          s.kind = ScriptEvent::Up;
          runner.inject(s);
          break;
        case gr::WindowEventType::KeyDown:
          if (e.repeat) break;
          if (e.key == "f11") {
            window.toggleFullscreen();
            break;
          }
          s.kind = ScriptEvent::KeyDown;
          s.name = e.key;
          runner.inject(s);
          break;
        case gr::WindowEventType::KeyUp:
          s.kind = ScriptEvent::KeyUp;
          s.name = e.key;
          runner.inject(s);
          break;
        case gr::WindowEventType::FocusLost:
        case gr::WindowEventType::Background:
          if (fixedStep) break;  // a screenshot is of a known moment
          s.kind = ScriptEvent::Focus;
          s.name = "lost";
          runner.inject(s);
          break;
        case gr::WindowEventType::FocusGained:
        case gr::WindowEventType::Foreground:
          s.kind = ScriptEvent::Focus;
          s.name = "gained";
          runner.inject(s);
          break;
        case gr::WindowEventType::Stick:
          s.kind = ScriptEvent::Stick;
          s.name = e.key;
          s.fraction = e.position;
          runner.inject(s);
          break;
        case gr::WindowEventType::Resized:
          syncScreen();
          break;
        case gr::WindowEventType::Quit:
          running = false;
          break;
      }
    }
  });

  // The frame's present phase: the scene drawn, then either the screenshot of a known moment
  // (which ends the run) or the swap.
  int code = 0;
  bool shotTaken = false;
  gr::Engine::get().hooks().present = [&] {
    if (gr::Scene* s = gr::Engine::get().scene()) {
      const gr::Vec2 ds = window.drawableSize();
      presenter.build(*s, static_cast<int>(ds.x), static_cast<int>(ds.y), gr::Screen::width, gr::Screen::height);
      presenter.draw();
    }
    if (fixedStep && gr::Time::realtimeSinceStartup + 1e-9 >= o.screenshotAt) {
      if (!window.screenshot(o.screenshot)) {
        std::cerr << "glassrange: cannot write " << o.screenshot << "\n";
        code = 1;
      }
      shotTaken = true;
      return;
    }
    window.swap();
  };

  auto last = std::chrono::steady_clock::now();
  auto nextStep = [&] {
    // The game's frame-rate request holds on battery only (Platform::frameRateCap).
    window.setTargetFrameRate(fixedStep ? 0 : gr::Platform::frameRateCap());
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (fixedStep) dt = o.dt;
    return runner.stepFor(std::clamp(dt, 0.0005f, 0.1f));  // a stall (a drag of the window) is not a time jump
  };
  gr::Engine::get().run(nextStep, [&](int64_t frames) {
    return !running || shotTaken || runner.shouldStop(gr::Time::realtimeSinceStartup, frames);
  });
  gr::Engine::get().hooks().present = nullptr;
  runner.setEventPump(nullptr);
  gr::AudioDevice::close();
  return code;
}

const bool g_installed = [] {
  setWindowLoop(windowLoop);
  return true;
}();

}  // namespace
