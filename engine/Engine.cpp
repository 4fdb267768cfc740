/*
 * Drives the game frame by frame: frame() moves the clocks, applies input, then runs the hooks,
 * delayed calls and routines of the current scene. Scene requests made along the way only fill
 * pendingLoad_, and endOfFrame() has buildScene() swap the scene once the passes are over;
 * loadSceneNow() and the file and JSON loaders call buildScene() directly. Game code may schedule
 * calls, start routines or change scenes while these lists are being walked, so the walks take
 * entries out first or fix their count, and removal waits until a walk has ended.
 */
#include "engine/Engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "engine/BindContext.h"
#include "engine/Component.h"
#include "engine/FrameProfiler.h"
#include "engine/Hooks.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"

namespace gr {

Engine& Engine::get() {
  static Engine e;
  return e;
}

// The scene unloads before the routines and delayed calls are cleared, so whatever its closing
// hooks still schedule goes too. FrameHooks are emptied, so backends must install theirs again.
// The id counters run on, which keeps an old routine handle from matching a new routine.
void Engine::reset(const EngineConfig& config) {
  Engine& e = get();
  if (e.scene_) {
    e.scene_->unloadAll();
    e.scene_.reset();
  }
  for (auto& r : e.routines_)
    if (r.handle) r.handle.destroy();
  e.routines_.clear();
  e.invokes_.clear();
  e.pendingLoad_.reset();
  e.fixedAccumulator_ = 0;
  e.quit_ = false;
  e.hooks_ = {};
  Time::reset();
  Input::reset();
  SceneLoader::clearCache();
  e.init(config);
}

// Calls sceneUnloading while the scene is still whole, then clears in the same order as reset().
// Call it from outside a routine, as it destroys the coroutine frames outright.
void Engine::shutdown() {
  if (scene_) {
    if (hooks_.sceneUnloading) hooks_.sceneUnloading(*scene_);
    scene_->unloadAll();
    scene_.reset();
  }
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  pendingLoad_.reset();
}

void Engine::init(const EngineConfig& config) {
  config_ = config;
  // An explicit folder wins, then a non-empty GLASSRANGE_ASSETS, then the path compiled in.
  if (config_.assetDir.empty()) {
    const char* env = std::getenv("GLASSRANGE_ASSETS");
    config_.assetDir = (env && *env) ? env : GLASSRANGE_ASSET_DIR;
  }
  seed(config_.seed ? config_.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  sceneList_.clear();
  std::string err;
  const nlohmann::json* list = SceneLoader::loadFile(assetPath("scenes.json"), err);
  // A missing list is only a warning: the engine runs on with no names, and scenes can still be
  // built through loadSceneFile() and loadSceneJson().
  if (!list) {
    Log::warning("Scene list: " + err);
    return;
  }
  if (!list->contains("scenes") || !(*list)["scenes"].is_array()) {
    Log::error("Scene list '" + assetPath("scenes.json") + "': expected {\"scenes\": [names...]}");
    return;
  }
  // A bad entry is skipped and takes no build index: ["a", 5, "b"] gives "b" index 1.
  for (const auto& n : (*list)["scenes"]) {
    if (n.is_string())
      sceneList_.push_back(n.get<std::string>());
    else
      Log::error("Scene list '" + assetPath("scenes.json") + "': entry " + std::to_string(sceneList_.size()) + " is not a name");
  }
}

// Folds the upper half into the lower, because the generator uses only 32 bits of its seed.
// 0x100000000 and 0x200000000 would both be cut to 0; folded, they seed with 1 and 2. Seeds below
// 2^32 are unchanged.
void Engine::seed(uint64_t s) { rng_.seed(static_cast<std::mt19937::result_type>(s ^ (s >> 32))); }

std::string Engine::assetPath(const std::string& relative) const { return config_.assetDir + "/" + relative; }

// Gives -1 for an unknown name and the first position when a name is listed twice.
int Engine::buildIndexOf(const std::string& name) const {
  auto it = std::find(sceneList_.begin(), sceneList_.end(), name);
  return it == sceneList_.end() ? -1 : static_cast<int>(it - sceneList_.begin());
}

// ---------------------------------------------------------------------------------------------
// The frame. The order here is the contract written in Engine.h; each phase is closed by a
// mark of the profiler.
void Engine::frame(float dt) {
  FrameProfiler& prof = FrameProfiler::get();
  prof.beginFrame();
  // 1. events: the window, a replayed file and the bot queue this frame's input
  if (hooks_.events) hooks_.events();
  prof.mark(FramePhase::Events);
  // 2. clocks
  Time::unscaledDeltaTime = dt;
  // Only game time is scaled: dt 0.02 at timeScale 0.5 gives a deltaTime of 0.01, while
  // realtimeSinceStartup gains the full 0.02. At timeScale 0 game time stands still but frames are
  // still counted.
  Time::deltaTime = dt * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::timeSinceLevelLoad += Time::deltaTime;
  Time::realtimeSinceStartup += dt;
  ++Time::frameCount;
  prof.mark(FramePhase::Clocks);
  // 3. input
  Input::beginFrame();
  prof.mark(FramePhase::Input);
  // Without a scene these phases are skipped, yet endOfFrame() below still runs, so a pending load
  // can bring in the first scene.
  if (scene_) {
    // 4. start
    runStarts();
    prof.mark(FramePhase::Start);
    // 5. fixed steps, each with its physics step
    runFixedSteps();
    prof.mark(FramePhase::FixedSteps);
    // 6. UI events
    Input::dispatchUiEvents();
    prof.mark(FramePhase::UiEvents);
    // 7. update
    runUpdates(UpdatePass::Update);
    prof.mark(FramePhase::Update);
    // 8. delayed calls
    runInvokes();
    prof.mark(FramePhase::DelayedCalls);
    // 9. routines
    runRoutines();
    prof.mark(FramePhase::Routines);
    // 10. late update
    runUpdates(UpdatePass::LateUpdate);
    prof.mark(FramePhase::LateUpdate);
  }
  // 11. end of frame: the destroyed go, a scene load takes effect
  endOfFrame();
  prof.mark(FramePhase::EndOfFrame);
  // 12. present: draw what the frame left
  if (hooks_.present && !(hooks_.hurry && hooks_.hurry())) hooks_.present();
  prof.mark(FramePhase::Present);
  // 13. audio
  if (hooks_.audio) hooks_.audio();
  prof.mark(FramePhase::Audio);
}

// Quit is tested before a frame and stopAfter after it, so a quit already requested runs no frame
// and returns 0, while a stopAfter that is true at once still lets one frame run.
int64_t Engine::run(const std::function<float()>& nextStep, const std::function<bool(int64_t)>& stopAfter) {
  int64_t n = 0;
  while (!quit_) {
    frame(nextStep());
    ++n;
    if (stopAfter && stopAfter(n)) break;
  }
  return n;
}

#ifdef __EMSCRIPTEN__
namespace {
// Lives on the heap because runInBrowser() returns before the frames run; browserFrame() frees it
// after the last one.
struct BrowserLoop {
  std::function<float()> nextStep;
  std::function<bool(int64_t)> stopAfter;
  std::function<void(int64_t)> finished;
  int64_t frames = 0;
};

void browserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  Engine& e = Engine::get();
  bool done = e.quitRequested();
  // A replay that skips ahead runs undrawn frames for a few milliseconds of each of the page's.
  const double start = emscripten_get_now();
  while (!done) {
    e.frame(loop->nextStep());
    ++loop->frames;
    done = e.quitRequested() || (loop->stopAfter && loop->stopAfter(loop->frames));
    const auto& hurry = e.hooks().hurry;
    // Normally one frame per callback. While hurrying, frames repeat until 12 ms have passed; the
    // clock is read after a frame, so the last one can overrun that.
    if (!hurry || !hurry() || emscripten_get_now() - start > 12.0) break;
  }
  if (!done) return;
  emscripten_cancel_main_loop();
  // Takes ownership only after the main loop is cancelled, so the page does not call back with a
  // freed pointer. The loop outlives the call to finished and is deleted on return.
  std::unique_ptr<BrowserLoop> gone(loop);
  if (gone->finished) gone->finished(gone->frames);
}
}  // namespace

void Engine::runInBrowser(std::function<float()> nextStep, std::function<bool(int64_t)> stopAfter,
                          std::function<void(int64_t)> finished) {
  auto* loop = new BrowserLoop{std::move(nextStep), std::move(stopAfter), std::move(finished)};
  // 0 frames per second: at the browser's drawing rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(browserFrame, loop, 0, false);
}
#endif

void Engine::runFrames(int count, float dt) {
  for (int i = 0; i < count && !quit_; ++i) frame(dt);
}

// The condition is tested before each frame and once more at the end, so maxFrames 0 still tests
// it and a quit request does not hide a condition already met.
bool Engine::runUntil(const std::function<bool()>& done, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames && !quit_; ++i) {
    if (done()) return true;
    frame(dt);
  }
  return done();
}

