/*
 * Turns scripted player input from text to structures and back, records it live and replays it
 * frame by frame. Each line holds one setting or event: load passes the text to parse, which fills
 * the script's settings and time-ordered events, while format and text write the same grammar, so
 * a change on one side needs the other. InputRecorder is opened first and then flushes after each
 * write. InputReplayer moves forward through the events and hands those due to a callback or to
 * applyScriptEvent, which drives the engine's input, a button or the one shared focus handler.
 */
#include "app/InputScript.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <sstream>

#include "app/RunValues.h"
#include "engine/TextFile.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "ui/AceButton.h"

// Returns false with the reason in error. A failed read leaves out untouched, but a failed parse
// leaves in it whatever the lines before the bad one gave. The lists in out are appended to and
// not cleared, so pass a fresh script.
bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
  std::string text;
  if (!gr::readTextFile(path, RunValues::kMaxInputFileBytes, text, error)) {
    error = "cannot read input file: " + error;
    return false;
  }
  // The path goes along as the place name, so a parse error starts with path:line.
  return parse(text, path, out, error);
}

namespace {
// A quoted text: "..." with \\ \" \n and \t; anything else stands for itself.
std::string quote(const std::string& v) {
  // Newlines must be escaped because parse splits the text into lines before it looks at quotes; a
  // raw one would cut the pref in two. For example a"b becomes "a\"b".
  std::string o = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') o += '\\', o += c;
    else if (c == '\n') o += "\\n";
    else if (c == '\t') o += "\\t";
    else o += c;
  }
  return o + '"';
}
// Reads one quoted text from `in` (leading blanks skipped); false when there is none.
bool unquote(std::istream& in, std::string& out) {
  // Reading stops right after the closing quote, so the caller can go on with the value or the
  // check for leftovers from the same stream.
  out.clear();
  in >> std::ws;
  if (in.get() != '"') return false;
  // c is an int so that the end of the line differs from every character value.
  for (int c; (c = in.get()) != EOF;) {
    if (c == '"') return true;
    if (c == '\\') {
      const int e = in.get();
      if (e == 'n') out += '\n';
      else if (e == 't') out += '\t';
      else if (e == '"' || e == '\\') out += static_cast<char>(e);
      else return false;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The line ended before the closing quote.
  return false;
}
}  // namespace

// Goes line by line: a known first word is a setting, anything else must be the time of an event.
// The first bad line ends the parse with false. A repeated single setting replaces the earlier
// one, while prefs, states, frames and events collect in order.
bool InputScript::parse(const std::string& text, const std::string& where, InputScript& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  double last = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in an error matches what an editor shows.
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
    // Works with why by reference: a RunValues check must have failed and filled it just before
    // this is called. The lambda always returns false, so callers can return it directly.
    auto refused = [&](const std::string& what, const std::string& value) {
      return bad(what + " expects " + why + ", got \"" + value + "\"");
    };
    std::string word, value;
    ls >> word;
    if (word == "pref") {
      std::string type, key, text, extra;
      ls >> type;
      if (type != "int" && type != "float" && type != "string" && type != "none")
        return bad("pref expects int, float, string or none");
      if (!unquote(ls, key) || key.empty()) return bad("pref needs a quoted key");
      // Stays empty for "pref none", which is how a key without a value is told from one with an
      // empty string.
      std::optional<gr::PrefValue> v;
      if (type == "string") {
        if (!unquote(ls, text)) return bad("pref string needs a quoted value");
        v = text;
      } else if (type != "none") {
        if (!(ls >> text)) return bad("pref needs a value");
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // refuse a good number.
        errno = 0;
        if (type == "int") {
          const long long i = std::strtoll(text.c_str(), &end, 10);
          // *end catches trailing characters, as in "12x"; errno catches what overflows a long
          // long; the range test catches the rest, such as 2147483648, one above the largest
          // 32-bit value.
          if (*end || errno || i < INT32_MIN || i > INT32_MAX) return bad("pref int expects a 32-bit whole number");
          v = static_cast<int32_t>(i);
        } else {
          const float f = std::strtof(text.c_str(), &end);
          // A number too large for a float, such as 1e50, comes back as infinity and is refused
          // here.
          if (*end || !std::isfinite(f)) return bad("pref float expects a finite number");
          v = f;
        }
      }
      if (ls >> extra) return bad("unexpected \"" + extra + "\"");
      out.prefs.emplace_back(key, v);
      continue;
    }
    if (word == "screen") {
      int w = 0, h = 0;
      std::string extra;
      if (!(ls >> w >> h) || w < 1 || h < 1 || w > 100000 || h > 100000) return bad("screen expects WIDTH HEIGHT in pixels");
      if (ls >> extra) return bad("unexpected \"" + extra + "\"");
      out.screen = std::make_pair(w, h);
      continue;
    }
    if (word == "random") {
      std::string rest;
      std::getline(ls >> std::ws, rest);
      std::istringstream rs(rest);
      // The standard generator's own reader checks the state: it fails on too few numbers, and the
      // read of extra finds anything left over. The probe is then dropped and the text itself is
      // kept.
      std::mt19937 probe;
      rs >> probe;
      std::string extra;
      if (!rs || (rs >> extra)) return bad("random expects the state of the random source");
      out.random = rest;
      continue;
    }
    if (word == "phase") {
      std::string v, extra;
      char* end = nullptr;
      if (!(ls >> v)) return bad("phase needs a value");
      const double d = std::strtod(v.c_str(), &end);
      if (*end || !std::isfinite(d) || d < 0 || d > 1) return bad("phase expects seconds from 0 to 1");
      if (ls >> extra) return bad("unexpected \"" + extra + "\"");
      out.phase = d;
      continue;
    }
    if (word == "input") {
      std::string what, extra;
      ls >> what;
      // Reads one finite number below a million in size; false also when the line has run out.
      auto number = [&](float& f) {
        std::string v;
        char* end = nullptr;
        if (!(ls >> v)) return false;
        f = std::strtof(v.c_str(), &end);
        return !*end && std::isfinite(f) && std::fabs(f) < 1e6f;
      };
      auto id = [&](int& n) { return (ls >> n) && n >= 0 && n < 100; };
      // Set by any input line, even one that gives only zeros, so text() knows to write the whole
      // held block again.
      out.hasHeld = true;
      if (what == "at") {
        if (!number(out.held.position.x) || !number(out.held.position.y)) return bad("input at expects X Y in pixels");
      } else if (what == "primary") {
        if (!id(out.held.primary)) return bad("input primary expects a pointer id");
        out.held.held = true;
      } else if (what == "finger" || what == "press") {
        int n = 0;
        if (!id(n)) return bad("input " + what + " expects a pointer id");
        (what == "finger" ? out.held.fingers : out.presses).push_back(n);
      } else if (what == "key") {
        std::string k;
        if (!(ls >> k)) return bad("input key expects a key name");
        out.held.keys.push_back(k);
      } else if (what == "stick") {
        std::string side;
        ls >> side;
        if (side != "left" && side != "right") return bad("input stick expects left or right");
        // Index 0 is left and 1 is right; text() relies on the same order.
        gr::Vec2& st = out.held.sticks[side == "left" ? 0 : 1];
        if (!number(st.x) || !number(st.y) || std::fabs(st.x) > 1 || std::fabs(st.y) > 1) return bad("input stick expects X Y in -1..1");
      } else if (what == "tilt") {
        if (!number(out.held.pose.x) || !number(out.held.pose.y) || std::fabs(out.held.pose.x) > 360 || std::fabs(out.held.pose.y) > 360)
          return bad("input tilt expects YAW PITCH in degrees");
        out.held.motionSensor = true;
      } else {
        return bad("input expects at, primary, finger, press, key, stick or tilt");
      }
      if (ls >> extra) return bad("unexpected \"" + extra + "\"");
      continue;
    }
    if (word == "state") {
      std::string name, v, extra;
      if (!(ls >> name >> v)) return bad("state expects a NAME and a number");
      // text() writes the name without quotes, so it must not hold blanks or other characters that
      // would split the line.
      for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return bad("state expects a NAME of letters and digits");
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      if (*end || !std::isfinite(d) || std::fabs(d) > 1e12) return bad("state expects a finite number");
      if (ls >> extra) return bad("unexpected \"" + extra + "\"");
      out.state.emplace_back(name, d);
      continue;
    }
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
        // The name is not checked against any scene list here; its line number is kept beside it.
        out.sceneLine = n;
      } else {
        float d = 0;
        // dt and frame share one rule, but dt is a single value while each frame adds one more
        // step.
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
      // Only picks the message: "-1" or ".5" looks like a number and gets the time rule it broke,
      // while a mistyped word such as "sede" is told which words may start a line.
      const bool number = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '.');
      return number || word == "nan" || word == "inf" ? refused("the time", word) : bad("expected a time or seed/scene/dt");
    }
    // Equal times are allowed and keep their written order. The replayer stops at the first event
    // that is not yet due, so an earlier time behind a later one would be delivered late.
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
      // The finger part is optional; without it the event keeps its default pointer.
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
        // The name alone marks the sensor being turned off; format and applyScriptEvent test it
        // before they use the angles.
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
      // A button name may contain blanks, so it takes the rest of the line. Trailing blanks and
      // the carriage return of a Windows line end are cut: "press Play Again \r" gives "Play
      // Again".
      std::getline(ls >> std::ws, e.name);
      while (!e.name.empty() && (e.name.back() == '\r' || e.name.back() == ' ' || e.name.back() == '\t')) e.name.pop_back();
      if (e.name.empty()) return bad("press needs a button object name");
      e.kind = ScriptEvent::Press;
    } else {
      return bad("unknown event \"" + kind + "\"");
    }
    std::string extra;
    // The >> reads above stop at blanks, so any further word is an error; a press has already
    // taken its whole line as the name.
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
  // Reading the short form back decides: 0.3f gives "0.3000" and returns the same float, while a
  // third gives "0.3333", which does not, and becomes "0.333333343".
  if (std::strtof(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
}  // namespace

// Gives one event as a line that parse accepts, without the newline, which the callers add.
std::string InputScript::format(const ScriptEvent& e) {
  std::ostringstream o;
  // Microseconds: a time rounded to the frame after its own would replay one frame late.
  o << std::fixed << std::setprecision(6) << e.time << ' ';
  // Built for every kind, but used only by pointer, stick and tilt events.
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
  // Pointer 0 is left out, so a plain touch reads "1.500000 down 0.3000 0.5000"; a second finger
  // adds "finger 1".
  if (e.pointer > 0 && (e.kind == ScriptEvent::Down || e.kind == ScriptEvent::Move || e.kind == ScriptEvent::Up))
    o << " finger " << e.pointer;
  return o.str();
}

// Writes only the settings that are present, then the frames, then the events. Parsing a line that
// was never set would otherwise turn a missing setting into a given one.
std::string InputScript::text() const {
  std::ostringstream o;
  o << "# glassrange input v3\n";
  if (seed) o << "seed " << *seed << "\n";
  if (scene) o << "scene " << *scene << "\n";
  if (dt) o << "dt " << std::setprecision(9) << *dt << "\n";
  if (screen) o << "screen " << screen->first << ' ' << screen->second << "\n";
  for (const auto& [name, v] : state) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    o << "state " << name << ' ' << buf << "\n";
  }
  if (random) o << "random " << *random << "\n";
  if (phase) {
    char buf[40];
    // The phase is a double, which needs 17 significant digits to come back exactly; nine are
    // enough for the floats.
    std::snprintf(buf, sizeof buf, "%.17g", *phase);
    o << "phase " << buf << "\n";
  }
  if (hasHeld) {
    auto f = [](float v) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
      return std::string(buf);
    };
    o << "input at " << f(held.position.x) << ' ' << f(held.position.y) << "\n";
    if (held.held) o << "input primary " << held.primary << "\n";
    for (int n : held.fingers) o << "input finger " << n << "\n";
    for (int n : presses) o << "input press " << n << "\n";
    for (const std::string& k : held.keys) o << "input key " << k << "\n";
    if (held.motionSensor) o << "input tilt " << f(held.pose.x) << ' ' << f(held.pose.y) << "\n";
    // A stick at rest gets no line.
    for (int side = 0; side < 2; ++side)
      if (held.sticks[side] != gr::Vec2(0, 0))
        o << "input stick " << (side ? "right" : "left") << ' ' << f(held.sticks[side].x) << ' ' << f(held.sticks[side].y) << "\n";
  }
  for (const auto& [key, v] : prefs) {
    // An empty optional must be handled first, since the branches below look inside the value.
    if (!v) {
      o << "pref none " << quote(key) << "\n";
    } else if (const int32_t* i = std::get_if<int32_t>(&*v)) {
      o << "pref int " << quote(key) << ' ' << *i << "\n";
    } else if (const float* f = std::get_if<float>(&*v)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
      o << "pref float " << quote(key) << ' ' << buf << "\n";
    } else {
      o << "pref string " << quote(key) << ' ' << quote(std::get<std::string>(*v)) << "\n";
    }
  }
  // Each frame's step goes before the events of the frames after it, as a window writes them.
  char buf[32];
  // parse keeps steps and events in separate lists and frame lines take no part in the time order,
  // so writing all frames first reads back the same as a recording that mixes them.
  for (float st : steps) {
    std::snprintf(buf, sizeof buf, "frame %.9g\n", static_cast<double>(st));
    o << buf;
  }
  for (const ScriptEvent& e : events) o << format(e) << '\n';
  return o.str();
}

