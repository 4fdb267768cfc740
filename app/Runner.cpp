#include "app/Runner.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/LinkScene.h"
#include "app/MenuIdle.h"
#include "app/RunKeeper.h"
#include "core/Ace.h"
#include "core/AceEvents.h"
#include "core/GameSettings.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/FrameProfiler.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/UrlOpener.h"
#include "engine/ads/AdService.h"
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
  std::string lockError;
  const gr::DataDir::Lock folder = gr::DataDir::lock(lockError);
  if (folder == gr::DataDir::Lock::InUse) {
    std::cerr << "glassrange: " << lockError << "\n";
    return 3;
  }
  gr::Log::setFile(gr::DataDir::file("glassrange.log"));
  // A folder that takes no lock file takes no progress either: the store says so in the menus.
  if (folder == gr::DataDir::Lock::Unavailable) gr::Log::warning(lockError);
  // A replay brings its own seed, scene and step unless the command line sets them.
  int sceneFromReplay = 0;
  if (!opt_.replay.empty()) {
    InputScript script;
    std::string err;
    if (!InputScript::load(opt_.replay, script, err)) {
      std::cerr << "glassrange: " << err << "\n";
      return 2;
    }
    if (!opt_.seedSet && script.seed) opt_.seed = *script.seed, opt_.seedSet = true;
    if (opt_.scene.empty() && script.scene) opt_.scene = *script.scene, sceneFromReplay = script.sceneLine;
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
  if (!opt_.watch.empty()) {
    if (gr::Engine::get().buildIndexOf(opt_.watch) < 0 || !RunKeeper::levelNameOk(opt_.watch)) {
      std::cerr << "glassrange: --watch names no level of this build: \"" << opt_.watch << "\"\n";
      return 2;
    }
    opt_.scene = opt_.watch;
  }
  if (opt_.scene.empty()) {
    if (list.empty()) {
      std::cerr << "glassrange: the scene list is empty (" << gr::Engine::get().assetPath("scenes.json") << ")\n";
      return 2;
    }
    opt_.scene = list.front();
  }
  if (gr::Engine::get().buildIndexOf(opt_.scene) < 0) {
    std::cerr << "glassrange: unknown scene \"" << opt_.scene << "\"";
    if (replayer_ && sceneFromReplay) std::cerr << " (named by " << opt_.replay << ":" << sceneFromReplay << ")";
    std::cerr << "; scenes:";
    for (const auto& s : list) std::cerr << ' ' << s;
    std::cerr << "\n";
    return 2;
  }
  gr::PlayerPrefs::openDefault();
  if (!opt_.linkScene.empty()) {
    // A player's link: followed only as far as the save allows (opt_.scene was the first scene).
    const LinkChoice c = chooseLinkScene(opt_.linkScene, list);
    opt_.scene = c.scene;
    if (!c.notice.empty()) {
      gr::Log::info("The link asked for \"" + opt_.linkScene + "\": " + c.notice + "; opening " + c.scene);
      gr::Platform::showNotice(c.notice);
    }
  }
  startedAtSplash_ = gr::Engine::get().buildIndexOf(opt_.scene) == 0;
  GameSettings::apply();  // the saved aim and volumes, before the first scene
  configureDevKeys(opt_.dev);
  if (!opt_.record.empty()) {
    recorder_ = std::make_unique<InputRecorder>();
    if (!recorder_->open(opt_.record, opt_.seed, opt_.scene, opt_.dt)) return 2;  // a bad --record path
  }
  if (opt_.autoplay) bot_ = std::make_unique<Autoplay>([this](const ScriptEvent& e) { inject(e); }, std::cout, opt_.autoplayAll);
  AceEvents::OnGameEnd.add(this, 0, [this](const gr::Variant&, const gr::EventArgs*) {
    lastEndAt_ = gr::Time::realtimeSinceStartup;
    if (firstEndAt_ < 0) firstEndAt_ = lastEndAt_;
  });
  AceEvents::OnGameStart.add(this, 0, [this](const gr::Variant&, const gr::EventArgs*) {
    lastStartAt_ = gr::Time::realtimeSinceStartup;
  });
  gr::FrameProfiler::get().reset();
  gr::FrameProfiler::setComponentsOn(opt_.profile);
  installFrameHooks();
  keeper_ = std::make_unique<RunKeeper>();
  keeper_->install();
  if (!opt_.watch.empty() && !keeper_->prepareWatch(opt_.watch)) {
    std::cerr << "glassrange: there is no kept run of " << opt_.watch << " to watch (see the log: "
              << gr::DataDir::file("glassrange.log") << ")\n";
    keeper_.reset();
    return finish(2);
  }

  int code = 0;
  if (opt_.headless || !windowLoop()) {
    if (!opt_.headless) gr::Log::warning("This build has no window; running headless");
    code = runHeadless();
  } else {
    code = runWindowed();
    if (code == kRunsInBrowser) return code;  // the page's frames go on; finish() ends the run
  }
  return finish(code);
}