const char* framePhaseName(FramePhase p) {
  // There is no default case, so a compiler that checks enum switches can point out a phase added
  // without a name.
  switch (p) {
    case FramePhase::Events: return "events";
    case FramePhase::Clocks: return "clocks";
    case FramePhase::Input: return "input";
    case FramePhase::Start: return "start";
    case FramePhase::FixedSteps: return "fixed steps";
    case FramePhase::UiEvents: return "UI events";
    case FramePhase::Update: return "update";
    case FramePhase::DelayedCalls: return "delayed calls";
    case FramePhase::Routines: return "routines";
    case FramePhase::LateUpdate: return "late update";
    case FramePhase::EndOfFrame: return "end of frame";
    case FramePhase::Present: return "present";
    case FramePhase::Audio: return "audio";
    case FramePhase::Count: break;
  }
  return "?";
}

void Engine::runStarts() {
  std::vector<Component*> starts;
  // Takes the whole list over, so components queued by a Start hook land in the emptied one and
  // wait for the next frame.
  starts.swap(scene_->pendingStarts());
  for (Component* c : starts) {
    // A component skipped here has left the pending list; it gets another chance only by being
    // queued again.
    if (c->destroyRequested() || c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the hook runs, so a second entry for the same component is passed over. Joining
    // the lists now lets it take part in this frame's fixed steps and updates.
    c->started_ = true;
    joinPasses(c);
    callHook(c, "Start", [&] { c->Start(); });
  }
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += Time::deltaTime;
  const float step = Time::fixedDeltaTime;
  // Never spiral: at most a quarter second of steps per frame.
  int budget = std::max(1, static_cast<int>(0.25f / step));
  // Hooks inside a step read deltaTime as the step length; the frame's own value is put back
  // afterwards for the later phases.
  const float savedDelta = Time::deltaTime;
  // The tiny tolerance lets a sum that rounding left just short of a step still count as one. The
  // budget is spent only when a step is due, because && stops at the first false test.
  while (fixedAccumulator_ + 1e-9 >= step && budget-- > 0) {
    fixedAccumulator_ -= step;
    Time::inFixedStep = true;
    Time::deltaTime = step;
    runUpdates(UpdatePass::FixedUpdate);
    if (hooks_.physicsStep) hooks_.physicsStep(step);
    Time::inFixedStep = false;
  }
  // Drops the time left over once the budget is used up. With a step of 0.02 the budget is 12, so
  // a 0.3 s frame runs 0.24 s of steps and forgets the other 0.06: the game slows down instead of
  // falling further behind.
  if (budget <= 0) fixedAccumulator_ = 0;
  Time::deltaTime = savedDelta;
}

namespace {
// Returns the flag's address, because runUpdates() reads it before the hook and again after it, to
// see whether the call has set it.
bool* hookFlag(Component* c, UpdatePass pass) {
  return pass == UpdatePass::Update ? &c->noUpdate_ : pass == UpdatePass::LateUpdate ? &c->noLateUpdate_ : &c->noFixedUpdate_;
}
}  // namespace

void Engine::joinPasses(Component* c) {
  // The loop count and the bit shift rely on UpdatePass having the values 0, 1 and 2; a further
  // pass needs both this count and hookFlag() extended.
  for (int p = 0; p < 3; ++p) {
    const auto bit = static_cast<uint8_t>(1u << p);
    // Kinds already known to lack this hook never enter the list. A component without type
    // information cannot be looked up, so it joins and is judged by its own flag.
    if (c->type()) {
      const auto it = hooklessKinds_.find(c->type());
      if (it != hooklessKinds_.end() && (it->second & bit)) continue;
    }
    std::vector<Component*>& list = scene_->passList(p);
    // Creation order: almost always the end.
    auto at = list.end();
    // A component that starts late is slotted in by order: 5 joining 2, 4, 7 goes before the 7.
    if (!list.empty() && list.back()->order_ > c->order_)
      at = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    list.insert(at, c);
  }
}

void Engine::runUpdates(UpdatePass pass) {
  // Kept to notice a scene swap made by a hook. After one, list and c belong to the old scene, so
  // the loop must return before touching either.
  Scene* scene = scene_.get();
  const int p = static_cast<int>(pass);
  std::vector<Component*>& list = scene->passList(p);
  bool shed = false;
  const size_t n = list.size();  // those that start during the pass wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Tested at each visit, not once up front, because an earlier hook in this pass may have
    // destroyed, disabled or deactivated the component.
    if (c->destroyRequested() || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
    bool* none = hookFlag(c, pass);
    if (*none) continue;
    switch (pass) {
      case UpdatePass::Update: callHook(c, "Update", [&] { c->Update(); }); break;
      case UpdatePass::LateUpdate: callHook(c, "LateUpdate", [&] { c->LateUpdate(); }); break;
      case UpdatePass::FixedUpdate: callHook(c, "FixedUpdate", [&] { c->FixedUpdate(); }); break;
    }
    if (scene_.get() != scene) return;  // the scene went (a load from a hook)
    if (*none) {
      // It has no such hook, nor has any other of its kind: they need not be visited again.
      if (c->type()) hooklessKinds_[c->type()] |= static_cast<uint8_t>(1u << p);
      shed = true;
    }
    // A hook may have shortened the list, and counting on to n would then run past its end.
    if (list.size() < n) break;
  }
  // Erasing waits until the walk is over, as doing it midway would shift the entries and skip
  // some. It takes out others of the hookless kinds as well, including those not visited in this
  // pass.
  if (shed)
    list.erase(std::remove_if(list.begin(), list.end(), [&](Component* c) {
                 if (*hookFlag(c, pass)) return true;
                 if (!c->type()) return false;
                 const auto it = hooklessKinds_.find(c->type());
                 return it != hooklessKinds_.end() && (it->second & (1u << p));
               }),
               list.end());
}

// ---------------------------------------------------------------------------------------------
// Delayed calls.
void Engine::invoke(Component* c, const std::string& method, float delay, float repeat) {
  if (!c) return;
  // The name is checked now, so a misspelt method is reported where it is scheduled and not later
  // when it falls due.
  if (!c->type() || !c->type()->method(method)) {
    Log::error("Trying to Invoke method: " + c->typeName() + "." + method + " couldn't be called.");
    return;
  }
  // A negative delay counts as 0. Due times are on the game clock, so a delay of 2 at timeScale
  // 0.5 lasts 4 real seconds. With delay 0, a call made from Update runs later in the same frame,
  // one from LateUpdate in the next.
  invokes_.push_back({Ref<Component>(c), c, method, Time::time + std::max(0.0f, delay), repeat, invokeOrder_++});
}

// A null method matches all the component's waiting calls. Calls that runInvokes() has already
// taken out for this frame are no longer in the list and so are not reached.
void Engine::cancelInvoke(Component* c, const std::string* method) {
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [&](const InvokeEntry& e) { return e.ownerPtr == c && (!method || e.method == *method); }),
                 invokes_.end());
}

