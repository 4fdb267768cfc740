#include "app/RunKeeper.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "core/Ace.h"
#include "core/AceEvents.h"
#include "core/GameSettings.h"
#include "core/NumberedName.h"
#include "core/ReplayWatch.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/TextFile.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "ui/AceButton.h"

namespace {
// The replay's own buttons (assets/templates/ReplayOverlay.json) and where a watch goes after.
constexpr const char* kOverlayTemplate = "ReplayOverlay";
constexpr const char* kSkipButton = "ReplaySkip";
constexpr const char* kExitButton = "ReplayExit";
constexpr const char* kAfterWatch = "MainMenu";

bool isLevel(const std::string& scene) { return levelTitle(scene) != scene; }

// The game's shared state that a level begins from and does not clear itself (the session's
// shots and streak count in the score), by name, as a kept run lists it.
struct LevelField {
  const char* name;
  double (*get)();
  void (*set)(double);
};
#define GR_STATE(n)                                                                                   \
  LevelField {                                                                                        \
    #n, [] { return static_cast<double>(Ace::level.n); },                                              \
        [](double v) { Ace::level.n = static_cast<std::remove_reference_t<decltype(Ace::level.n)>>(v); } \
  }
const LevelField kState[] = {GR_STATE(GameRestart),   GR_STATE(MaxBullets),   GR_STATE(CurrentBullets),
                             GR_STATE(missedShots),   GR_STATE(TargetDestroyed), GR_STATE(TotalTargets),
                             GR_STATE(GameScore),     GR_STATE(ObjectDestroyed), GR_STATE(IsGameOver),
                             GR_STATE(MaxPointForBottleShoot), GR_STATE(MaxGameTime), GR_STATE(gameTime),
                             GR_STATE(FiredShotCount), GR_STATE(KillStreak), GR_STATE(GameWon),
                             GR_STATE(StartTime),     GR_STATE(TimeEnd)};
#undef GR_STATE
const LevelField* stateField(const std::string& name) {
  for (const LevelField& f : kState)
    if (name == f.name) return &f;
  return nullptr;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first listed step of each frame is the step the recorded frame ran with; a kept run
// names its own level, sets only values the game has, carries the random source and a frame.
bool checkKept(const InputScript& s, const std::string& level, std::string& why) {
  if (!s.scene || *s.scene != level) return why = "it names no scene or another level than " + level, false;
  for (const auto& [name, v] : s.state)
    if (!stateField(name)) return why = "it sets \"" + name + "\", which is not a value of the game's state", false;
  if (!s.random) return why = "it has no state of the random source", false;
  if (s.steps.empty()) return why = "it has no frames", false;
  return true;
}
}  // namespace

RunKeeper::RunKeeper() = default;
RunKeeper::~RunKeeper() { uninstall(); }

bool RunKeeper::levelNameOk(const std::string& level) {
  if (level.empty() || level.size() > 64) return false;
  for (char c : level)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::string RunKeeper::fileOf(const std::string& level) { return gr::DataDir::file("runs") + "/" + level + ".txt"; }

void RunKeeper::install() {
  gr::FrameHooks& h = gr::Engine::get().hooks();
  chainedBuilding_ = h.sceneBuilding;
  h.sceneBuilding = [this](const std::string& name) {
    if (chainedBuilding_) chainedBuilding_(name);
    sceneBuilding(name);
  };
  h.hurry = [this] { return hurry(); };
  chainedLoaded_ = h.sceneLoaded;
  h.sceneLoaded = [this](gr::Scene& s) {
    if (chainedLoaded_) chainedLoaded_(s);
    // The replay's tag and buttons, over the level.
    if (overlayDue_ && watch_) gr::Instantiate(gr::TemplateRef{kOverlayTemplate});
    overlayDue_ = false;
  };
  ReplayWatch::hasKeptRun = [this](const std::string& level) { return hasKeptRun(level); };
  ReplayWatch::keepRun = [this](const std::string& level) { keep(level); };
  ReplayWatch::watch = [this](const std::string& level) { return watch(level); };
  ReplayWatch::skip = [this] { skip(); };
  ReplayWatch::exit = [this] { exitWatch(); };
  ReplayWatch::forgetAll = [this] { forgetAll(); };
  // A run that asked for a rewarded video cannot be shown again without one.
  AceEvents::showVideo.add(this, 0, [this](const gr::Variant&, const gr::EventArgs*) {
    if (rec_) rec_->spoiled = true;
  });
}

void RunKeeper::uninstall() {
  if (!ReplayWatch::keepRun) return;
  endWatch();
  AceEvents::showVideo.remove(this, 0);
  gr::FrameHooks& h = gr::Engine::get().hooks();
  h.sceneBuilding = chainedBuilding_;
  h.sceneLoaded = chainedLoaded_;
  h.hurry = nullptr;
  ReplayWatch::hasKeptRun = nullptr;
  ReplayWatch::keepRun = nullptr;
  ReplayWatch::watch = nullptr;
  ReplayWatch::skip = nullptr;
  ReplayWatch::exit = nullptr;
  ReplayWatch::forgetAll = nullptr;
  if (rec_) gr::PlayerPrefs::endReadLog();
  rec_.reset();
}

// --- Recording ---------------------------------------------------------------------------------

void RunKeeper::sceneBuilding(const std::string& name) {
  // Whatever was recorded or watched ends with its scene.
  if (rec_) gr::PlayerPrefs::endReadLog();
  rec_.reset();
  endWatch();
  if (pending_ && *pending_->scene == name) return beginWatch();
  pending_.reset();
  if (isLevel(name)) beginRecording(name);
}

void RunKeeper::beginRecording(const std::string& level) {
  gr::Engine& engine = gr::Engine::get();
  // Everything the level begins from that a frame carries over: the random source, the beat of
  // the physics, what is held down, the shared state.
  Recording r;
  std::ostringstream random;
  random << engine.rng();
  r.script.random = random.str();
  r.script.phase = engine.fixedPhase();
  r.script.held = gr::Input::held();
  r.script.presses = gr::EventSystem::pressedPointers();
  r.script.hasHeld = true;
  r.script.scene = level;
  r.script.dt = 1.0f / 60.0f;
  r.script.screen = std::make_pair(gr::Screen::width, gr::Screen::height);
  for (const LevelField& f : kState) r.script.state.emplace_back(f.name, f.get());
  r.start = gr::Time::realtimeSinceStartup;
  rec_ = std::move(r);
  gr::PlayerPrefs::beginReadLog();
  GameSettings::aimSensitivity();  // noted: the aim the run was played with
}

void RunKeeper::noteStep(float step) {
  if (!rec_ || rec_->closed) return;
  // The results are on screen: the run is over (the frames of its results are not the run's).
  if (Ace::GameWon || rec_->spoiled) {
    rec_->closed = true;
    return;
  }
  rec_->script.steps.push_back(step);
}

void RunKeeper::live(const ScriptEvent& e) {
  if (watch_ && ReplayWatch::playing) {
    // The player watches: only the replay's buttons (and the back key, which exits) take input.
    // (On its release, as the menus read the back key: the menu that opens does not see it.)
    if (e.kind == ScriptEvent::KeyUp && (e.name == "escape" || e.name == "gamepad b")) return exitWatch();
    const bool ours = e.kind == ScriptEvent::Press && (e.name == kSkipButton || e.name == kExitButton);
    if (ours) return applyScriptEvent(e);
    if (e.kind == ScriptEvent::Down) {
      gr::GameObject* target = gr::EventSystem::pressTarget(gr::Input::fromFraction(e.fraction));
      if (target && (target->name == kSkipButton || target->name == kExitButton))
        if (AceButton* b = target->GetComponent<AceButton>()) b->press();
    }
    return;
  }
  if (rec_ && !rec_->closed) {
    ScriptEvent r = e;
    r.time = std::max(0.0, e.time - rec_->start);
    rec_->script.events.push_back(r);
  }
  applyScriptEvent(e);
}

void RunKeeper::keep(const std::string& level) {
  if (ReplayWatch::watching) return;  // a watched run's best is the kept run itself
  if (!rec_ || rec_->script.scene != level || !levelNameOk(level)) return;
  if (rec_->spoiled) {
    gr::Log::info("The best run of " + level + " is not kept: it asked for a rewarded video");
    return;
  }
  if (!rec_->closed) {
    gr::Log::warning("The best run of " + level + " is not kept: it was not over");
    return;
  }
  rec_->script.prefs = gr::PlayerPrefs::endReadLog();
  const std::string text = rec_->script.text();
  rec_.reset();
  if (text.size() > kMaxFileBytes) {
    gr::Log::info("The best run of " + level + " is not kept: its recording (" + std::to_string(text.size()) +
                  " bytes) is larger than " + std::to_string(kMaxFileBytes));
    return;
  }
  const std::string dir = gr::DataDir::file("runs");
  if (!gr::DataDir::ensure(dir)) return;
  const std::string path = fileOf(level), part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      gr::Log::error("Could not keep the best run of " + level + ": cannot write " + part);
      std::remove(part.c_str());
      return;
    }
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    gr::Log::error("Could not keep the best run of " + level + ": cannot replace " + path);
    std::remove(part.c_str());
    return;
  }
  checked_.erase(level);
  gr::Log::info("Kept the best run of " + level + " in " + path);
}

