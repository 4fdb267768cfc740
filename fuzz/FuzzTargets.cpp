#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneLoader.h"
#include "engine/StaticResets.h"
#include "engine/Time.h"
#include "engine/UrlOpener.h"
#include "engine/audio/AudioDevice.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

constexpr size_t kMaxTemplates = 4;

// The fuzzed data must not wander far: a scene and its templates of at most this much (above the
// largest shipped scene, so that whole level files are fuzzed).
constexpr size_t kMaxInput = 1 << 20;

std::vector<std::string> split(const std::string& text, const std::string& mark) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(mark, from)) != std::string::npos; from = at + mark.size()) parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// An asset folder of the fuzzer's own: the shipped templates, an empty scene, and the fuzzed
// templates F0... written for each input.
const fs::path& assetDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("gr-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "templates");
    std::ofstream(d / "scenes.json") << R"({"scenes": ["Fuzz", "Empty"]})";
    std::ofstream(d / "scenes" / "Empty.json") << R"({"objects": []})";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(GLASSRANGE_ASSET_DIR) / "templates", ec))
      fs::create_symlink(e.path(), d / "templates" / e.path().filename(), ec);
    std::atexit([] {
      std::error_code ec2;
      fs::remove_all(fs::temp_directory_path() / ("gr-fuzz-" + std::to_string(::getpid())), ec2);
    });
    return d;
  }();
  return dir;
}

void startEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  gr::Log::setEcho(false);
  gr::UrlOpener::setHeadless(true);
  gr::AudioDevice::useHeadless();
  gr::PlayerPrefs::openInMemory();
  gr::EngineConfig cfg;
  cfg.assetDir = assetDir().string();
  cfg.seed = 1;
  gr::Engine::reset(cfg);
}

// Between inputs the engine stays up and keeps what no input can change (the shipped templates
// parsed and measured, meshes and sounds made): the last input's scene goes, and the game's
// statics, clocks, input, saved keys and random draws start afresh, so each input runs as it
// would on its own.
void resetBetweenInputs() {
  gr::Engine& e = gr::Engine::get();
  e.shutdown();
  gr::StaticResets::resetAll();
  gr::Time::reset();
  gr::Input::reset();
  gr::PlayerPrefs::DeleteAll();
  e.seed(1);
}

// Writes the fuzzed templates F0... that the input carries (and removes the others), rewriting
// only those that changed; each is forgotten by the loader so that its next use reads it again.
void writeTemplates(const std::vector<std::string>& parts) {
  static std::string written[kMaxTemplates];
  static bool present[kMaxTemplates] = {};
  for (size_t i = 0; i < kMaxTemplates; ++i) {
    const fs::path t = assetDir() / "templates" / ("F" + std::to_string(i) + ".json");
    const bool want = i + 1 < parts.size();
    if (want && (!present[i] || written[i] != parts[i + 1])) {
      std::ofstream(t, std::ios::binary | std::ios::trunc) << parts[i + 1];
      written[i] = parts[i + 1];
    } else if (!want && present[i]) {
      std::error_code ec;
      fs::remove(t, ec);
    }
    present[i] = want;
    // Forgotten every time: what was measured of another template may have copied this one.
    gr::SceneLoader::forgetFile(gr::SceneLoader::templatePath("F" + std::to_string(i)));
  }
}

}  // namespace

int scene(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  startEngine();
  const std::vector<std::string> parts = split(std::string(reinterpret_cast<const char*>(data), size), "\n%%\n");
  writeTemplates(parts);
  gr::Engine& e = gr::Engine::get();
  if (e.loadSceneJson(parts[0], "Fuzz")) e.runFrames(3, 1.0f / 60.0f);
  resetBetweenInputs();
  return 0;
}

int replay(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  InputScript s;
  std::string err;
  if (!InputScript::parse(text, "fuzz", s, err)) {
    if (err.rfind("fuzz:", 0) != 0) std::abort();  // every refusal names the file and line
    return 0;
  }
  // What was accepted is written back as a recorder would and reads the same.
  std::string again;
  if (s.seed) again += "seed " + std::to_string(*s.seed) + "\n";
  for (const ScriptEvent& ev : s.events) again += InputScript::format(ev) + "\n";
  InputScript t;
  if (!InputScript::parse(again, "again", t, err) || t.events.size() != s.events.size() || t.seed != s.seed) std::abort();
  return 0;
}

int commandLine(const uint8_t* data, size_t size) {
  // One argument a line.
  std::vector<std::string> args = split(std::string(reinterpret_cast<const char*>(data), size), "\n");
  if (args.size() > 64) return 0;
  Options o;
  std::string err;
  if (!Options::parse(args, o, err)) {
    if (err.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (!(o.dt >= 1e-4f && o.dt <= 1)) std::abort();  // no step that makes a run endless
  if (o.seconds && !(*o.seconds >= 0 && *o.seconds <= 1e6)) std::abort();
  return 0;
}

}  // namespace fuzz