bool Engine::isInvoking(const Component* c, const std::string* method) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const InvokeEntry& e) { return e.ownerPtr == c && (!method || e.method == *method); });
}

void Engine::runInvokes() {
  // Due calls of this moment, earliest first; calls scheduled by them wait for the next frame.
  std::vector<InvokeEntry> due;
  // Due calls are moved out before the first one runs, because the methods may add to or erase
  // from invokes_ and so upset a walk over it.
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->due <= Time::time + 1e-9) {
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  // Order is by due time, then by scheduling: a call due at 1.0 precedes one due at 1.2 even if it
  // was scheduled later.
  std::stable_sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (InvokeEntry& e : due) {
    Component* c = e.owner.get();
    if (!c || c->destroyRequested()) continue;
    // The next time counts from the due time, not from now, so late frames add no drift: due at
    // 1.0 with repeat 0.5 and run at 1.1, it is next due at 1.5. Repeat 0 still repeats, moved on
    // by the 0.0001 minimum.
    if (e.repeat >= 0) {
      // A repeating call is rescheduled before it runs, so it can cancel itself.
      invokes_.push_back({e.owner, e.ownerPtr, e.method, e.due + std::max(e.repeat, 0.0001f), e.repeat, invokeOrder_++});
    }
    c->callMethod(e.method);
  }
}

