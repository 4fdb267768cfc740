/*
 * Turns the argument list into an Options in one pass from left to right, then refuses flags that
 * contradict each other. The first problem ends the parse with a message in error, and the fields
 * filled until then keep their new values. When a flag is repeated, its last value stands. Numbers
 * go through RunValues, except the window size, which is checked here. The help text is built
 * separately from the parsing, so a flag added to one must be added to the other.
 */
#include "app/Options.h"

#include <charconv>
#include <sstream>

#include "app/RunValues.h"
#include "engine/Settings.h"
#include "engine/window/Gamepad.h"

namespace {
// Succeeds only when the number takes up the whole string: "720" passes, while "720p", " 720" and
// an empty string fail. A minus sign is accepted, so callers check the range themselves.
bool toInt(const std::string& s, int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

bool Options::parse(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as a flag next. Whatever follows is
    // taken, even text that begins with dashes. The reference a still names the flag afterwards,
    // which the messages below rely on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Only noted: the remaining arguments are still parsed, so a bad flag after this one still
      // makes the parse fail.
      o.help = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--link-scene") {
      if (!value(o.linkScene)) return false;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--windowed") {
      if (!value(v)) return false;
      const auto x = v.find('x');
      int64_t w = 0, h = 0;
      // Split at the first x, "1280x720" gives 1280 and 720; "1280x720x2" fails because "720x2" is
      // not wholly a number. Both sides must lie in 64 to 16384, which also lets them fit the int
      // casts below.
      if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 ||
          h > 16384) {
        error = "--windowed expects WIDTHxHEIGHT, e.g. 1280x720, got \"" + v + "\"";
        return false;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
      o.windowedSet = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dt" || a == "--frames" || a == "--seconds" || a == "--at" || a == "--seed") {
      if (!value(v)) return false;
      // The same rules as the values of a recorded input file.
      std::string why;
      double d = 0;
      int64_t n = 0;
      bool ok = false;
      if (a == "--dt") {
        ok = RunValues::step(v, o.dt, why);
      } else if (a == "--frames") {
        // Parsed into a local first, so the optional stays unset unless the value was accepted;
        // unset means that no frame count was asked for.
        if ((ok = RunValues::frames(v, n, why))) o.frames = n;
      } else if (a == "--seed") {
        // The separate mark tells a given --seed 0 from no --seed at all, since both leave 0 in
        // the field.
        if ((ok = RunValues::seed(v, o.seed, why))) o.seedSet = true;
      } else if ((ok = RunValues::seconds(v, d, why))) {
        if (a == "--seconds")
          o.seconds = d;
        else
          o.screenshotAt = d;
      }
      if (!ok) {
        // RunValues words why as what it expected, so it has to read on from "expects".
        error = a + " expects " + why + ", got \"" + v + "\"";
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-all") {
      // Sets both, so a test of autoplay alone, such as the --watch check below, covers this flag
      // too.
      o.autoplay = o.autoplayAll = true;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--replay") {
      if (!value(o.replay)) return false;
    } else if (a == "--watch") {
      if (!value(o.watch)) return false;
    } else if (a == "--dump-state") {
      o.dumpState = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--profile") {
      o.profile = true;
    } else {
      error = "unknown flag \"" + a + "\" (see --help)";
      return false;
    }
  }
  // The combinations are checked after the loop, so the flags may come in any order. A text flag
  // counts as given when its stored value is not empty.
  if (!o.scene.empty() && !o.linkScene.empty()) {
    error = "--scene and --link-scene cannot be used together";
    return false;
  }
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot draws a frame and needs a window: drop --headless (with no display the frame is drawn offscreen)";
    return false;
  }
  if (!o.watch.empty() && (!o.scene.empty() || !o.linkScene.empty() || !o.replay.empty() || o.autoplay)) {
    error = "--watch plays a kept run by itself: it cannot be used with --scene, --link-scene, --replay or --autoplay";
    return false;
  }
  if (!o.record.empty() && !o.replay.empty()) {
    error = "--record and --replay cannot be used together";
    return false;
  }
  return true;
}

// The defaults quoted here, such as 1280x720 and 1/60, repeat the initial values in Options.h by
// hand and must change with them.
std::string Options::helpText(const std::vector<std::string>& scenes) {
  std::ostringstream o;
  o << "Glass Range: shoot the bottles.\n\n"
       "Usage: glassrange [flags]\n\n"
       "  --scene NAME        start in this scene (default: build index 0, the splash)\n"
       "  --link-scene NAME   start in this scene as a player's link does: a level only when\n"
       "                      the save has it unlocked with an owned gun, after the privacy\n"
       "                      notice, else the splash (the browser's ?scene=)\n"
       "  --data-dir DIR      where progress is saved (default: $GLASSRANGE_DATA_DIR, else\n"
       "                      $XDG_DATA_HOME/glassrange, else ~/.local/share/glassrange)\n"
       "  --windowed WxH      window size (default 1280x720)\n"
       "  --fullscreen        start full screen (F11 toggles)\n"
       "  --headless          no window, no sound; fixed frame step; stops by itself when a\n"
       "                      level is won or lost, or, started at the splash, when the main\n"
       "                      menu is at rest after the last replayed event, unless --frames\n"
       "                      or --seconds is given\n"
       "  --dt SECONDS        headless frame step (default 1/60)\n"
       "  --frames N          run N frames, then exit\n"
       "  --seconds S         run S seconds of frames, then exit\n"
       "  --seed N            fix every random draw\n"
       "  --screenshot FILE   save a PNG of the frame at --at SECONDS, then exit\n"
       "  --at SECONDS        when to take the screenshot (default 0: the first frame)\n"
       "  --autoplay          a bot plays the level and prints one line per event\n"
       "  --autoplay-all      the bot plays every level in order, through NEXT and the menus\n"
       "                      (ads and offers handled as a player would), a line per level;\n"
       "                      the run ends when the last level is won\n"
       "  --record FILE       write every input event with its time to FILE\n"
       "  --replay FILE       play such a file back\n"
       "  --watch LEVEL       watch the level's kept best run (as WATCH does; nothing is saved)\n"
       "  --dump-state        print the level state, the menu state and the saved keys as\n"
       "                      JSON at exit\n"
       "  --dev               developer keys: P adds 1000000 coins, Q erases progress, R reloads\n"
       "  --profile           time every phase of every frame and every component's hooks;\n"
       "                      print the medians, 99th percentiles and the slowest components at exit\n"
       "  --help              this text\n\n";
  // Printed in the order received, which has to be the build order for the heading to hold.
  o << "Scenes (by build index):";
  for (const std::string& s : scenes) o << ' ' << s;
  o << "\n\n" << gr::gamepadHelp() << "\n" << gr::Settings::helpText();
  return o.str();
}
