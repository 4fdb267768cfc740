// The game window over SDL2, with an OpenGL 3.3 core context (through libepoxy), and the event
// pump that turns SDL's events into plain engine events.
//
// Pointers: the mouse (pointer 0) and every finger, each by an id of its own (1, 2, ... given in
// the order fingers go down; the id stays the finger's until it lifts). The mouse events SDL makes
// up from touches (SDL_TOUCH_MOUSEID) are skipped, and so is the mouse while a finger is down, so
// a tap counts once. Which pointer aims is the engine input's rule (Input.h). Pointer positions
// are window pixels with the origin at the bottom-left, y up (the convention of Rect);
// `drawablePosition` is the same point in drawable pixels (what the renderer and the UI use; they
// differ on high-DPI screens). Gamepads: engine/window/Gamepad.h.
//
// Motion (tilt aiming): a gamepad's gyroscope, added up into a pose, or in the browser the
// phone's orientation (`deviceorientation`; the permission some browsers ask for is requested on
// the first touch or click). A device with no sensor sends no readings at all.
//
// Haptics: vibrate() buzzes the phone (navigator.vibrate) in the browser and every gamepad's
// rumble on a desktop.
//
// Keys are named by lower-case strings: "a".."z", "0".."9", "space", "return", "escape",
// "backspace", "tab", "up", "down", "left", "right", "left shift", "f1".. (SDL's key name in lower
// case). The Android back key is reported as "escape": the game treats both as the device's back
// key and checks one name.
//
// Works in a desktop session, under Xvfb, and with SDL_VIDEODRIVER=offscreen (EGL, no display).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Motion.h"
#include "engine/window/Gamepad.h"

struct SDL_Window;
struct _SDL_GameController;

namespace gr {

enum class WindowEventType {
  PointerDown,   // the pointer went down (mouse button or the first finger)
  PointerMove,   // the pointer moved (mouse, pressed or not; the tracked finger); carries `delta`
  PointerUp,     // the pointer was released
  KeyDown,
  KeyUp,
  FocusLost,     // another window took the keyboard focus
  FocusGained,
  Background,    // the app went to the background or the window was minimised: pause and mute
  Foreground,    // back from the background or restored
  Resized,       // `width` x `height` window pixels; ask drawableSize() for the drawable
  Stick,         // a gamepad stick moved: `key` "left" or "right", `position` x, y in -1..1 (y up)
  Tilt,          // the motion sensor's reading: `position` the device's yaw and pitch in degrees
                 // (engine/Motion.h); `key` "off" when the last sensor went away
  Quit           // the window was closed or the system asks the app to end
};

struct WindowEvent {
  WindowEventType type = WindowEventType::Quit;
  Vec2 position{0, 0};          // pointer events: window pixels, lower-left origin
  Vec2 drawablePosition{0, 0};  // the same in drawable pixels
  Vec2 delta{0, 0};             // PointerMove: movement in window pixels, x right, y up (the mouse axes)
  int button = 0;               // pointer events: 0 left button or finger, 1 right, 2 middle
  bool touch = false;           // pointer events: from a finger
  int pointer = 0;              // pointer events: 0 the mouse, 1.. a finger
  bool pressed = false;         // PointerMove: whether the pointer is down
  std::string key;              // key events
  bool repeat = false;          // KeyDown: auto-repeat
  int width = 0, height = 0;    // Resized
};

struct WindowOptions {
  std::string title = "Glass Range";
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  // A depth buffer of the window's own. The renderer draws the world into a framebuffer of its
  // own with its own depth when the window has none, so a window that shows only its frames can
  // do without (a 1280x720 one is some 4 MiB in a software driver).
  bool depthBuffer = true;
  // With no display (no DISPLAY / WAYLAND_DISPLAY) and no SDL_VIDEODRIVER chosen, fall back to
  // SDL's offscreen driver: a real GL context that draws into memory (screenshots, tests).
  bool offscreenFallback = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its GL 3.3 core context current. On failure returns false and
  // error() says why (no display, no GL 3.3 ...); the window is then closed.
  bool open(const WindowOptions& options);
  bool open(const std::string& title, int width, int height, bool fullscreen = false, bool resizable = true,
            bool highDpi = true);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }

  // "GL 4.5 (Core Profile) Mesa ... | llvmpipe ..." of the open context.
  std::string glDescription() const;

  Vec2 windowSize() const;
  Vec2 drawableSize() const;
  // True when the window is taller than wide (what portrait means on a desktop).
  bool portrait() const;

  bool setVsync(bool on);
  bool vsync() const { return vsync_; }
  // Caps the frame rate in swap() by sleeping; 0 or less: no cap (vsync still applies).
  void setTargetFrameRate(int fps) { targetFps_ = fps; }
  // How long the last swap waited on purpose to keep to the frame-rate cap (not the swap's work).
  double lastCapWaitMs() const { return capWaitMs_; }
  int targetFrameRate() const { return targetFps_; }
  void toggleFullscreen();
  void setFullscreen(bool on);
  bool fullscreen() const;
  void setTitle(const std::string& title);
  // Keeps the screen from dimming or sleeping while the game runs.
  static void setKeepScreenOn(bool on);
  // A buzz of this many milliseconds (0..1000), and the end of any buzz.
  void vibrate(int64_t milliseconds);
  void cancelVibration();
  // The display's modes as width x height, largest first.
  std::vector<std::pair<int, int>> displayResolutions() const;

  // Shows the frame drawn since the last swap.
  void swap();

  // Reads the back buffer (call after drawing, before swap): RGBA8 rows from the top down.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // Writes the back buffer to a PNG file (call after drawing, before swap).
  bool screenshot(const std::string& path) const;

  // Collects the events waiting since the last call. The vector is reused: the reference stays
  // valid until the next call.
  const std::vector<WindowEvent>& pumpEvents();

  SDL_Window* sdlWindow() const { return window_; }
  // Gamepads connected now.
  size_t gamepads() const { return pads_.size(); }

 private:
  bool readBack(std::vector<uint8_t>& px, int channels, int& width, int& height) const;
  void pushPointer(WindowEventType type, Vec2 windowPos, int button, bool touch, int pointer = 0);
  int fingerIndex(int64_t touchId, int64_t fingerId, bool add);
  void openGamepad(int deviceIndex);
  void closeGamepad(int32_t instanceId);
  void pushTilt(bool off = false);
  bool anyGyro() const;
  Vec2 toDrawable(Vec2 windowPos) const;

  SDL_Window* window_ = nullptr;
  bool offscreen_ = false;  // SDL's offscreen video driver
  void* context_ = nullptr;
  bool videoInit_ = false;
  bool vsync_ = true;
  int targetFps_ = 0;
  double capWaitMs_ = 0;
  uint64_t lastSwap_ = 0;
  std::string error_;
  std::vector<WindowEvent> events_;
  // Fingers down by (touch device, finger) and the pointer id each was given.
  struct Finger {
    int64_t touchId, fingerId;
    int id;
    Vec2 last;  // where it was last reported
  };
  std::vector<Finger> fingers_;
  bool mouseDown_ = false;
  Vec2 lastPointer_{0, 0};
  struct Pad {
    _SDL_GameController* controller;
    int32_t instanceId;
    GamepadState state;
    bool gyro = false;          // reports its turn rates (tilt aiming)
    uint64_t lastReadingUs = 0;  // the last gyroscope reading's time
  };
  std::vector<Pad> pads_;
  GyroPose gyroPose_;  // every gyroscope's turns added up
  bool tiltChanged_ = false;
};

}  // namespace gr