// ---------------------------------------------------------------------------------------------
// Timed routines.
RoutineHandle Engine::startRoutine(Component* owner, Routine r) {
  // The engine owns the coroutine from here on and must destroy it. 0 means nothing was started;
  // real ids begin at 1.
  Routine::Handle h = r.release();
  if (!h) return 0;
  const RoutineHandle id = nextRoutine_++;
  // Listed before the first resume, so a stopRoutines() call made inside it already finds it.
  routines_.push_back({Ref<Component>(owner), h, id});
  // Runs at once up to its first wait.
  Routine::Handle outer = running_;
  // Routines can start others from inside their own run, so the outer one is remembered and
  // restored.
  running_ = h;
  h.resume();
  running_ = outer;
  // Looked up again by id, because the resumed code may have added routines and moved the vector's
  // storage. The entry is only emptied, since a runRoutines() walk may be going on further up the
  // stack.
  for (auto& r : routines_)
    if (r.id == id && r.handle == h && (h.done() || r.stopAfterResume)) {
      h.destroy();
      r.handle = {};
    }
  return id;
}

// A coroutine may be destroyed only while suspended, so the running one is just marked, and
// startRoutine() or runRoutines() destroys it once resume() returns. Emptying the entry instead of
// erasing it keeps the indexes of a walk in progress valid.
void Engine::killRoutine(RoutineEntry& r) {
  if (!r.handle) return;
  if (r.handle == running_) {
    r.stopAfterResume = true;  // its frame is on the stack: it goes when it yields
    return;
  }
  r.handle.destroy();
  r.handle = {};
}

