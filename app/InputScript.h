// Recorded input: a text file of timed events, readable and writable by hand.
//
//   # glassrange input v1
//   seed 42                     optional: the run's seed, scene and frame step, used by a
//   scene ForestLevel1          replay unless the command line sets them
//   dt 0.0166667
//   0.500 down 0.50 0.50        pointer down at screen fractions (0..1 from the lower left)
//   0.533 move 0.55 0.50        pointer moves
//   0.600 up 0.55 0.50          pointer up
//   1.000 key down space        a key goes down / up ("space", "escape", "p", ...)
//   1.050 key up space
//   1.200 press Shoot           a press of the button object named Shoot
//
// Times are seconds of real time since the start of the run; an event is applied at the start
// of the first frame that begins at or after its time. Blank lines and lines starting with #
// are ignored.
#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

struct ScriptEvent {
  enum Kind { Down, Move, Up, KeyDown, KeyUp, Press } kind = Down;
  double time = 0;
  gr::Vec2 fraction{0, 0};
  std::string name;  // key or button object name
};

struct InputScript {
  std::vector<ScriptEvent> events;
  std::optional<uint64_t> seed;
  std::optional<std::string> scene;
  std::optional<float> dt;
  int sceneLine = 0;  // the line that named the scene

  // Values follow the same rules as the command line's (see RunValues.h): finite numbers in the
  // same ranges, times that never go backwards. A byte-order mark before the first line is
  // skipped; a file larger than RunValues::kMaxInputFileBytes, or a folder, is refused.

  // Parses a file; false with `error` naming the file and line.
  static bool load(const std::string& path, InputScript& out, std::string& error);
  static bool parse(const std::string& text, const std::string& where, InputScript& out, std::string& error);
  static std::string format(const ScriptEvent& e);
};

// Writes events as they happen.
class InputRecorder {
 public:
  bool open(const std::string& path, uint64_t seed, const std::string& scene, float dt);
  void write(const ScriptEvent& e);
  bool isOpen() const { return out_.is_open(); }

 private:
  std::ofstream out_;
};

// Feeds a script's events into the engine's input at their time.
class InputReplayer {
 public:
  explicit InputReplayer(InputScript s) : script_(std::move(s)) {}
  // Applies every event due at `now` (seconds since the start).
  void feed(double now);
  bool finished() const { return next_ >= script_.events.size(); }
  double lastTime() const { return script_.events.empty() ? 0 : script_.events.back().time; }

 private:
  InputScript script_;
  size_t next_ = 0;
};

// Applies one event to the engine now (pointer and keys are queued for the next frame; a press
// happens at once).
void applyScriptEvent(const ScriptEvent& e);
