#include "app/Runner.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/MenuIdle.h"
#include "core/Ace.h"
#include "core/AceEvents.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/UrlOpener.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "app/StateDump.h"

namespace {
WindowLoopFn& windowLoop() {
  static WindowLoopFn fn;
  return fn;
}
// Headless runs that nobody bounds stop after this much simulated time, so a menu scene
// cannot run forever in a test.
constexpr double kHeadlessLimit = 600.0;
}  // namespace

void setWindowLoop(WindowLoopFn fn) { windowLoop() = std::move(fn); }

Runner::Runner(Options o) : opt_(std::move(o)) {}
Runner::~Runner() = default;

int Runner::run() {
  if (!opt_.dataDir.empty()) gr::DataDir::setOverride(opt_.dataDir);
  gr::Log::setFile(gr::DataDir::file("glassrange.log"));
  // A replay brings its own seed, scene and step unless the command line sets them.
  if (!opt_.replay.empty()) {
    InputScript script;
    std::string err;
    if (!InputScript::load(opt_.replay, script, err)) {
      std::cerr << "glassrange: " << err << "\n";
      return 2;
    }
    if (!opt_.seedSet && script.seed) opt_.seed = *script.seed, opt_.seedSet = true;
    if (opt_.scene.empty() && script.scene) opt_.scene = *script.scene;
    if (script.dt && opt_.headless) opt_.dt = *script.dt;
    replayer_ = std::make_unique<InputReplayer>(std::move(script));
  }
  if (!opt_.seedSet) opt_.seed = static_cast<uint64_t>(std::random_device{}()) | 1u;
  gr::EngineConfig cfg;
  cfg.seed = opt_.seed;
  cfg.headless = opt_.headless;
  gr::Engine::get().init(cfg);
  gr::Screen::width = opt_.width;
  gr::Screen::height = opt_.height;
  const auto& list = gr::Engine::get().sceneList();
  if (opt_.scene.empty()) {
    if (list.empty()) {
      std::cerr << "glassrange: the scene list is empty (" << gr::Engine::get().assetPath("scenes.json") << ")\n";
      return 2;
    }
    opt_.scene = list.front();
  }
  if (gr::Engine::get().buildIndexOf(opt_.scene) < 0) {
    std::cerr << "glassrange: unknown scene \"" << opt_.scene << "\"; scenes:";
    for (const auto& s : list) std::cerr << ' ' << s;
    std::cerr << "\n";
    return 2;
  }
  startedAtSplash_ = gr::Engine::get().buildIndexOf(opt_.scene) == 0;
  gr::PlayerPrefs::openDefault();
  configureDevKeys(opt_.dev);
  if (!opt_.record.empty()) {
    recorder_ = std::make_unique<InputRecorder>();
    if (!recorder_->open(opt_.record, opt_.seed, opt_.scene, opt_.dt)) return 1;
  }
  if (opt_.autoplay) bot_ = std::make_unique<Autoplay>([this](const ScriptEvent& e) { inject(e); }, std::cout);
  AceEvents::OnGameEnd.add(this, 0, [this](const gr::Variant&, const gr::EventArgs*) { lossSeen_ = true; });

  int code = 0;
  if (opt_.headless || !windowLoop()) {
    if (!opt_.headless) gr::Log::warning("This build has no window; running headless");
    code = runHeadless();
  } else {
    code = runWindowed();
  }
  AceEvents::OnGameEnd.remove(this, 0);
  if (opt_.dumpState) printState();
  bot_.reset();
  gr::Engine::get().shutdown();
  gr::PlayerPrefs::close();
  return code;
}

int Runner::runHeadless() {
  gr::UrlOpener::setHeadless(true);
  gr::AudioDevice::useHeadless();
  if (!gr::Engine::get().loadSceneNow(opt_.scene)) return 1;
  int64_t n = 0;
  for (;;) {
    const double now = gr::Time::realtimeSinceStartup;
    beforeFrame(now);
    gr::Engine::get().frame(opt_.dt);
    gr::AudioListener::advance();
    ++n;
    if (shouldStop(gr::Time::realtimeSinceStartup, n)) break;
  }
  return 0;
}

int Runner::runWindowed() { return windowLoop()(*this); }

void Runner::inject(const ScriptEvent& ev) {
  ScriptEvent e = ev;
  e.time = gr::Time::realtimeSinceStartup;
  if (recorder_) recorder_->write(e);
  applyScriptEvent(e);
}

void Runner::beforeFrame(double now) {
  if (replayer_) replayer_->feed(now);
  if (bot_) bot_->step(now);
}

bool Runner::shouldStop(double now, int64_t framesRun) {
  if (gr::Engine::get().quitRequested()) return true;
  if (opt_.frames) return framesRun >= *opt_.frames;
  if (opt_.seconds) return now + 1e-9 >= *opt_.seconds;
  if (!opt_.screenshot.empty()) return false;  // the window loop ends after the shot
  if (!opt_.headless) return false;
  // Headless: stop once the level has ended and its panel has been on screen for a moment.
  if (levelEndedAt_ < 0 && (Ace::GameWon || lossSeen_)) levelEndedAt_ = now;
  if (levelEndedAt_ >= 0 && now - levelEndedAt_ >= 2.5) return true;
  if (startedAtSplash_ && menuIdleAfterReplay(replayer_.get(), now)) return true;
  if (replayer_ && replayer_->finished() && now > replayer_->lastTime() + 30) return true;
  return now >= kHeadlessLimit;
}

void Runner::printState() { std::cout << stateDump().dump(2) << std::endl; }
