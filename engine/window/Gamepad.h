// Gamepads as the game sees them: buttons are keys named "gamepad a", "gamepad b",
// "gamepad start", ... (SDL's game controller names after "gamepad "); the triggers are the keys
// "gamepad left trigger" and "gamepad right trigger", down past half their travel; the sticks
// "left" and "right" report x, y in -1..1 with y up. Pads come and go at any time (hot plug); a
// pad that goes releases what it held.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace gr {

struct WindowEvent;

// Turns one pad's raw buttons and axes into window events (no SDL needed: tests feed it).
class GamepadState {
 public:
  // SDL's names: buttons "a", "b", "x", "y", "back", "guide", "start", "leftstick", ...; axes
  // "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger" with SDL's raw values
  // (-32768..32767, y down).
  void button(const std::string& name, bool down, std::vector<WindowEvent>& out);
  void axis(const std::string& name, int value, std::vector<WindowEvent>& out);
  // The pad went away: every held button and trigger goes up, the sticks return to rest.
  void releaseAll(std::vector<WindowEvent>& out);

 private:
  void key(const std::string& name, bool down, std::vector<WindowEvent>& out);
  std::vector<std::string> held_;
  Vec2 sticks_[2] = {{0, 0}, {0, 0}};
  bool triggers_[2] = {false, false};
};

// The names this game uses, for --help.
const char* gamepadHelp();

}  // namespace gr
