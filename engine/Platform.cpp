#include "engine/Platform.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UrlOpener.h"

namespace gr {

Platform::Backend& Platform::backend() {
  static Backend b;
  return b;
}

bool Platform::OpenURL(const std::string& url) { return UrlOpener::open(url); }

void Platform::Vibrate(int64_t ms) {
  vibrations.push_back(ms);
  if (backend().vibrate) backend().vibrate(ms);
}

void Platform::CancelVibration() {
  ++cancels;
  if (backend().cancelVibration) backend().cancelVibration();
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
  return pages > 0 && size > 0 ? static_cast<int>((static_cast<long long>(pages) * size) >> 20) : 2048;
}

}  // namespace gr