// --- Kept runs ---------------------------------------------------------------------------------

std::optional<InputScript> RunKeeper::keptRun(const std::string& level) {
  if (!levelNameOk(level)) return std::nullopt;
  const std::string path = fileOf(level);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    checked_.erase(level);
    return std::nullopt;
  }
  // A file already found damaged is said once, not at every look.
  const Checked now{static_cast<uintmax_t>(st.st_size), static_cast<int64_t>(st.st_mtime), false};
  const auto seen = checked_.find(level);
  const bool known = seen != checked_.end() && seen->second.size == now.size && seen->second.mtime == now.mtime;
  if (known && !seen->second.ok) return std::nullopt;
  std::string text, why;
  InputScript s;
  bool ok = gr::readTextFile(path, kMaxFileBytes, text, why) && InputScript::parse(text, path, s, why) && checkKept(s, level, why);
  if (!ok && !known) gr::Log::warning("The kept run " + path + " is ignored: " + why);
  checked_[level] = Checked{now.size, now.mtime, ok};
  if (!ok) return std::nullopt;
  return s;
}

bool RunKeeper::hasKeptRun(const std::string& level) {
  const auto seen = checked_.find(level);
  struct stat st {};
  if (seen != checked_.end() && ::stat(fileOf(level).c_str(), &st) == 0 && seen->second.size == static_cast<uintmax_t>(st.st_size) &&
      seen->second.mtime == static_cast<int64_t>(st.st_mtime))
    return seen->second.ok;
  return keptRun(level).has_value();
}

