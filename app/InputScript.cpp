#include "app/InputScript.h"

#include <cstdio>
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

std::string InputScript::format(const ScriptEvent& e) {
  std::ostringstream o;
  // Microseconds: a time rounded to the frame after its own would replay one frame late.
  o << std::fixed << std::setprecision(6) << e.time << ' ' << std::setprecision(4);
  switch (e.kind) {
    case ScriptEvent::Down: o << "down " << e.fraction.x << ' ' << e.fraction.y; break;
    case ScriptEvent::Move: o << "move " << e.fraction.x << ' ' << e.fraction.y; break;
    case ScriptEvent::Up: o << "up " << e.fraction.x << ' ' << e.fraction.y; break;
    case ScriptEvent::KeyDown: o << "key down " << e.name; break;
    case ScriptEvent::KeyUp: o << "key up " << e.name; break;
    case ScriptEvent::Press: o << "press " << e.name; break;
  }
  return o.str();
}

bool InputRecorder::open(const std::string& path, uint64_t seed, const std::string& scene, float dt) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    gr::Log::error("cannot write input file '" + path + "'");
    return false;
  }
  out_ << "# glassrange input v1\nseed " << seed << "\nscene " << scene << "\ndt " << std::setprecision(9) << dt << "\n";
  out_.flush();
  return true;
}

void InputRecorder::write(const ScriptEvent& e) {
  if (!out_) return;
  out_ << InputScript::format(e) << '\n';
  out_.flush();  // a closed window or a crash keeps what was played
}

void applyScriptEvent(const ScriptEvent& e) {
  const gr::Vec2 px = gr::Input::fromFraction(e.fraction);
  switch (e.kind) {
    case ScriptEvent::Down: gr::Input::pointerDown(px); break;
    case ScriptEvent::Move: gr::Input::pointerMove(px); break;
    case ScriptEvent::Up: gr::Input::pointerUp(px); break;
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