int Runner::finish(int code) {
  gr::Engine::get().hooks().events = nullptr;
  gr::Engine::get().hooks().audio = nullptr;
  setFocusHandler(nullptr);
  AceEvents::OnGameEnd.remove(this, 0);
  AceEvents::OnGameStart.remove(this, 0);
  if (opt_.dumpState) printState();
  if (opt_.profile) std::cerr << gr::FrameProfiler::get().report();
  gr::FrameProfiler::setComponentsOn(false);
  if (bot_ && bot_->stuck() && code == 0) code = 1;
  bot_.reset();
  gr::Engine::get().shutdown();
  keeper_.reset();  // after the scene's last hooks, which a watched run's sandbox still takes
  gr::PlayerPrefs::close();
  return code;
}

int Runner::runHeadless() {
  gr::UrlOpener::setHeadless(true);
  gr::AudioDevice::useHeadless();
  if (!gr::Engine::get().loadSceneNow(opt_.scene)) return 1;
  gr::Engine::get().run([this] { return stepFor(opt_.dt); },
                        [this](int64_t n) { return shouldStop(gr::Time::realtimeSinceStartup, n); });
  return 0;
}

float Runner::stepFor(float proposed) {
  float step = proposed;
  if (replayer_)
    if (const auto r = replayer_->nextStep()) step = *r;
  // A watched run's frames are its own (and are what a recording of this session must hold).
  if (keeper_)
    if (const auto w = keeper_->watchStep()) step = *w;
  if (recorder_ && !opt_.headless) recorder_->writeStep(step);
  if (keeper_) keeper_->noteStep(step);
  return step;
}

void Runner::setAppFocus(bool focused) {
  const bool pause = !focused;
  if (pause == autoPaused_) return;
  autoPaused_ = pause;
  // Told first: a level in play pauses on its pause panel (time scale 0), and that is the time
  // scale the return brings back.
  if (pause) gr::AppPause::set(true);
  if (pause) {
    savedScale_ = gr::Time::timeScale;
    gr::Time::timeScale = 0;
  } else {
    gr::Time::timeScale = savedScale_;
  }
  gr::AudioDevice::get().pauseAll(pause);
  if (!pause) gr::AppPause::set(false);
}

bool Runner::skipping() const { return keeper_ && keeper_->skipping(); }

void Runner::installFrameHooks() {
  setFocusHandler([this](bool gained) { setAppFocus(gained); });
  gr::FrameHooks& h = gr::Engine::get().hooks();
  h.events = [this] {
    if (pump_) pump_();
    beforeFrame(gr::Time::realtimeSinceStartup);
  };
  h.audio = [] { gr::AudioListener::advance(); };
}

int Runner::runWindowed() { return windowLoop()(*this); }

void Runner::inject(const ScriptEvent& ev) {
  ScriptEvent e = ev;
  e.time = gr::Time::realtimeSinceStartup;
  if (recorder_) recorder_->write(e);
  if (keeper_)
    keeper_->live(e);
  else
    applyScriptEvent(e);
}

void Runner::beforeFrame(double now) {
  if (replayer_) {
    if (keeper_)
      replayer_->feed(now, [this](const ScriptEvent& e) { keeper_->live(e); });
    else
      replayer_->feed(now);
  }
  if (keeper_) keeper_->feedWatch(now);
  if (bot_) bot_->step(now);
}

bool Runner::shouldStop(double now, int64_t framesRun) {
  if (gr::Engine::get().quitRequested()) return true;
  if (opt_.frames) return framesRun >= *opt_.frames;
  if (opt_.seconds) return now + 1e-9 >= *opt_.seconds;
  if (!opt_.screenshot.empty()) return false;  // the window loop ends after the shot
  // The whole game: a moment after the last level is won (or at once when the bot is stuck).
  if (opt_.autoplayAll && bot_) {
    if (bot_->stuck()) return true;
    if (!bot_->tourDone()) return false;
    if (tourDoneAt_ < 0) tourDoneAt_ = now;
    return now - tourDoneAt_ >= 2.5;
  }
  if (!opt_.headless) return false;
  if (Ace::GameWon && !wonSeen_) {
    lastEndAt_ = now;
    if (firstEndAt_ < 0) firstEndAt_ = now;
  }
  wonSeen_ = Ace::GameWon;
  constexpr double kAfterLevelEnd = 2.5;  // the end panel shows for a moment
  if (!replayer_) {
    // Stop once the level has ended and its panel has been on screen for a moment.
    if (firstEndAt_ >= 0 && now - firstEndAt_ >= kAfterLevelEnd) return true;
    if (startedAtSplash_ && menuIdleAfterReplay(nullptr, now)) return true;
    return now >= kHeadlessLimit;
  }
  // A replay runs at least to its last event (a recorded continue or restart plays out); then
  // it stops a moment after the next end of a level, or a while after the last event when no
  // level is in play and the scene only waits for input.
  if (!replayer_->finished()) return now >= kHeadlessLimit;
  if (startedAtSplash_ && menuIdleAfterReplay(replayer_.get(), now)) return true;
  const double last = replayer_->lastTime();
  if (lastEndAt_ >= last && now - lastEndAt_ >= kAfterLevelEnd) return true;
  const bool levelInPlay = lastStartAt_ >= 0 && lastStartAt_ > lastEndAt_;
  constexpr double kIdleAfterLastEvent = 5.0;
  if (!levelInPlay && lastEndAt_ < last && now - last >= kIdleAfterLastEvent) return true;
  return now >= kHeadlessLimit;
}

void Runner::printState() { std::cout << stateDump().dump(2) << std::endl; }