// An existing file is emptied. After a failed open the stream stays in its failed state, which
// turns write and writeStep into no-ops, so a run can go on without its recording.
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

// Frame lines land between the event lines in the order of the calls; parse gathers them into
// steps in that same order.
void InputRecorder::writeStep(float dt) {
  if (!out_) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "frame %.9g\n", static_cast<double>(dt));  // 9 digits: the float exactly
  out_ << buf;
  out_.flush();
}

namespace {
// A function-local static is built on first use, so a handler can be set even while other statics
// are still being initialised.
std::function<void(bool)>& focusHandler() {
  static std::function<void(bool)> f;
  return f;
}
}  // namespace

// Replaces the previous handler; an empty function makes focus events do nothing.
void setFocusHandler(std::function<void(bool)> f) { focusHandler() = std::move(f); }

// Pointer positions are turned into pixels when the event is applied. Sticks and tilt pass
// e.fraction on unconverted, because there it holds a deflection or angles and not a place on the
// screen.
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
      // Looked up by name at the moment of the press. With no scene, no such object or no
      // AceButton on it, the press is logged and dropped, not tried again on a later frame.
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

void InputReplayer::feed(double now, const std::function<void(const ScriptEvent&)>& apply) {
  // Times written by hand or rounded to microseconds still land on their own frame.
  while (next_ < script_.events.size() && script_.events[next_].time <= now + 1e-5) {
    // The index moves on before the event is applied, so an event is not handed out twice even if
    // the callback throws.
    const ScriptEvent& e = script_.events[next_++];
    // An empty callback means the event goes straight to the engine.
    apply ? apply(e) : applyScriptEvent(e);
  }
}
