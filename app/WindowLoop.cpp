// The game in a window: SDL events become engine input (recorded when asked), frames run on
// real time, the scene is drawn, and losing focus pauses and mutes the game until it returns.
#include <SDL.h>

#include <chrono>
#include <functional>
#include <iostream>

#include "app/Runner.h"
#include "core/GameSettings.h"
#include "engine/Engine.h"
#include "engine/HeapStats.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/ads/AdService.h"
#include "engine/audio/AudioDevice.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/present/ScenePresenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AudioSource.h"
#include "engine/window/Window.h"

namespace {

// A run in the window: everything the frames need lives here, so the same session serves a
// desktop loop, which returns when the run ends, and the browser's, where the page calls each
// frame and the run ends long after the call that started it returned.
class WindowSession {
 public:
  explicit WindowSession(Runner& runner) : runner_(runner), o_(runner.options()) {}

  // Opens the window, the renderer and the sound and loads the first scene; false with the exit
  // code in code() when the run cannot start.
  bool begin() {
    gr::WindowOptions wo;
    wo.width = o_.width;
    wo.height = o_.height;
    wo.fullscreen = o_.fullscreen;
    wo.vsync = !fixedStep_;
    wo.depthBuffer = false;  // the renderer keeps the world's depth in its own framebuffer
    // Only a screenshot may be drawn with no display (offscreen): a player must see the game.
    wo.offscreenFallback = fixedStep_;
    if (!window_.open(wo)) {
      std::cerr << "glassrange: cannot open a window: " << window_.error() << " (try --headless)\n";
      return fail(1);
    }
    gr::Window::setKeepScreenOn(gr::Platform::keepScreenAwake);
    gr::Platform::backend().keepScreenAwake = [](bool on) { gr::Window::setKeepScreenOn(on); };
    if (!renderer_.init()) {
      std::cerr << "glassrange: the renderer could not start\n";
      return fail(1);
    }
    renderer_.setFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!gr::AudioDevice::openReal()) gr::Log::warning("No sound device: playing silently");
    syncScreen();
    {
      const gr::Vec2 ds = window_.drawableSize();
      gr::AdaptiveQuality::get().setTarget(static_cast<int>(ds.x), static_cast<int>(ds.y));
    }
    if (!gr::Engine::get().loadSceneNow(o_.scene)) return fail(1);
    // Haptics: the phone's vibrator in the browser, a gamepad's rumble on a desktop.
    gr::Platform::backend().vibrate = [this](int64_t ms) { window_.vibrate(ms); };
    gr::Platform::backend().cancelVibration = [this] { window_.cancelVibration(); };
    runner_.setEventPump([this] { pump(); });
    gr::Engine::get().hooks().present = [this] { present(); };
    // The frame time steers the 3D view's quality for a player (desktop and browser alike); a
    // screenshot of a known moment keeps the start step.
    gr::AdaptiveQuality::get().setRefreshRate(gr::Platform::displayRefreshHz);
    gr::AdaptiveQuality::get().setSteering(!fixedStep_);
    // A player's window is steered from its first frame: the menus before any level (where the
    // level's resolution manager decides again, keeping what the frames chose) are not drawn at
    // full pixels with every effect, whatever the device.
    if (!fixedStep_ && gr::AdaptiveQuality::get().ladder().empty()) {
      gr::AdaptiveQuality::get().setDevice(gr::Platform::systemMemoryMB() >= 2048, 0, 0);
      gr::AdaptiveQuality::get().setGraphics(static_cast<int>(GameSettings::graphics()));
      gr::Log::info("Quality: " + gr::AdaptiveQuality::get().describe());
    }
    chainedSceneLoaded_ = gr::Engine::get().hooks().sceneLoaded;
    gr::Engine::get().hooks().sceneLoaded = [this](gr::Scene& s) {
      sceneLoaded_ = true;
      if (chainedSceneLoaded_) chainedSceneLoaded_(s);
    };
    last_ = std::chrono::steady_clock::now();
    return true;
  }

  // The step of the next frame: real time, or the fixed step of a screenshot.
  float nextStep() {
    // The game's frame-rate request holds on battery only (Platform::frameRateCap).
    window_.setTargetFrameRate(fixedStep_ ? 0 : gr::Platform::frameRateCap());
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    // The frame that just ended, start to start, less the wait for a frame-rate cap.
    // (A replay skipping ahead runs undrawn frames: they say nothing of the drawing's speed.)
    if (framesShown_ > 0 && !runner_.skipping()) {
      const double wait = window_.lastCapWaitMs();
      gr::AdaptiveQuality::get().frame(std::chrono::duration<double>(now.time_since_epoch()).count(),
                                       std::max(0.0, dt * 1000.0 - wait), std::max(0.0, presentMs_ - wait));
    }
    if (fixedStep_) dt = o_.dt;
    return runner_.stepFor(std::clamp(dt, 0.0005f, 0.1f));  // a stall (a drag of the window) is not a time jump
  }

  bool stop(int64_t frames) {
    return !running_ || shotTaken_ || runner_.shouldStop(gr::Time::realtimeSinceStartup, frames);
  }

  // After the last frame: the hooks go and the sound closes. Returns the exit code.
  int end() {
    gr::AdaptiveQuality::get().setSteering(false);
    gr::Engine::get().hooks().sceneLoaded = chainedSceneLoaded_;
    gr::Engine::get().hooks().present = nullptr;
    gr::Platform::backend().vibrate = nullptr;
    gr::Platform::backend().cancelVibration = nullptr;
    runner_.setEventPump(nullptr);
    gr::AudioDevice::close();
    return code_;
  }