void RunKeeper::forgetAll() {
  if (ReplayWatch::watching) return;  // a watched run's sandbox erases nothing real
  int gone = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(gr::DataDir::file("runs"), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0 || !levelNameOk(name.substr(0, name.size() - 4))) continue;
    if (std::filesystem::remove(entry.path(), ec)) ++gone;
  }
  checked_.clear();
  if (gone) gr::Log::info("Forgot " + std::to_string(gone) + " kept best runs");
}

// --- Watching ----------------------------------------------------------------------------------

bool RunKeeper::watch(const std::string& level) { return prepareWatch(level) && gr::Engine::get().loadScene(level); }

bool RunKeeper::prepareWatch(const std::string& level) {
  std::optional<InputScript> s = keptRun(level);
  if (!s) {
    gr::Log::warning("There is no kept run of " + level + " to watch");
    return false;
  }
  if (s->screen && (s->screen->first != gr::Screen::width || s->screen->second != gr::Screen::height))
    gr::Log::info("The kept run of " + level + " was played on a " + std::to_string(s->screen->first) + "x" +
                  std::to_string(s->screen->second) + " screen; on this one it may not end the same");
  pending_ = std::move(s);
  return true;
}

void RunKeeper::beginWatch() {
  Watch w;
  w.script = std::move(*pending_);
  pending_.reset();
  gr::Engine& engine = gr::Engine::get();
  std::istringstream random(*w.script.random);
  random >> engine.rng();
  engine.setFixedPhase(w.script.phase.value_or(0));
  gr::Input::restoreHeld(w.script.held);
  gr::EventSystem::holdPointers(w.script.presses);
  // The session's own state comes back when the watch ends (its shots count in the next level).
  w.savedState = Ace::level;
  for (const auto& [name, v] : w.script.state) stateField(name)->set(v);
  w.start = gr::Time::realtimeSinceStartup;
  w.replayer = std::make_unique<InputReplayer>(w.script);
  gr::PlayerPrefs::beginSandbox(w.script.prefs);
  if (GameSettings::applyAim) GameSettings::applyAim(GameSettings::aimSensitivity());  // the recorded aim
  watch_ = std::move(w);
  ReplayWatch::watching = true;
  ReplayWatch::playing = true;
  gr::Log::info("Watching the kept run of " + *watch_->script.scene);
  overlayDue_ = true;  // made once the scene is built
}

void RunKeeper::endWatch() {
  if (!watch_) return;
  gr::PlayerPrefs::endSandbox();
  if (GameSettings::applyAim) GameSettings::applyAim(GameSettings::aimSensitivity());
  // (A restart pressed on the watched run's results is the player's: it stays.)
  const gr::TransformRef player = Ace::level.PlayerTrans;
  const bool restart = Ace::GameRestart;
  Ace::level = watch_->savedState;
  Ace::level.PlayerTrans = player;
  Ace::GameRestart = Ace::GameRestart || restart;
  watch_.reset();
  ReplayWatch::watching = ReplayWatch::playing = false;
}

std::optional<float> RunKeeper::watchStep() {
  if (!watch_ || !ReplayWatch::playing) return std::nullopt;
  if (watch_->step < watch_->script.steps.size()) return watch_->script.steps[watch_->step++];
  // The recording is over: its results show, and the player's input counts again.
  ReplayWatch::playing = false;
  watch_->skipping = false;
  return std::nullopt;
}

void RunKeeper::feedWatch(double now) {
  if (watch_ && ReplayWatch::playing) watch_->replayer->feed(now - watch_->start);
}

bool RunKeeper::hurry() {
  if (!watch_ || !watch_->skipping || !ReplayWatch::playing) return false;
  // A frame is drawn now and then, so the skip shows it moves.
  const double t = wallSeconds();
  if (t - watch_->lastShown < 0.25) return true;
  watch_->lastShown = t;
  return false;
}

void RunKeeper::skip() {
  if (!watch_ || !ReplayWatch::playing) return;
  watch_->skipping = true;
  watch_->lastShown = wallSeconds();
}

void RunKeeper::exitWatch() {
  if (!watch_) return;
  gr::Time::timeScale = 1;
  gr::Engine::get().loadScene(kAfterWatch);
}
