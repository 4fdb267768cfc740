// Services of the device: open a link, vibrate, quit, memory, power, the display and the
// quality settings. The window backend plugs in what a real device does (haptics, the display's
// size); headless runs keep a record instead, which tests read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/StaticResets.h"
#include "engine/Input.h"

namespace gr {

struct Platform {
  // Opens an allowed http(s) or store link (see UrlOpener); false when refused.
  static bool OpenURL(const std::string& url);
  // A buzz of the device (the backend's: a phone's vibrator, a gamepad's rumble). A buzz that
  // would end before the one still running is left out: a button's 5 ms after a shot's pulse in
  // the same moment never cuts the shot's short (a new buzz replaces the running one).
  static void Vibrate(int64_t milliseconds);
  // Puts text on the system clipboard (when a window is open; headless runs only keep the record).
  static void SetClipboardText(const std::string& text);
  static void CancelVibration();
  // A word for the player outside the game's own screens: over the page in the browser (what a
  // link asked for that cannot be); elsewhere only the record (and whatever logged it).
  static void showNotice(const std::string& text);
  // Asks the program to end after this frame.
  static void Quit();
  static int systemMemoryMB();
  static inline bool keepScreenAwake = true;
  // Whether the screen may dim or sleep while the game runs (the window applies it).
  static void setKeepScreenAwake(bool on);

  // Quality: 0 draws plainly; 1 and above add the effects (shadows from the sun, antialiasing).
  // Plain until the game decides for the device (or the Quality setting says otherwise).
  static inline int qualityLevel = 0;

  // The device's display (the whole screen, not the window), as the window found it when it
  // opened; 0 until then, when the screen's size stands in. Orientation follows its shape.
  static inline int displayWidth = 0, displayHeight = 0;
  static inline int displayResolutionCount = 1;  // display modes the display offers
  static inline int displayRefreshHz = 0;        // its refresh rate (0: unknown)
  static int screenWidth() { return displayWidth > 0 ? displayWidth : Screen::width; }
  static int screenHeight() { return displayHeight > 0 ? displayHeight : Screen::height; }

  // The resolution the game's 3D view renders at, scaled to the window; 0 x 0: the window's
  // own size. On a desktop, switching resolution sets only this: the window and the display
  // mode stay as the player left them.
  static inline int renderWidth = 0, renderHeight = 0;
  static void SetResolution(int width, int height, bool fullScreen);

  // Frame rate: the game requests one (targetFrameRate); a device on battery keeps to it, on
  // mains power the game runs at the display's rate. frameRateCap() is what the frame loop
  // should wait for: the request on battery, 0 (no cap beyond the display's) otherwise.
  static inline int targetFrameRate = 60;
  static bool onBattery();
  static int frameRateCap();

  struct Backend {
    std::function<void(int64_t)> vibrate;
    std::function<void()> cancelVibration;
    std::function<int()> systemMemoryMB;
    std::function<void(bool)> keepScreenAwake;
    std::function<bool()> onBattery;  // tests stand in for the power supply
  };
  static Backend& backend();
  // What happened, for tests and the headless log.
  static inline std::vector<int64_t> vibrations;  // every buzz asked for
  static inline std::vector<int64_t> pulses;      // the ones the device was given
  static inline double pulseEndsAt = 0;           // real seconds, when the last one given ends
  static inline int cancels = 0;
  static inline std::string clipboard;
  static inline std::vector<std::string> notices;
  static inline std::vector<std::string> resolutionSwitches;  // "WxH" of every SetResolution
  static void resetRecord() {
    vibrations.clear();
    pulses.clear();
    pulseEndsAt = 0;
    cancels = 0;
    clipboard.clear();
    notices.clear();
    resolutionSwitches.clear();
  }
  GR_STATIC_RESET([] {
    resetRecord();
    qualityLevel = 0;
    targetFrameRate = 60;
    keepScreenAwake = true;
    renderWidth = renderHeight = 0;
    displayWidth = displayHeight = 0;
    displayRefreshHz = 0;
    backend().systemMemoryMB = nullptr;
    backend().onBattery = nullptr;
  });
};

}  // namespace gr