  int code() const { return code_; }

 private:
  bool fail(int code) {
    code_ = code;
    return false;
  }

  void syncScreen() {
    const gr::Vec2 ws = window_.windowSize();
    gr::Screen::width = static_cast<int>(ws.x);
    gr::Screen::height = static_cast<int>(ws.y);
  }

  // The window's events become engine input in the frame's events phase.
  void pump() {
    for (const gr::WindowEvent& e : window_.pumpEvents()) {
      const gr::Vec2 frac(e.position.x / std::max(1, gr::Screen::width), e.position.y / std::max(1, gr::Screen::height));
      ScriptEvent s;
      s.fraction = frac;
      s.pointer = e.pointer;
      switch (e.type) {
        case gr::WindowEventType::PointerDown:
          if (e.button != 0) break;
          s.kind = ScriptEvent::Down;
          runner_.inject(s);
          break;
        case gr::WindowEventType::PointerMove:
          s.kind = ScriptEvent::Move;
          runner_.inject(s);
          if (e.pressed) gr::Input::mouseDelta({0, 0});
          break;
        case gr::WindowEventType::PointerUp:
          if (e.button != 0) break;
          s.kind = ScriptEvent::Up;
          runner_.inject(s);
          break;
        case gr::WindowEventType::KeyDown:
          if (e.repeat) break;
          if (e.key == "f11") {
            window_.toggleFullscreen();
            break;
          }
          s.kind = ScriptEvent::KeyDown;
          s.name = e.key;
          runner_.inject(s);
          break;
        case gr::WindowEventType::KeyUp:
          s.kind = ScriptEvent::KeyUp;
          s.name = e.key;
          runner_.inject(s);
          break;
        case gr::WindowEventType::FocusLost:
        case gr::WindowEventType::Background:
          if (fixedStep_) break;  // a screenshot is of a known moment
          s.kind = ScriptEvent::Focus;
          s.name = "lost";
          runner_.inject(s);
          break;
        case gr::WindowEventType::FocusGained:
        case gr::WindowEventType::Foreground:
          s.kind = ScriptEvent::Focus;
          s.name = "gained";
          runner_.inject(s);
          break;
        case gr::WindowEventType::Stick:
        case gr::WindowEventType::Tilt:  // a stick's position, or the device's yaw and pitch
          s.kind = e.type == gr::WindowEventType::Stick ? ScriptEvent::Stick : ScriptEvent::Tilt;
          s.name = e.key;
          s.fraction = e.position;
          runner_.inject(s);
          break;
        case gr::WindowEventType::Resized:
          syncScreen();
          break;
        case gr::WindowEventType::Quit:
          running_ = false;
          break;
      }
    }
  }

  // The frame's present phase: the scene drawn, then either the screenshot of a known moment
  // (which ends the run) or the swap.
  void present() {
    const auto start = std::chrono::steady_clock::now();
    if (gr::Scene* s = gr::Engine::get().scene()) {
      const gr::Vec2 ds = window_.drawableSize();
      gr::AdaptiveQuality& aq = gr::AdaptiveQuality::get();
      if (sceneLoaded_) aq.sceneChanged(std::chrono::duration<double>(start.time_since_epoch()).count());
      sceneLoaded_ = false;
      aq.setTarget(static_cast<int>(ds.x), static_cast<int>(ds.y));
      presenter_.build(*s, static_cast<int>(ds.x), static_cast<int>(ds.y), gr::Screen::width, gr::Screen::height);
      presenter_.draw();
    }
    if (fixedStep_ && gr::Time::realtimeSinceStartup + 1e-9 >= o_.screenshotAt) {
      if (!window_.screenshot(o_.screenshot)) {
        std::cerr << "glassrange: cannot write " << o_.screenshot << "\n";
        code_ = 1;
      }
      shotTaken_ = true;
      return;
    }
    window_.swap();
    gr::HeapStats::logEvery(std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
    presentMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++framesShown_;
  }

  Runner& runner_;
  const Options& o_;
  const bool fixedStep_ = !o_.screenshot.empty();  // a screenshot is of a known moment
  gr::Window window_;
  gr::Renderer renderer_;
  gr::ScenePresenter presenter_{renderer_};
  bool running_ = true;
  bool shotTaken_ = false;
  int code_ = 0;
  std::chrono::steady_clock::time_point last_;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool sceneLoaded_ = true;  // a scene went live since the last frame (it settles before it is measured)
  std::function<void(gr::Scene&)> chainedSceneLoaded_;
  double presentMs_ = 0;                   // the last frame's present phase
  int64_t framesShown_ = 0;
};

#ifdef __EMSCRIPTEN__
// The page calls the frames: the session outlives this call and ends the run after its last frame.
int windowLoop(Runner& runner) {
  auto* session = new WindowSession(runner);
  if (!session->begin()) {
    const int code = session->code();
    delete session;
    return code;
  }
  gr::Engine::get().runInBrowser([session] { return session->nextStep(); },
                                 [session](int64_t frames) { return session->stop(frames); },
                                 [session, &runner](int64_t) {
                                   const int code = session->end();
                                   delete session;
                                   runner.finish(code);
                                 });
  return Runner::kRunsInBrowser;
}
#else
int windowLoop(Runner& runner) {
  WindowSession session(runner);
  if (!session.begin()) return session.code();
  gr::Engine::get().run([&] { return session.nextStep(); }, [&](int64_t frames) { return session.stop(frames); });
  return session.end();
}
#endif

const bool g_installed = [] {
  setWindowLoop(windowLoop);
  return true;
}();

}  // namespace
