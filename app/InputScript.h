// Recorded input: a text file of timed events, readable and writable by hand.
//
//   # glassrange input v2
//   seed 42                     optional: the run's seed, scene and frame step, used by a
//   scene ForestLevel1          replay unless the command line sets them
//   dt 0.0166667
//   frame 0.0171234             v2: the step of the next frame, as the window ran it
//   screen 1280 720             v3: the screen the run was played on, in pixels
//   state FiredShotCount 12     v3: a value of the game's shared state as the run began (the
//                               shots of the session count in the score)
//   random 5489 1301868182 ...  v3: the game's random source as the run began (its whole state)
//   phase 0.0133333             v3: game time gathered towards the next physics step
//   input at 640 360            v3: what was held as the run began: the pointer's place (pixels),
//   input primary 0             the pointer that aims, fingers and presses on the UI by id,
//   input finger 2              keys and sticks
//   input press 0
//   input key space
//   input stick left 0.5 0
//   input tilt 12.5 -3.25       (the motion sensor's pose, when there is one)
//   pref int "PlayerIndex" 3    v3: a saved value the run read ("int", "float", "string" with a
//   pref none "ForestLevel1Score"   quoted value, or "none" when it was missing); a watched run
//                               reads these instead of the store
//   0.500 down 0.50 0.50        the mouse goes down at screen fractions (0..1 from the lower left)
//   0.533 move 0.55 0.50        the mouse moves
//   0.600 up 0.55 0.50          the mouse goes up
//   0.700 down 0.80 0.20 finger 2   v2: the same for a finger, by its id (1, 2, ...)
//   0.800 stick right 0.40 -0.10    v2: a gamepad stick ("left", "right") at x, y in -1..1
//   0.850 tilt 12.5 -3.25       v2: the motion sensor's reading: the device's yaw and pitch in
//   0.860 tilt off                  degrees (Motion.h); "off": the sensor went away
//   0.900 focus lost            v2: the window lost (or "gained") the focus: the game pauses
//   1.000 key down space        a key goes down / up ("space", "escape", "gamepad a", ...)
//   1.050 key up space
//   1.200 press Shoot           a press of the button object named Shoot
//
// Times are seconds of real time since the start of the run; an event is applied at the start
// of the first frame that begins at or after its time. A recording from a window lists every
// frame's step, so a replay runs the very frames the game ran, whatever the speed of the machine
// (after the last listed step, frames take the dt line's step). Version 1 files (no frame, finger,
// stick or focus lines) read as before. Blank lines and lines starting with # are ignored.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/PlayerPrefs.h"

struct ScriptEvent {
  enum Kind { Down, Move, Up, KeyDown, KeyUp, Press, Stick, Focus, Tilt } kind = Down;
  double time = 0;
  gr::Vec2 fraction{0, 0};  // pointer: screen fractions; stick: x, y in -1..1; tilt: yaw, pitch
  std::string name;         // key, button object or stick name; focus: "lost" or "gained"; tilt: "off"
  int pointer = 0;          // pointer events: 0 the mouse, 1.. a finger
};

struct InputScript {
  std::vector<ScriptEvent> events;
  std::optional<uint64_t> seed;
  std::optional<std::string> scene;
  std::optional<float> dt;
  std::vector<float> steps;  // each frame's step, when the recording lists them
  int sceneLine = 0;  // the line that named the scene
  std::optional<std::pair<int, int>> screen;
  std::vector<std::pair<std::string, double>> state;
  std::optional<std::string> random;
  std::optional<double> phase;
  gr::Input::Held held;
  std::vector<int> presses;
  bool hasHeld = false;  // any input line
  std::vector<std::pair<std::string, std::optional<gr::PrefValue>>> prefs;

  // Values follow the same rules as the command line's (see RunValues.h): finite numbers in the
  // same ranges, times that never go backwards. A byte-order mark before the first line is
  // skipped; a file larger than RunValues::kMaxInputFileBytes, or a folder, is refused.

  // Parses a file; false with `error` naming the file and line.
  static bool load(const std::string& path, InputScript& out, std::string& error);
  static bool parse(const std::string& text, const std::string& where, InputScript& out, std::string& error);
  static std::string format(const ScriptEvent& e);
  // The whole script as a v3 file, which parse() reads back to the same script.
  std::string text() const;
};

// Writes events as they happen.
class InputRecorder {
 public:
  bool open(const std::string& path, uint64_t seed, const std::string& scene, float dt);
  void write(const ScriptEvent& e);
  // The step of the frame about to run (window recordings, whose frames are uneven).
  void writeStep(float dt);
  bool isOpen() const { return out_.is_open(); }

 private:
  std::ofstream out_;
};

void applyScriptEvent(const ScriptEvent& e);

// Feeds a script's events into the engine's input at their time.
class InputReplayer {
 public:
  explicit InputReplayer(InputScript s) : script_(std::move(s)) {}
  // Applies every event due at `now` (seconds since the start), through `apply` when given.
  void feed(double now, const std::function<void(const ScriptEvent&)>& apply = {});
  bool finished() const { return next_ >= script_.events.size(); }
  // The recorded step of the next frame, while the recording lists them.
  std::optional<float> nextStep() {
    if (nextStep_ >= script_.steps.size()) return std::nullopt;
    return script_.steps[nextStep_++];
  }
  double lastTime() const { return script_.events.empty() ? 0 : script_.events.back().time; }

 private:
  InputScript script_;
  size_t next_ = 0, nextStep_ = 0;
};

// Applies one event to the engine now (pointer, keys and sticks are queued for the next frame; a
// press happens at once; a focus change goes to the focus handler).
void applyScriptEvent(const ScriptEvent& e);
// What a focus change does (set by the runner: the game pauses while the window is away).
void setFocusHandler(std::function<void(bool gained)> f);