void Engine::stopRoutine(RoutineHandle id) {
  for (auto& r : routines_)
    if (r.id == id) killRoutine(r);
}

void Engine::stopRoutines(const Component* owner) {
  for (auto& r : routines_)
    if (r.handle && (r.owner.get() == owner || (!r.owner && owner == nullptr))) killRoutine(r);
}

void Engine::runRoutines() {
  // Routines started during this walk are appended beyond n and have already run up to their first
  // wait.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle) continue;
    Component* c = r.owner.get();
    // An inactive object ends its routines for good; they do not pick up again when it is
    // reactivated. One without an owner ends here too, so it gets no further than its first wait.
    if (!c || c->destroyRequested() || !c->gameObject()->activeInHierarchy()) {
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    auto& p = r.handle.promise();
    // Two gates hold a routine back: a frame number it must reach and an optional condition. Both
    // must pass before it is resumed.
    if (Time::frameCount < p.earliestFrame) continue;
    if (p.ready && !p.ready()) continue;
    // Cleared before resuming, so a next wait that sets no condition is not held back by the old
    // one.
    p.ready = nullptr;
    Routine::Handle h = r.handle;
    Routine::Handle outer = running_;
    running_ = h;
    h.resume();  // may start other routines (appended) or stop this one
    running_ = outer;
    // Fetched again by index: resume() may have grown routines_, which leaves the reference r
    // dangling.
    RoutineEntry& after = routines_[i];
    if (after.handle == h && (h.done() || after.stopAfterResume)) {
      h.destroy();
      after.handle = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
}

// ---------------------------------------------------------------------------------------------
// Scenes.
bool Engine::resolveScene(const std::string& name, std::string& file) const {
  if (buildIndexOf(name) < 0) {
    Log::error("Scene '" + name + "' couldn't be loaded because it is not in the scene list (" + assetPath("scenes.json") + ")");
    return false;
  }
  file = assetPath("scenes/" + name + ".json");
  return true;
}

void Engine::endOfFrame() {
  if (scene_) scene_->flushDestroyed();
  if (!pendingLoad_) return;
  PendingLoad& p = *pendingLoad_;
  // An asynchronous load starts with 1 here: the end of its first frame only reports 0.9, and the
  // next one builds. With allowSceneActivation false it stays pending at 0.9 and is asked again
  // each frame.
  if (p.framesLeft > 0) {
    --p.framesLeft;
    if (p.op) p.op->progress = 0.9f;
    return;
  }
  if (p.op && !p.op->allowSceneActivation) return;
  // Moved out and cleared before building, so a load requested by the new scene's own hooks is
  // kept and handled at a later frame's end.
  PendingLoad load = std::move(*pendingLoad_);
  pendingLoad_.reset();
  std::string file;
  if (resolveScene(load.name, file)) buildScene(load.name, file, nullptr);
  // Marked done whether or not the build succeeded, so isDone says that the attempt is over, not
  // that the scene changed.
  if (load.op) {
    load.op->progress = 1.0f;
    load.op->isDone = true;
  }
}

bool Engine::buildScene(const std::string& name, const std::string& file, const std::string* jsonText) {
  // Parse first: a file that cannot be read leaves the running scene as it is.
  nlohmann::json parsed;
  const nlohmann::json* data = nullptr;
  std::string err;
  // data points at parsed or at a document held by SceneLoader, so parsed must live until the
  // build ends. For JSON text, file is just a label for messages.
  if (jsonText) {
    if (SceneLoader::parse(*jsonText, file, parsed, err)) data = &parsed;
  } else {
    data = SceneLoader::loadFile(file, err);
  }
  if (!data || !data->is_object() || !data->contains("objects") || !(*data)["objects"].is_array()) {
    Log::error("Scene '" + name + "' couldn't be loaded: " +
               (err.empty() ? "file '" + file + "' needs {\"objects\": [...]}" : err));
    return false;
  }
  // So is one that would build beyond the loader's limits (template cycles, too many objects).
  if (!SceneLoader::checkScene((*data)["objects"], file, err)) {
    Log::error("Scene '" + name + "' couldn't be loaded: " + err);
    return false;
  }
  // From here on there is no way back: the checks that can refuse the new scene must stay above
  // this line.
  if (scene_) {
    if (hooks_.sceneUnloading) hooks_.sceneUnloading(*scene_);
    scene_->unloadAll();
    scene_.reset();
  }
  // Calls and routines whose owner went with the old scene are dropped before anything of the new
  // one is built.
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return !e.owner; }), invokes_.end());
  for (auto& r : routines_)
    if (r.handle && !r.owner) r.handle.destroy(), r.handle = {};
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }), routines_.end());

  if (hooks_.sceneBuilding) hooks_.sceneBuilding(name);
  // The build index is -1 for a scene whose name is not in the list, as can happen with
  // loadSceneFile() and loadSceneJson().
  scene_ = std::make_unique<Scene>(name, buildIndexOf(name));
  scene_->file = file;
  // Reset before the objects are built, so the first hooks of the new scene read 0.
  Time::timeSinceLevelLoad = 0;
  BindContext ctx;
  ctx.file = file;
  std::vector<GameObject*> built;
  for (const auto& j : (*data)["objects"])
    if (GameObject* g = SceneLoader::buildObject(*scene_, j, nullptr, ctx, "")) built.push_back(g);
  ctx.resolveDeferred();
  // The whole scene exists (and can be found) before any hook runs; then the creation and
  // enable hooks of all of it, before any start.
  for (GameObject* g : built) scene_->markLive(g);
  for (GameObject* g : built) scene_->activateLive(g);
  if (hooks_.sceneLoaded) hooks_.sceneLoaded(*scene_);
  return true;
}

