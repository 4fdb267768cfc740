#include "app/InputScript.h"

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "ui/AceButton.h"

bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read input file '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path, out, error);
}

bool InputScript::parse(const std::string& text, const std::string& where, InputScript& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  double last = 0;
  while (std::getline(lines, line)) {
    ++n;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    auto bad = [&](const std::string& why) {
      error = where + ":" + std::to_string(n) + ": " + why + " in \"" + line + "\"";
      return false;
    };
    std::string word;
    ls >> word;
    if (word == "seed") {
      uint64_t s;
      if (!(ls >> s)) return bad("seed expects a whole number");
      out.seed = s;
      continue;
    }
    if (word == "scene") {
      std::string s;
      if (!(ls >> s)) return bad("scene expects a name");
      out.scene = s;
      continue;
    }
    if (word == "frame") {
      float d;
      if (!(ls >> d) || !(d > 0) || d > 1) return bad("frame expects the frame's step in seconds (0 to 1)");
      out.steps.push_back(d);
      continue;
    }
    if (word == "dt") {
      float d;
      if (!(ls >> d) || d <= 0) return bad("dt expects seconds");
      out.dt = d;
      continue;
    }
    ScriptEvent e;
    try {
      size_t used = 0;
      e.time = std::stod(word, &used);
      if (used != word.size()) return bad("expected a time");
    } catch (...) {
      return bad("expected a time or seed/scene/dt");
    }
    if (e.time < last) return bad("times must not go backwards");
    last = e.time;
    std::string kind;
    ls >> kind;
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? ScriptEvent::Down : kind == "move" ? ScriptEvent::Move : ScriptEvent::Up;
      if (!(ls >> e.fraction.x >> e.fraction.y)) return bad("pointer events need two screen fractions");
      if (e.fraction.x < -1 || e.fraction.x > 2 || e.fraction.y < -1 || e.fraction.y > 2) return bad("fraction out of range");
      std::string finger;
      if (ls >> finger) {
        if (finger != "finger" || !(ls >> e.pointer) || e.pointer < 1 || e.pointer > 99)
          return bad("expected finger N (1 to 99) after the position");
      }
    } else if (kind == "stick") {
      e.kind = ScriptEvent::Stick;
      if (!(ls >> e.name >> e.fraction.x >> e.fraction.y) || (e.name != "left" && e.name != "right"))
        return bad("expected stick left|right X Y");
      if (e.fraction.x < -1 || e.fraction.x > 1 || e.fraction.y < -1 || e.fraction.y > 1) return bad("stick values are -1 to 1");
    } else if (kind == "focus") {
      e.kind = ScriptEvent::Focus;
      ls >> e.name;
      if (e.name != "lost" && e.name != "gained") return bad("expected focus lost or focus gained");
    } else if (kind == "key") {
      std::string dir;
      ls >> dir >> e.name;
      if ((dir != "down" && dir != "up") || e.name.empty()) return bad("expected key down NAME or key up NAME");
      e.kind = dir == "down" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
    } else if (kind == "press") {
      std::getline(ls >> std::ws, e.name);
      if (e.name.empty()) return bad("press needs a button object name");
      e.kind = ScriptEvent::Press;
    } else {
      return bad("unknown event \"" + kind + "\"");
    }
    std::string extra;
    if (e.kind != ScriptEvent::Press && (ls >> extra)) return bad("unexpected \"" + extra + "\"");
    out.events.push_back(e);
  }
  return true;
}

namespace {
// A screen fraction as written: four decimals when that is the value exactly (hand-written
// files and round positions stay readable), else nine significant digits, which give the very
// float back, so a replay moves the pointer to the very pixel the player's did.
std::string fractionText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  if (std::strtof(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
}  // namespace

std::string InputScript::format(const ScriptEvent& e) {
  std::ostringstream o;
  // Microseconds: a time rounded to the frame after its own would replay one frame late.
  o << std::fixed << std::setprecision(6) << e.time << ' ';
  const std::string xy = fractionText(e.fraction.x) + ' ' + fractionText(e.fraction.y);
  switch (e.kind) {
    case ScriptEvent::Down: o << "down " << xy; break;
    case ScriptEvent::Move: o << "move " << xy; break;
    case ScriptEvent::Up: o << "up " << xy; break;
    case ScriptEvent::Stick: o << "stick " << e.name << ' ' << xy; break;
    case ScriptEvent::Focus: o << "focus " << e.name; break;
    case ScriptEvent::KeyDown: o << "key down " << e.name; break;
    case ScriptEvent::KeyUp: o << "key up " << e.name; break;
    case ScriptEvent::Press: o << "press " << e.name; break;
  }
  if (e.pointer > 0 && (e.kind == ScriptEvent::Down || e.kind == ScriptEvent::Move || e.kind == ScriptEvent::Up))
    o << " finger " << e.pointer;
  return o.str();
}

bool InputRecorder::open(const std::string& path, uint64_t seed, const std::string& scene, float dt) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    gr::Log::error("cannot write input file '" + path + "'");
    return false;
  }
  out_ << "# glassrange input v2\nseed " << seed << "\nscene " << scene << "\ndt " << std::setprecision(9) << dt << "\n";
  out_.flush();
  return true;
}

void InputRecorder::write(const ScriptEvent& e) {
  if (!out_) return;
  out_ << InputScript::format(e) << '\n';
  out_.flush();  // a closed window or a crash keeps what was played
}

void InputRecorder::writeStep(float dt) {
  if (!out_) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "frame %.9g\n", static_cast<double>(dt));  // 9 digits: the float exactly
  out_ << buf;
  out_.flush();
}

namespace {
std::function<void(bool)>& focusHandler() {
  static std::function<void(bool)> f;
  return f;
}
}  // namespace

void setFocusHandler(std::function<void(bool)> f) { focusHandler() = std::move(f); }

void applyScriptEvent(const ScriptEvent& e) {
  const gr::Vec2 px = gr::Input::fromFraction(e.fraction);
  switch (e.kind) {
    case ScriptEvent::Down: gr::Input::pointerDown(px, e.pointer); break;
    case ScriptEvent::Move: gr::Input::pointerMove(px, e.pointer); break;
    case ScriptEvent::Up: gr::Input::pointerUp(px, e.pointer); break;
    case ScriptEvent::Stick: gr::Input::stick(e.name, e.fraction); break;
    case ScriptEvent::Focus:
      if (focusHandler()) focusHandler()(e.name == "gained");
      break;
    case ScriptEvent::KeyDown: gr::Input::keyDown(e.name); break;
    case ScriptEvent::KeyUp: gr::Input::keyUp(e.name); break;
    case ScriptEvent::Press: {
      gr::Scene* s = gr::Engine::get().scene();
      gr::GameObject* g = s ? s->Find(e.name) : nullptr;
      AceButton* b = g ? g->GetComponent<AceButton>() : nullptr;
      if (!b)
        gr::Log::warning("replay: no active button named '" + e.name + "' to press");
      else
        b->press();
      break;
    }
  }
}

void InputReplayer::feed(double now) {
  // Times written by hand or rounded to microseconds still land on their own frame.
  while (next_ < script_.events.size() && script_.events[next_].time <= now + 1e-5) applyScriptEvent(script_.events[next_++]);
}
