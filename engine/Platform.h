// Services of the device: open a link, vibrate, quit, memory and quality. The window backend
// plugs in what a real device does (haptics); headless runs keep a record instead, which tests
// read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/StaticResets.h"

namespace gr {

struct Platform {
  // Opens an allowed http(s) or store link (see UrlOpener); false when refused.
  static bool OpenURL(const std::string& url);
  static void Vibrate(int64_t milliseconds);
  // Puts text on the system clipboard (when a window is open; headless runs only keep the record).
  static void SetClipboardText(const std::string& text);
  static void CancelVibration();
  // Asks the program to end after this frame.
  static void Quit();
  static int systemMemoryMB();
  static inline int qualityLevel = 2;  // 0 low, 1 medium, 2 high
  static inline int targetFrameRate = 60;
  static inline bool keepScreenAwake = true;
  // Whether the screen may dim or sleep while the game runs (the window applies it).
  static void setKeepScreenAwake(bool on);

  struct Backend {
    std::function<void(int64_t)> vibrate;
    std::function<void()> cancelVibration;
    std::function<int()> systemMemoryMB;
    std::function<void(bool)> keepScreenAwake;
  };
  static Backend& backend();
  // What happened, for tests and the headless log.
  static inline std::vector<int64_t> vibrations;
  static inline int cancels = 0;
  static inline std::string clipboard;
  static void resetRecord() {
    vibrations.clear();
    cancels = 0;
    clipboard.clear();
  }
  GR_STATIC_RESET([] {
    resetRecord();
    qualityLevel = 2;
    targetFrameRate = 60;
    keepScreenAwake = true;
  });
};

}  // namespace gr