bool Engine::loadSceneNow(const std::string& name) {
  std::string file;
  if (!resolveScene(name, file)) return false;
  return buildScene(name, file, nullptr);
}

bool Engine::loadSceneFile(const std::string& path, const std::string& name) { return buildScene(name, path, nullptr); }
bool Engine::loadSceneJson(const std::string& json, const std::string& name) { return buildScene(name, "<" + name + ">", &json); }

bool Engine::loadScene(const std::string& name) {
  std::string file;
  // Only rejects an unknown name at once; the file path is dropped, and endOfFrame() resolves the
  // name again when the load takes effect.
  if (!resolveScene(name, file)) return false;
  // A newer request replaces one still waiting.
  pendingLoad_ = PendingLoad{name, nullptr, 0};
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
    Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the scene list has " +
               std::to_string(sceneList_.size()) + " scenes");
    return false;
  }
  return loadScene(sceneList_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
  std::string file;
  // Callers must test for null, which means an unknown name.
  if (!resolveScene(name, file)) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  pendingLoad_ = PendingLoad{name, op, 1};
  return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
    Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the scene list has " +
               std::to_string(sceneList_.size()) + " scenes");
    return nullptr;
  }
  return loadSceneAsync(sceneList_[static_cast<size_t>(buildIndex)]);
}

