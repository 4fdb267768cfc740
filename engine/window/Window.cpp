#include "engine/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Platform.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace gr {

namespace {

bool hasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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

bool Window::open(const WindowOptions& o) {
  close();
  error_.clear();
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (o.offscreenFallback && !hasDisplay() && !(chosen && *chosen)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  videoInit_ = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
                             std::max(1, o.height), flags);
  if (!window_) {
    error_ = std::string("cannot create the window: ") + SDL_GetError();
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  {
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string(driver) == "offscreen";
  }
  if (!context_) {
    error_ = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    error_ = "the OpenGL context is older than 3.3 core (" + glDescription() + ")";
    close();
    return false;
  }
  setVsync(o.vsync);
  lastSwap_ = SDL_GetPerformanceCounter();
  // The display as a whole, for the quality decision.
  SDL_DisplayMode mode;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    Platform::displayWidth = mode.w;
    Platform::displayHeight = mode.h;
  }
  Platform::displayResolutionCount = std::max(1, SDL_GetNumDisplayModes(display));
  Log::info("Window " + std::to_string(o.width) + "x" + std::to_string(o.height) + " on " +
            SDL_GetCurrentVideoDriver() + ": " + glDescription());
  return true;
}

void Window::close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
  finger_ = 0;
  fingerDown_ = mouseDown_ = false;
}

std::string Window::glDescription() const {
  if (!context_) return "";
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return "GL " + str(GL_VERSION) + " | " + str(GL_RENDERER);
}

Vec2 Window::windowSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::drawableSize() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::portrait() const {
  const Vec2 s = windowSize();
  return s.y > s.x;
}

bool Window::setVsync(bool on) {
  vsync_ = on;
  if (!window_) return false;
  // Some drivers (offscreen) have no swap control; that is not an error worth more than a note.
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::toggleFullscreen() { setFullscreen(!fullscreen()); }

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

void Window::swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // SDL's offscreen driver has nothing to swap to, so the software driver's queued work would
  // pile up frame after frame (tens of megabytes a second): finish it here instead.
  if (offscreen_) glFinish();
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t now = SDL_GetPerformanceCounter();
  if (targetFps_ > 0) {
    const uint64_t interval = freq / static_cast<uint64_t>(targetFps_);
    const uint64_t target = lastSwap_ + interval;
    if (now < target) {
      SDL_Delay(static_cast<Uint32>((target - now) * 1000 / freq));
      now = SDL_GetPerformanceCounter();
    }
    // Keep a steady rhythm when a frame is a little late; after a stall, start afresh.
    lastSwap_ = (now >= target && now - target < interval) ? target : now;
  } else {
    lastSwap_ = now;
  }
}

bool Window::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!window_) return false;
  const Vec2 size = drawableSize();
  width = static_cast<int>(size.x);
  height = static_cast<int>(size.y);
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL reads bottom-up; pictures are top-down.
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
    uint8_t* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
    std::copy(a, a + row, tmp.begin());
    std::copy(b, b + row, a);
    std::copy(tmp.begin(), tmp.end(), b);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool Window::screenshot(const std::string& path) const {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!readPixels(px, w, h)) {
    Log::error("Screenshot: cannot read the frame for " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::error("Screenshot: cannot write " + path);
    return false;
  }
  return true;
}

Vec2 Window::toDrawable(Vec2 p) const {
  const Vec2 ws = windowSize(), ds = drawableSize();
  if (ws.x <= 0 || ws.y <= 0) return p;
  return {p.x * ds.x / ws.x, p.y * ds.y / ws.y};
}

void Window::pushPointer(WindowEventType type, Vec2 pos, int button, bool touch) {
  WindowEvent e;
  e.type = type;
  e.position = pos;
  e.drawablePosition = toDrawable(pos);
  e.button = button;
  e.touch = touch;
  if (type == WindowEventType::PointerMove) {
    e.delta = pos - lastPointer_;
    e.pressed = touch ? fingerDown_ : mouseDown_;
  }
  lastPointer_ = pos;
  events_.push_back(std::move(e));
}

const std::vector<WindowEvent>& Window::pumpEvents() {
  events_.clear();
  if (!videoInit_) return events_;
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
        if (ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK || ev.key.keysym.sym == SDLK_AC_BACK)
          e.key = "escape";
        else
          e.key = lower(SDL_GetKeyName(ev.key.keysym.sym));
        if (e.key.empty()) e.key = lower(SDL_GetScancodeName(ev.key.keysym.scancode));
        if (!e.key.empty()) events_.push_back(std::move(e));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
        const int b = mouseButton(ev.button.button);
        if (b == 0) mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
        pushPointer(ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp,
                    {static_cast<float>(ev.button.x), ws.y - 1.0f - static_cast<float>(ev.button.y)}, b, false);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
        const Vec2 pos{static_cast<float>(ev.motion.x), ws.y - 1.0f - static_cast<float>(ev.motion.y)};
        // Relative motion is what the mouse axes want (it keeps counting at the window's edge).
        lastPointer_ = pos - Vec2(static_cast<float>(ev.motion.xrel), -static_cast<float>(ev.motion.yrel));
        pushPointer(WindowEventType::PointerMove, pos, 0, false);
        break;
      }
      case SDL_FINGERDOWN: {
        if (fingerDown_) break;  // only the first finger is the pointer
        fingerDown_ = true;
        finger_ = ev.tfinger.fingerId;
        const Vec2 pos{ev.tfinger.x * ws.x, (1.0f - ev.tfinger.y) * ws.y};
        lastPointer_ = pos;
        pushPointer(WindowEventType::PointerDown, pos, 0, true);
        break;
      }
      case SDL_FINGERMOTION: {
        if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
        pushPointer(WindowEventType::PointerMove, {ev.tfinger.x * ws.x, (1.0f - ev.tfinger.y) * ws.y}, 0, true);
        break;
      }
      case SDL_FINGERUP: {
        if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        finger_ = 0;
        pushPointer(WindowEventType::PointerUp, {ev.tfinger.x * ws.x, (1.0f - ev.tfinger.y) * ws.y}, 0, true);
        break;
      }
      default:
        break;
    }
  }
  return events_;
}

}  // namespace gr
