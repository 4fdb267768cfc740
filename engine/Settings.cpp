/*
 * Keeps named text settings, each with a default that an environment variable can replace. The
 * fixed table says which names exist; the first get or set fills the value map from it, and reload
 * fills it again, dropping what set changed. One mutex guards the map, and because it is not
 * recursive, each public call lets the loading step release it before locking again.
 */
#include "engine/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/Log.h"

namespace gr {
namespace {

// A new row is enough to add a setting: loading, lookup, variable names and the help text all work
// from this table.
const std::vector<SettingInfo>& table() {
  static const std::vector<SettingInfo> t = {
      {"DeveloperPageUrl", "https://play.google.com/store/apps/developer?id=GlassRangeStudio",
       "the studio's developer page in the app store (more games)"},
      {"SocialPageUrl", "https://www.facebook.com/GlassRangeStudio",
       "the studio's page on a social network (like button)"},
      {"PackageIdentifier", "com.glassrange.game",
       "this game's package identifier, for its own store page"},
      {"PrivacyPolicyUrl", "https://glassrange.example/privacy", "the privacy-policy page"},
      {"VideoChannelUrl", "https://www.youtube.com/@GlassRangeStudio",
       "the studio's video channel (gun selection reward link)"},
      {"FeedUrl", "https://glassrange.example/quorvel/quorvel.xml", "the promotion feed (XML)"},
      {"ProductName", "Glass Range",
       "the application's product name; a testing build whose name contains allLevels marks every level"},
      {"Quality", "auto", "the quality level: 0 plain, 1 with shadows and antialiasing, auto: the frame time steers it (the Graphics setting of the game's settings panel)"},
      {"QualityStep", "auto", "pins one step of the adaptive quality's ladder (0 the best; for tests and benchmarks), auto: the frame time steers it"},
      {"AdAppKey", "grdemo-4f7c2a91e65b3d08", "the advertising service's app key", true},
  };
  return t;
}

struct Values {
  std::mutex mutex;
  std::map<std::string, std::string> byName;
  bool loaded = false;
};
Values& values() {
  static Values v;
  return v;
}

const SettingInfo* find(const std::string& name) {
  for (const SettingInfo& s : table())
    if (s.name == name) return &s;
  return nullptr;
}

// Shortens a secret for logs and help to at most four characters and never more than half: 6
// characters show 3, 20 show 4, and a single one shows just the ellipsis.
std::string shown(const SettingInfo& s, const std::string& value) {
  if (!s.secret) return value;
  if (value.empty()) return "";
  size_t keep = std::min<size_t>(4, value.size() / 2);
  return value.substr(0, keep) + "\u2026";
}

// The caller must hold v.mutex. Logging happens under that lock, so the log code must not call
// back into Settings.
void loadLocked(Values& v) {
  v.byName.clear();
  for (const SettingInfo& s : table()) {
    std::string value = s.defaultValue;
    std::string env = Settings::envName(s.name);
    const char* e = std::getenv(env.c_str());
    // An empty variable counts as unset, so the environment cannot blank out a default.
    if (e && *e) {
      value = e;
      Log::info("Setting " + s.name + " = " + shown(s, value) + " (from " + env + ")");
    }
    v.byName[s.name] = value;
  }
  v.loaded = true;
}

Values& loaded() {
  Values& v = values();
  std::lock_guard<std::mutex> lock(v.mutex);
  if (!v.loaded) loadLocked(v);
  return v;
}

}  // namespace

// The reference points at the stored string, or at a static empty one for an unknown name. Copy
// the value if it must outlast a later set or reload.
const std::string& Settings::get(const std::string& name) {
  static const std::string empty;
  Values& v = loaded();
  std::lock_guard<std::mutex> lock(v.mutex);
  auto it = v.byName.find(name);
  if (it == v.byName.end()) {
    Log::error("Unknown setting \"" + name + "\"");
    return empty;
  }
  return it->second;
}

void Settings::set(const std::string& name, const std::string& value) {
  Values& v = loaded();
  std::lock_guard<std::mutex> lock(v.mutex);
  auto it = v.byName.find(name);
  if (it == v.byName.end()) {
    Log::error("Unknown setting \"" + name + "\"");
    return;
  }
  it->second = value;
}

void Settings::reload() {
  Values& v = values();
  std::lock_guard<std::mutex> lock(v.mutex);
  loadLocked(v);
}

const std::vector<SettingInfo>& Settings::all() { return table(); }

bool Settings::has(const std::string& name) { return find(name) != nullptr; }

// Puts an underscore before a capital that follows a non-capital, so "FeedUrl" becomes
// GLASSRANGE_FEED_URL, while a run of capitals stays together. The unsigned char casts are needed
// because isupper and toupper are undefined for negative values.
std::string Settings::envName(const std::string& name) {
  std::string out = "GLASSRANGE_";
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (i > 0 && std::isupper(c) && !std::isupper(static_cast<unsigned char>(name[i - 1])))
      out += '_';
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

std::string Settings::redacted(const std::string& name) {
  const SettingInfo* s = find(name);
  if (!s) {
    Log::error("Unknown setting \"" + name + "\"");
    return {};
  }
  return shown(*s, get(name));
}

std::string Settings::helpText() {
  std::string out = "Settings (each overridable by its environment variable):\n";
  // Lists defaults, not current values, with secret ones shortened.
  for (const SettingInfo& s : table()) {
    out += "  " + envName(s.name) + "\n      " + s.help + "\n      default: " +
           shown(s, s.defaultValue) + "\n";
  }
  return out;
}

}  // namespace gr