// ---------------------------------------------------------------------------------------------
void Destroy(Object* o) {
  if (Scene* s = Engine::get().scene()) s->Destroy(o);
}
// With no scene running, this and the overloads below return null.
GameObject* Instantiate(const TemplateRef& t, Transform* parent) {
  Scene* s = Engine::get().scene();
  return s ? s->Instantiate(t, parent) : nullptr;
}
GameObject* Instantiate(const TemplateRef& t, Vec3 position, Quat rotation, Transform* parent) {
  Scene* s = Engine::get().scene();
  return s ? s->Instantiate(t, position, rotation, parent) : nullptr;
}
GameObject* Instantiate(GameObject* original, Transform* parent) {
  Scene* s = Engine::get().scene();
  return s ? s->Instantiate(original, parent) : nullptr;
}
GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
  Scene* s = Engine::get().scene();
  return s ? s->Instantiate(original, position, rotation, parent) : nullptr;
}

int Random::Range(int low, int high) {
  // An empty range returns without drawing, so the random sequence does not move on. The test also
  // keeps high - 1 from overflowing; Range(0, 3) gives 0, 1 or 2.
  if (high <= low) return low;
  std::uniform_int_distribution<int> d(low, high - 1);
  return d(Engine::get().rng());
}
float Random::Range(float low, float high) {
  if (high <= low) return low;
  // Both ends included: draw on a fine integer grid.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  // 2^24 is chosen because a float holds every integer up to it exactly. Draw 0 gives low and draw
  // 2^24 the upper end; for Range(2, 4), the middle draw 8388608 gives 3.
  return low + (high - low) * (static_cast<float>(d(Engine::get().rng())) / static_cast<float>(1u << 24));
}

}  // namespace gr
