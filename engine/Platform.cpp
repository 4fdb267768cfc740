/*
 * Carries out the device services by recording what was asked in the static members and then
 * passing it to a hook, SDL or the browser. A hook left empty in the Backend is skipped, or
 * replaced by a system query for memory and power. No locks guard the shared records.
 */
#include "engine/Platform.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/UrlOpener.h"

namespace gr {

Platform::Backend& Platform::backend() {
  static Backend b;
  return b;
}

bool Platform::OpenURL(const std::string& url) { return UrlOpener::open(url); }

void Platform::Vibrate(int64_t ms) {
  vibrations.push_back(ms);
  // The record above keeps the raw request; from here the length is held to 0..1000 ms. With a 200
  // ms pulse given at 10.0 s, pulseEndsAt is 10.2, so 5 ms asked at 10.05 is dropped.
  ms = std::clamp<int64_t>(ms, 0, 1000);
  const double now = Time::realtimeSinceStartup, ends = now + static_cast<double>(ms) / 1000.0;
  if (ms == 0 || ends <= pulseEndsAt) return;
  pulseEndsAt = ends;
  pulses.push_back(ms);
  if (backend().vibrate) backend().vibrate(ms);
}

void Platform::CancelVibration() {
  ++cancels;
  // Without this, a buzz asked right after a cancel would be measured against the stopped pulse
  // and dropped.
  pulseEndsAt = 0;
  if (backend().cancelVibration) backend().cancelVibration();
}

void Platform::showNotice(const std::string& text) {
  notices.push_back(text);
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (typeof window !== "undefined" && window.glassrangeNotice) window.glassrangeNotice(UTF8ToString($0)); }, text.c_str());
#endif
}

void Platform::SetClipboardText(const std::string& text) {
  clipboard = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    Log::warning(std::string("Clipboard: ") + SDL_GetError());
}

void Platform::setKeepScreenAwake(bool on) {
  keepScreenAwake = on;
  if (backend().keepScreenAwake) backend().keepScreenAwake(on);
}

void Platform::Quit() {
  Log::info("Quit requested");
  Engine::get().requestQuit();
}

int Platform::systemMemoryMB() {
  if (backend().systemMemoryMB) return backend().systemMemoryMB();
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // Widened before multiplying, since long may be 32 bits; 2097152 pages of 4096 bytes shift down
  // to 8192. A failed sysconf gives -1 and so 2048.
  return pages > 0 && size > 0 ? static_cast<int>((static_cast<long long>(pages) * size) >> 20) : 2048;
}

void Platform::SetResolution(int width, int height, bool fullScreen) {
  // Negative sizes become 0, which stands for the window's own size.
  renderWidth = std::max(0, width);
  renderHeight = std::max(0, height);
  resolutionSwitches.push_back(std::to_string(renderWidth) + "x" + std::to_string(renderHeight));
  Log::info("Render resolution " + resolutionSwitches.back() + (fullScreen ? " (full screen asked; the window stays as it is)" : ""));
}

bool Platform::onBattery() {
  if (backend().onBattery) return backend().onBattery();
  // The power supply is read from the system at most every five seconds: the frame loop asks
  // every frame.
  static uint32_t readAt = 0;
  static bool battery = false;
  const uint32_t now = SDL_GetTicks();
  // The unsigned difference stays right when the tick counter wraps.
  if (readAt == 0 || now - readAt > 5000) {
    int seconds = 0, percent = 0;
    battery = SDL_GetPowerInfo(&seconds, &percent) == SDL_POWERSTATE_ON_BATTERY;
    // 0 means not read yet, so a reading at tick 0 is stored as 1.
    readAt = now == 0 ? 1 : now;
  }
  return battery;
}

int Platform::frameRateCap() { return onBattery() ? targetFrameRate : 0; }

}  // namespace gr
