/*
 * Owns the SDL window, its OpenGL context and the connected gamepads, and turns SDL's events into
 * the game's own. open() brings up video, window and context in that order, and close() undoes it,
 * also after a failed open. Each frame the game calls pumpEvents(), which refills events_ from
 * keys, mouse, fingers, pads and tilt sensors, draws, and then calls swap(), which shows the frame
 * and holds the frame rate cap. Pointer positions leave here with y up, in window units and in
 * drawable pixels. Screenshots and pixel reads take the back buffer, so they belong between
 * drawing and swap().
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>

#include "engine/render/Gl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/window/PngStream.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// The phone's last orientation reading, from the page's deviceorientation events; the next pump
// passes it on.
struct WebTilt {
  // Set by each reading and cleared by the pump that passes it on, so one reading is not sent
  // twice.
  bool fresh = false;
  gr::Vec2 pose{0, 0};
};
WebTilt g_webTilt;
}  // namespace

// The page's script calls this by name through Module, hence the C linkage and the keep-alive
// mark. Several readings between two pumps overwrite each other, and the latest one counts.
extern "C" EMSCRIPTEN_KEEPALIVE void glassrange_orientation(double alpha, double beta, double gamma, double screenAngle) {
  g_webTilt.pose = gr::Motion::poseFromOrientation(alpha, beta, gamma, screenAngle);
  g_webTilt.fresh = true;
}
#endif

namespace gr {

namespace {

// A variable that is set but empty counts as no display.
bool hasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

// Null gives an empty string. The cast to unsigned char matters because tolower() is undefined for
// negative values, which bytes of non-ASCII key names can be.
std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// SDL numbers the buttons left, middle, right from 1; the game wants left 0, right 1, middle 2.
// Other buttons keep SDL's number.
int mouseButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return b;
  }
}

}  // namespace

Window::~Window() { close(); }

// Options without a parameter here, such as vsync and the depth buffer, keep their WindowOptions
// defaults.
bool Window::open(const std::string& title, int width, int height, bool fullscreen, bool resizable, bool highDpi) {
  WindowOptions o;
  o.title = title;
  o.width = width;
  o.height = height;
  o.fullscreen = fullscreen;
  o.resizable = resizable;
  o.highDpi = highDpi;
  return open(o);
}

// Starts by closing what was open, so it can be called again on a live window. On failure it
// returns false with the reason in error_.
bool Window::open(const WindowOptions& o) {
  close();
  error_.clear();
  // Makes Android's back button arrive as a key, which pumpEvents() turns into "escape", instead
  // of leaving the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Keeps SDL from inventing finger events out of mouse clicks, which would report each click
  // twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A driver named in the environment wins over the display check, so the offscreen fallback does
  // not override it.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!hasDisplay() && !(chosen && *chosen)) {
    if (!o.offscreenFallback) {
      error_ = "no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    // The driver is picked while the video subsystem starts, so the hint has to be set before that
    // call.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  // From here on close() has a subsystem to shut down; pumpEvents() also returns nothing until
  // this is set.
  videoInit_ = true;
  // Gamepads are optional: without the subsystem the game is played by touch and keys.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::warning(std::string("No gamepad support: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  // The phone's orientation, for tilt aiming. A browser on a device without the sensor sends
  // one reading of nulls, or none: nothing reaches the game then. Some browsers show the
  // orientation only once the player allows it, which they ask for from a touch or a click.
  EM_ASM({
    if (Module.glassrangeMotion) return;
    Module.glassrangeMotion = true;
    var angle = function() {
      // Browsers without screen.orientation may still have the older window.orientation; when that
      // is missing too, the angle is 0.
      var o = screen.orientation;
      return o && typeof o.angle === "number" ? o.angle : (Number(window.orientation) || 0);
    };
    window.addEventListener("deviceorientation", function(e) {
      if (e.alpha === null || e.beta === null || e.gamma === null) return;
      Module._glassrange_orientation(e.alpha, e.beta, e.gamma, angle());
    });
    var D = window.DeviceOrientationEvent;
    if (!D || typeof D.requestPermission !== "function") return;
    var ask = function() {
      // Both listeners go before asking, because one tap sends touchend and then click and would
      // otherwise ask twice. The "true" must match the one given when adding, or the removal finds
      // nothing. An answer of "denied" is still an answer, so it is not asked again; a rejected
      // request puts the listeners back.
      window.removeEventListener("touchend", ask, true);
      window.removeEventListener("click", ask, true);
      D.requestPermission().then(function(answer) { console.log("Motion sensor: " + answer); }, function(err) {
        // (not taken as a gesture: asked again on the next one)
        window.addEventListener("touchend", ask, true);
        window.addEventListener("click", ask, true);
      });
    };
    window.addEventListener("touchend", ask, true);
    window.addEventListener("click", ask, true);
  });
#endif

#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  // Context attributes take effect when the window and context are created, so they are all set
  // before SDL_CreateWindow().
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Asking for 0 bits lets a game without depth testing go without that buffer; SDL treats these
  // sizes as minimums, so more may come back.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
  // In the browser the window is the page: the page's style sizes the canvas to fill it, and a
  // resizable window takes that size, drawn at the device's pixel ratio, through every turn of
  // the phone. (The page itself asks for real full screen on the first tap.)
  flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  // Sizes of zero or less are raised to 1.
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
                             std::max(1, o.height), flags);
  if (!window_) {
    error_ = std::string("cannot create the window: ") + SDL_GetError();
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  {
    // swap() needs to know this later. The driver is asked for its name because it may have been
    // chosen by the environment as well as by the fallback.
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string(driver) == "offscreen";
  }
  if (!context_) {
    error_ = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
#ifndef __EMSCRIPTEN__
  // epoxy reports the version as major times ten plus minor, so 3.3 is 33. It reads the current
  // context, so this check has to follow SDL_GL_MakeCurrent().
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    error_ = "the OpenGL context is older than 3.3 core (" + glDescription() + ")";
    close();
    return false;
  }
#endif
  // The swap interval belongs to the current context, so it is set once there is one.
  setVsync(o.vsync);
  // Gives the frame cap in swap() a starting point for its first interval.
  lastSwap_ = SDL_GetPerformanceCounter();
  // The display as a whole, for the quality decision.
  SDL_DisplayMode mode;
  // SDL returns a negative index on failure; the first display stands in then.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    Platform::displayWidth = mode.w;
    Platform::displayHeight = mode.h;
    Platform::displayRefreshHz = mode.refresh_rate;
  }
  Platform::displayResolutionCount = std::max(1, SDL_GetNumDisplayModes(display));
  // (the size it got: full screen, or the page in a browser, decides it rather than the request)
  const Vec2 size = windowSize();
  Log::info("Window " + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
            " on " + SDL_GetCurrentVideoDriver() + ": " + glDescription());
  return true;
}

// Takes things down in reverse: the context before its window, and the pads before the subsystem
// that owns them. Each handle is cleared, so a second call, or one after a half-finished open(),
// does nothing harmful. Fingers and the mouse button are forgotten, so a reopened window does not
// start with something held.
void Window::close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  videoInit_ = false;
  fingers_.clear();
  mouseDown_ = false;
}

// Reads from the current context; without a context it returns an empty string, and a string the
// driver does not give shows as "?".
std::string Window::glDescription() const {
  if (!context_) return "";
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return "GL " + str(GL_VERSION) + " | " + str(GL_RENDERER);
}

// In window units, the same ones SDL uses for mouse positions; {0, 0} without a window.
Vec2 Window::windowSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// In real pixels, which is what GL works in. On a high-DPI screen this is larger than
// windowSize(): a 400x800 window at pixel ratio 3 has 1200x2400.
Vec2 Window::drawableSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// A square window counts as landscape.
bool Window::portrait() const {
  const Vec2 s = windowSize();
  return s.y > s.x;
}

// The wish is remembered in vsync_ even when there is no window to apply it to. The result tells
// whether the swap interval was accepted.
bool Window::setVsync(bool on) {
  vsync_ = on;
  if (!window_) return false;
#ifdef __EMSCRIPTEN__
  return true;  // the browser paces the frames (requestAnimationFrame)
#endif
  // Some drivers (offscreen) have no swap control; that is not an error worth more than a note.
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::toggleFullscreen() { setFullscreen(!fullscreen()); }

// Uses desktop full screen, which covers the screen at its present resolution and does not switch
// the display mode.
void Window::setFullscreen(bool on) {
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::setTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::setKeepScreenOn(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

// SDL lists a size once for each refresh rate and pixel format, so repeats are dropped. The
// largest area comes first. An error from SDL gives a negative count, so the loop does not run and
// the list is empty.
std::vector<std::pair<int, int>> Window::displayResolutions() const {
  std::vector<std::pair<int, int>> out;
  const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  const int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    std::pair<int, int> r{m.w, m.h};
    if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.first * a.second > b.first * b.second; });
  return out;
}

// Shows the frame, then waits out the rest of the frame's time when targetFps_ is above 0.
void Window::swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // SDL's offscreen driver has nothing to swap to, so the software driver's queued work would
  // pile up frame after frame (tens of megabytes a second): finish it here instead.
  if (offscreen_) glFinish();
#ifdef __EMSCRIPTEN__
  return;  // the browser calls each frame when it draws: waiting here would only block the page
#endif
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t now = SDL_GetPerformanceCounter();
  if (targetFps_ > 0) {
    // All times here are in performance counter ticks; one interval is the length of one frame at
    // the target rate.
    const uint64_t interval = freq / static_cast<uint64_t>(targetFps_);
    const uint64_t target = lastSwap_ + interval;
    capWaitMs_ = 0;
    if (now < target) {
      const uint64_t before = now;
      // The delay is rounded down to whole milliseconds: 6.7 ms left becomes 6. What the wait
      // really took is measured afterwards for capWaitMs_.
      SDL_Delay(static_cast<Uint32>((target - now) * 1000 / freq));
      now = SDL_GetPerformanceCounter();
      capWaitMs_ = double(now - before) * 1000.0 / double(freq);
    }
    // Keep a steady rhythm when a frame is a little late; after a stall, start afresh.
    lastSwap_ = (now >= target && now - target < interval) ? target : now;
  } else {
    lastSwap_ = now;
    capWaitMs_ = 0;
  }
}

// The back buffer, top row first, in `channels` (4: RGBA with alpha made opaque, 3: RGB).
bool Window::readBack(std::vector<uint8_t>& px, int channels, int& width, int& height) const {
  // Expects the frame to be drawn but not yet swapped, because the back buffer's contents are
  // undefined after a swap. The size is reported through width and height.
  if (!window_) return false;
  const Vec2 size = drawableSize();
  width = static_cast<int>(size.x);
  height = static_cast<int>(size.y);
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
  px.resize(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // By default GL pads each row to a multiple of 4 bytes. A row of 5 RGB pixels is 15 bytes and
  // would take 16, running past the buffer sized here.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, channels == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL reads bottom-up; pictures are top-down.
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends toward the middle. With 5 rows it swaps 0 with 4 and 1 with 3; row 2
  // is already in place.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = px.data() + row * static_cast<size_t>(y);
    uint8_t* b = px.data() + row * static_cast<size_t>(height - 1 - y);
    std::copy(a, a + row, tmp.begin());
    std::copy(b, b + row, a);
    std::copy(tmp.begin(), tmp.end(), b);
  }
  if (channels == 4)
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return true;
}

bool Window::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  return readBack(rgba, 4, width, height);
}

// RGB (the frame is opaque), read a strip of rows at a time from the top and streamed to the
// file: a screenshot holds one strip, not the frame and its compressed copy.
bool Window::screenshot(const std::string& path) const {
  const Vec2 size = drawableSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  PngStream png;
  // Without a window drawableSize() is zero, so this stops before any GL call or file is made.
  if (!window_ || w <= 0 || h <= 0) {
    Log::error("Screenshot: cannot read the frame for " + path);
    return false;
  }
  if (!png.open(path, w, h, 3)) {
    Log::error("Screenshot: " + png.error());
    return false;
  }
  // Rows held at a time. At 1920 pixels wide a strip takes 184,320 bytes, against about 6.2
  // million for a whole 1080-row frame.
  constexpr int kStrip = 32;
  const size_t row = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> strip(row * kStrip);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int top = 0; top < h; top += kStrip) {
    // The last strip may be shorter. A height of 70 is read as 32, 32 and 6 rows, starting at GL
    // rows 38, 6 and 0.
    const int n = std::min(kStrip, h - top);
    // GL counts rows from the bottom.
    glReadPixels(0, h - top - n, w, n, GL_RGB, GL_UNSIGNED_BYTE, strip.data());
    if (glGetError() != GL_NO_ERROR) {
      // Rows are still missing at this point, so close() fails and deletes the partial file, as
      // wanted here.
      png.close();
      Log::error("Screenshot: cannot read the frame for " + path);
      return false;
    }
    // Inside a strip the lowest row comes first, while the PNG wants the top one, so the strip is
    // walked backwards.
    for (int y = n - 1; y >= 0; --y)
      if (!png.row(strip.data() + row * static_cast<size_t>(y))) {
        Log::error("Screenshot: " + png.error());
        return false;
      }
  }
  if (!png.close()) {
    Log::error("Screenshot: " + png.error());
    return false;
  }
  return true;
}

// Scales by the ratio of the two sizes: x 100 in a 400-wide window with 1200 pixels becomes 300. A
// zero-sized or absent window returns the point unchanged, which avoids a division by zero.
Vec2 Window::toDrawable(Vec2 p) const {
  const Vec2 ws = windowSize(), ds = drawableSize();
  if (ws.x <= 0 || ws.y <= 0) return p;
  return {p.x * ds.x / ws.x, p.y * ds.y / ws.y};
}

// The movement is measured from lastPointer_, so a caller that knows better sets lastPointer_
// first, as the mouse and finger cases in pumpEvents() do. Delta and pressed are filled in for
// moves alone.
void Window::pushPointer(WindowEventType type, Vec2 pos, int button, bool touch, int pointer) {
  WindowEvent e;
  e.type = type;
  e.position = pos;
  e.drawablePosition = toDrawable(pos);
  e.button = button;
  e.touch = touch;
  e.pointer = pointer;
  if (type == WindowEventType::PointerMove) {
    e.delta = pos - lastPointer_;
    e.pressed = touch || mouseDown_;
  }
  lastPointer_ = pos;
  events_.push_back(std::move(e));
}

// Maps SDL's pair of touch and finger ids to a small number from 1 up; 0 means the finger is
// unknown and "add" was not asked for. With fingers 1, 2 and 3 down, lifting 2 makes the next new
// finger 2 again.
int Window::fingerIndex(int64_t touchId, int64_t fingerId, bool add) {
  for (const Finger& f : fingers_)
    if (f.touchId == touchId && f.fingerId == fingerId) return f.id;
  if (!add) return 0;
  // The smallest id no finger holds now, so ids stay small and a replay file stays readable.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({touchId, fingerId, id, {0, 0}});
  return id;
}

// Clamped to one second. Zero or less does nothing, and so does not stop a pulse already running;
// cancelVibration() does that.
void Window::vibrate(int64_t milliseconds) {
  const int64_t ms = std::clamp<int64_t>(milliseconds, 0, 1000);
  if (ms == 0) return;
#ifdef __EMSCRIPTEN__
  EM_ASM({ try { if (navigator.vibrate) navigator.vibrate($0); } catch (e) {} }, static_cast<int>(ms));
#endif
  // A short pulse: more of the light, quick motor than of the heavy one.
  for (const Pad& p : pads_) SDL_GameControllerRumble(p.controller, 0x4000, 0xC000, static_cast<Uint32>(ms));
}

// A duration or strength of zero replaces the pulse in progress, which ends it.
void Window::cancelVibration() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ try { if (navigator.vibrate) navigator.vibrate(0); } catch (e) {} });
#endif
  for (const Pad& p : pads_) SDL_GameControllerRumble(p.controller, 0, 0, 0);
}

bool Window::anyGyro() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.gyro; });
}

// A tilt event carries either the gyro pose in position or the key "off", which says that no pad
// with a gyroscope is left.
void Window::pushTilt(bool off) {
  WindowEvent e;
  e.type = WindowEventType::Tilt;
  if (off)
    e.key = "off";
  else
    e.position = gyroPose_.pose();
  events_.push_back(std::move(e));
}

// Takes a device index, which is a place in SDL's present list and can shift. Pads are remembered
// by the joystick's instance id, which later events carry.
void Window::openGamepad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (const Pad& p : pads_)
    if (p.instanceId == id) {
      // SDL counts the opens of a controller, so this close gives back just the extra one and the
      // pad already listed stays open.
      SDL_GameControllerClose(c);  // already open (added twice at start-up)
      return;
    }
  // Having a gyroscope is not enough: its readings have to be switched on, and the pad counts as a
  // tilt source when that succeeds.
  const bool gyro = SDL_GameControllerHasSensor(c, SDL_SENSOR_GYRO) && SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_GYRO, SDL_TRUE) == 0;
  pads_.push_back({c, id, {}, gyro});
  const char* name = SDL_GameControllerName(c);
  Log::info(std::string("Gamepad connected: ") + (name ? name : "unnamed") + (gyro ? " (with a gyroscope: it can tilt to aim)" : ""));
  if (gyro) pushTilt();  // the sensor is there from now on
}

// Takes the instance id, unlike openGamepad(). An id not in the list is ignored.
void Window::closeGamepad(int32_t instanceId) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it)
    if (it->instanceId == instanceId) {
      // The releases go into events_ before the pad is erased, so the game sees keys go up that
      // would otherwise stay held.
      it->state.releaseAll(events_);
      SDL_GameControllerClose(it->controller);
      // Copied out because erasing the pad makes the iterator invalid; for the same reason the
      // loop is left right after.
      const bool gyro = it->gyro;
      pads_.erase(it);
      Log::info("Gamepad disconnected");
      if (gyro && !anyGyro()) pushTilt(true);
      return;
    }
}

// Returns a reference to events_, which the next call clears, so a caller that keeps events longer
// has to copy them.
const std::vector<WindowEvent>& Window::pumpEvents() {
  events_.clear();
  if (!videoInit_) return events_;
  // Read once, so one pump converts mouse and finger positions with the same size even if a resize
  // is among its events.
  const Vec2 ws = windowSize();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        events_.push_back({.type = WindowEventType::Quit});
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        events_.push_back({.type = WindowEventType::Background});
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        events_.push_back({.type = WindowEventType::Foreground});
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: events_.push_back({.type = WindowEventType::Quit}); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: events_.push_back({.type = WindowEventType::FocusLost}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: events_.push_back({.type = WindowEventType::FocusGained}); break;
          case SDL_WINDOWEVENT_MINIMIZED: events_.push_back({.type = WindowEventType::Background}); break;
          case SDL_WINDOWEVENT_RESTORED: events_.push_back({.type = WindowEventType::Foreground}); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            WindowEvent e;
            e.type = WindowEventType::Resized;
            e.width = ev.window.data1;
            e.height = ev.window.data2;
            events_.push_back(std::move(e));
            break;
          }
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        WindowEvent e;
        e.type = ev.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        e.repeat = ev.key.repeat != 0;
        // The second half of the back button hint set in open(): Android's back acts as the escape
        // key.
        if (ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK || ev.key.keysym.sym == SDLK_AC_BACK)
          e.key = "escape";
        else
          e.key = lower(SDL_GetKeyName(ev.key.keysym.sym));
        // Some keys have no name in the current layout; the name of the physical key is tried
        // then, and a key without either is dropped.
        if (e.key.empty()) e.key = lower(SDL_GetScancodeName(ev.key.keysym.scancode));
        if (!e.key.empty()) events_.push_back(std::move(e));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // A finger can also show up as a mouse, and its finger events already report it. Mouse
        // buttons are ignored while a finger is down, too.
        if (ev.button.which == SDL_TOUCH_MOUSEID || !fingers_.empty()) break;
        if (ev.button.button == SDL_BUTTON_X1) {  // a mouse's back button is the back key
          WindowEvent e;
          e.type = ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
          e.key = "escape";
          events_.push_back(std::move(e));
          break;
        }
        const int b = mouseButton(ev.button.button);
        // The left button alone decides whether later mouse moves count as pressed.
        if (b == 0) mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
        // SDL counts y from the top; here it runs from the bottom. In a window 600 high, row 0
        // becomes 599 and row 599 becomes 0.
        pushPointer(ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp,
                    {static_cast<float>(ev.button.x), ws.y - 1.0f - static_cast<float>(ev.button.y)}, b, false);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !fingers_.empty()) break;
        const Vec2 pos{static_cast<float>(ev.motion.x), ws.y - 1.0f - static_cast<float>(ev.motion.y)};
        // Relative motion is what the mouse axes want (it keeps counting at the window's edge).
        lastPointer_ = pos - Vec2(static_cast<float>(ev.motion.xrel), -static_cast<float>(ev.motion.yrel));
        pushPointer(WindowEventType::PointerMove, pos, 0, false);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const bool down = ev.type == SDL_FINGERDOWN;
        // A finger gets an id just when it goes down; a move or lift looks up the one it has.
        const int id = fingerIndex(ev.tfinger.touchId, ev.tfinger.fingerId, down);
        if (id == 0) break;  // a finger we never saw go down
        auto f = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) { return x.id == id; });
        // SDL gives finger positions as fractions of the window with y down. At 0.25 from the top
        // of a window 800 high, y becomes 600.
        const Vec2 pos{ev.tfinger.x * ws.x, (1.0f - ev.tfinger.y) * ws.y};
        // Starts the finger's track where it landed, so its first move is measured from there and
        // not from the {0, 0} it was added with.
        if (down) f->last = pos;
        lastPointer_ = f->last;  // each finger's movement is its own
        f->last = pos;
        const WindowEventType type = down ? WindowEventType::PointerDown
                                          : ev.type == SDL_FINGERUP ? WindowEventType::PointerUp : WindowEventType::PointerMove;
        pushPointer(type, pos, 0, true, id);
        // Erased after the event is pushed, which frees the id for the next finger; the iterator
        // is not usable past this.
        if (ev.type == SDL_FINGERUP) fingers_.erase(f);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For this event "which" is a device index; for the removal and input events below it is
        // an instance id.
        openGamepad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        closeGamepad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        for (Pad& p : pads_)
          if (p.instanceId == ev.cbutton.which) {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.cbutton.button));
            p.state.button(name ? name : "", ev.type == SDL_CONTROLLERBUTTONDOWN, events_);
          }
        break;
      case SDL_CONTROLLERAXISMOTION:
        for (Pad& p : pads_)
          if (p.instanceId == ev.caxis.which) {
            const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(ev.caxis.axis));
            if (name) p.state.axis(name, ev.caxis.value, events_);
          }
        break;
      case SDL_CONTROLLERSENSORUPDATE:
        if (ev.csensor.sensor != SDL_SENSOR_GYRO) break;
        for (Pad& p : pads_)
          if (p.instanceId == ev.csensor.which && p.gyro) {
            // The sensor's own clock in microseconds is preferred. When the pad gives none, the
            // event's time in milliseconds is converted.
            const uint64_t us = ev.csensor.timestamp_us ? ev.csensor.timestamp_us : uint64_t{ev.csensor.timestamp} * 1000;
            // A turn rate needs a span of time to become an angle, so a pad's first reading just
            // sets the starting time, and one that is not newer adds nothing. Two readings 4000
            // microseconds apart pass 0.004 seconds. Pads with a gyroscope all feed the one
            // gyroPose_.
            if (p.lastReadingUs && us > p.lastReadingUs)
              gyroPose_.add({ev.csensor.data[0], ev.csensor.data[1], ev.csensor.data[2]}, static_cast<double>(us - p.lastReadingUs) / 1e6);
            p.lastReadingUs = us;
            tiltChanged_ = true;
          }
        break;
      default:
        break;
    }
  }
  // One reading a frame is all the aim needs.
  if (tiltChanged_) pushTilt();
  tiltChanged_ = false;
#ifdef __EMSCRIPTEN__
  // The browser's reading goes out as the same kind of event as a pad's, with its pose taken from
  // the page instead of gyroPose_.
  if (g_webTilt.fresh) {
    WindowEvent e;
    e.type = WindowEventType::Tilt;
    e.position = g_webTilt.pose;
    events_.push_back(std::move(e));
    g_webTilt.fresh = false;
  }
#endif
  return events_;
}

}  // namespace gr
