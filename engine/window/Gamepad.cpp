/*
 * Keeps the last known state of one pad and appends an event to the caller's list when a key
 * changes or a stick reports. Buttons and triggers both pass through key(), whose list of held
 * names lets releaseAll() undo whatever is down.
 */
#include "engine/window/Gamepad.h"

#include <algorithm>

#include "engine/window/Window.h"

namespace gr {

void GamepadState::key(const std::string& name, bool down, std::vector<WindowEvent>& out) {
  const auto it = std::find(held_.begin(), held_.end(), name);
  if (down == (it != held_.end())) return;  // no change
  if (down)
    held_.push_back(name);
  else
    held_.erase(it);
  WindowEvent e;
  e.type = down ? WindowEventType::KeyDown : WindowEventType::KeyUp;
  e.key = name;
  out.push_back(std::move(e));
}

void GamepadState::button(const std::string& name, bool down, std::vector<WindowEvent>& out) {
  if (!name.empty()) key("gamepad " + name, down, out);
}

void GamepadState::axis(const std::string& name, int value, std::vector<WindowEvent>& out) {
  // -32768 / 32767 falls just below -1, so the clamp is needed.
  const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  if (name == "lefttrigger" || name == "righttrigger") {
    // A little hysteresis, so a trigger resting near half travel does not chatter.
    const int i = name == "lefttrigger" ? 0 : 1;
    // Goes down above 0.5 and up again only at 0.3 or less: readings of 0.4, 0.6, 0.4, 0.2 give
    // up, down, down, up.
    const bool down = triggers_[i] ? v > 0.3f : v > 0.5f;
    if (down == triggers_[i]) return;
    triggers_[i] = down;
    key(i == 0 ? "gamepad left trigger" : "gamepad right trigger", down, out);
    return;
  }
  // Has to follow the trigger test, because "lefttrigger" starts with "left" as well.
  const int stick = name.rfind("left", 0) == 0 ? 0 : name.rfind("right", 0) == 0 ? 1 : -1;
  if (stick < 0) return;
  Vec2& s = sticks_[stick];
  if (name.back() == 'x')
    s.x = v;
  else
    s.y = -v;  // SDL's y points down; the game's up
  // SDL reports one axis at a time; the event carries both, the other from its last report.
  WindowEvent e;
  e.type = WindowEventType::Stick;
  e.key = stick == 0 ? "left" : "right";
  e.position = s;
  out.push_back(std::move(e));
}

void GamepadState::releaseAll(std::vector<WindowEvent>& out) {
  while (!held_.empty()) {
    const std::string name = held_.back();  // key() erases it from held_
    key(name, false, out);
  }
  // The loop above has already sent the triggers' key-up events; left set, these flags would
  // swallow the next pull.
  triggers_[0] = triggers_[1] = false;
  for (int i = 0; i < 2; ++i) {
    if (sticks_[i] == Vec2(0, 0)) continue;
    sticks_[i] = {0, 0};
    WindowEvent e;
    e.type = WindowEventType::Stick;
    e.key = i == 0 ? "left" : "right";
    out.push_back(std::move(e));
  }
}

const char* gamepadHelp() {
  return "Gamepad (plugged in at any time): the right stick (or the left) aims; the right trigger\n"
         "(\"gamepad right trigger\") or A (\"gamepad a\") fires; B (\"gamepad b\") is back; Start\n"
         "(\"gamepad start\") pauses. Keyboard: arrow keys aim, space fires, Escape pauses in a level\n"
         "and goes back in the menus.\n";
}

}  // namespace gr
