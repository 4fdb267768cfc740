#include "app/InputScript.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "app/RunValues.h"
#include "engine/TextFile.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "ui/AceButton.h"

bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
  std::string text;
  if (!gr::readTextFile(path, RunValues::kMaxInputFileBytes, text, error)) {
    error = "cannot read input file: " + error;
    return false;
  }
  return parse(text, path, out, error);
}

bool InputScript::parse(const std::string& text, const std::string& where, InputScript& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  double last = 0;
  while (std::getline(lines, line)) {
    ++n;
    if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark from an editor
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    auto bad = [&](const std::string& why) {
      error = where + ":" + std::to_string(n) + ": " + why + " in \"" + line + "\"";
      return false;
    };
    // One value checked by its rule; the message names it and what it should be.
    std::string why;
    auto refused = [&](const std::string& what, const std::string& value) {
      return bad(what + " expects " + why + ", got \"" + value + "\"");
    };
    std::string word, value;
    ls >> word;
    if (word == "seed" || word == "scene" || word == "dt" || word == "frame") {
      std::string extra;
      if (!(ls >> value)) return bad(word + " needs a value");
      if (ls >> extra) return bad("unexpected \"" + extra + "\"");
      if (word == "seed") {
        uint64_t s = 0;
        if (!RunValues::seed(value, s, why)) return refused("seed", value);
        out.seed = s;
      } else if (word == "scene") {
        out.scene = value;
        out.sceneLine = n;
      } else {
        float d = 0;
        if (!RunValues::step(value, d, why)) return refused(word, value);
        if (word == "dt")
          out.dt = d;
        else
          out.steps.push_back(d);  // a window's frame, in order
      }
      continue;
    }
    ScriptEvent e;
    if (!RunValues::seconds(word, e.time, why)) {
      const bool number = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '.');
      return number || word == "nan" || word == "inf" ? refused("the time", word) : bad("expected a time or seed/scene/dt");
    }
    if (e.time < last) return bad("times must not go backwards");
    last = e.time;
    std::string kind;
    ls >> kind;
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? ScriptEvent::Down : kind == "move" ? ScriptEvent::Move : ScriptEvent::Up;
      std::string x, y;
      if (!(ls >> x >> y)) return bad("pointer events need two screen fractions");
      if (!RunValues::fraction(x, e.fraction.x, why)) return refused("the pointer's x", x);
      if (!RunValues::fraction(y, e.fraction.y, why)) return refused("the pointer's y", y);
      std::string finger, id;
      if (ls >> finger) {
        int64_t n = 0;
        if (finger != "finger" || !(ls >> id)) return bad("expected finger N after the position");
        if (!RunValues::finger(id, n, why)) return refused("finger", id);
        e.pointer = static_cast<int>(n);
      }
    } else if (kind == "stick") {
      e.kind = ScriptEvent::Stick;
      std::string x, y;
      if (!(ls >> e.name >> x >> y) || (e.name != "left" && e.name != "right")) return bad("expected stick left|right X Y");
      if (!RunValues::stick(x, e.fraction.x, why)) return refused("the stick's x", x);
      if (!RunValues::stick(y, e.fraction.y, why)) return refused("the stick's y", y);
    } else if (kind == "tilt") {
      e.kind = ScriptEvent::Tilt;
      std::string x, y;
      if (!(ls >> x)) return bad("expected tilt YAW PITCH or tilt off");
      if (x == "off") {
        e.name = "off";
      } else {
        if (!(ls >> y)) return bad("expected tilt YAW PITCH or tilt off");
        if (!RunValues::angle(x, e.fraction.x, why)) return refused("the tilt's yaw", x);
        if (!RunValues::angle(y, e.fraction.y, why)) return refused("the tilt's pitch", y);
      }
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
      while (!e.name.empty() && (e.name.back() == '\r' || e.name.back() == ' ' || e.name.back() == '\t')) e.name.pop_back();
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
    case ScriptEvent::Tilt:
      if (e.name == "off")
        o << "tilt off";
      else
        o << "tilt " << xy;
      break;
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
    gr::Log::error("cannot write input file '" + path + "': " + std::strerror(errno));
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
    case ScriptEvent::Tilt:
      if (e.name == "off")
        gr::Input::tiltOff();
      else
        gr::Input::tilt(e.fraction);
      break;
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
