// The engine: owns the running scene and drives every frame.
//
// One frame (Engine::frame), in this order:
//   1. events        the frame's input arrives from its sources: the window's events, a replayed
//                    file, the autoplay bot (FrameHooks::events; the clocks still read the time
//                    at which the frame starts)
//   2. clocks        game, scene and real clocks advance; deltaTime = dt * timeScale
//   3. input         the pointer and key events of this frame are applied (Input)
//   4. start         Start of every component enabled since the last frame and not yet started
//   5. fixed steps   for each whole 0.02 s of game time: FixedUpdate, then a physics step with
//                    its trigger and collision notifications
//   6. UI events     pointer down / up / drag / click go to the UI object under the pointer
//   7. update        Update of every enabled component on an active object, creation order
//   8. delayed calls calls by name that are due on the game clock, in due order
//   9. routines      timed routines whose wait is over
//  10. late update   LateUpdate, creation order
//  11. end of frame  objects destroyed during the frame go (OnDisable, OnDestroy); a scene load
//                    asked for during the frame replaces the scene
//  12. present       the renderer draws what the frame left (FrameHooks::present)
//  13. audio         the audio device advances by the frame's real time (FrameHooks::audio)
// Headless runs leave the hooks of 1, 12 and 13 empty or headless. Every caller (the window,
// the headless runner, benchmarks and tests) advances the game only through frame(), or run()
// which loops over it. Each phase is timed (FrameProfiler) for --profile.
// Components created during a phase are not called by that phase; a component disabled during
// a phase is skipped by the rest of it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"
#include "engine/Scene.h"

namespace gr {

class Component;
struct TypeInfo;

struct EngineConfig {
  std::string assetDir;  // empty: the built-in assets folder (or $GLASSRANGE_ASSETS)
  uint64_t seed = 0;     // 0: a seed from the clock
  bool headless = true;
};

// Hooks the real backends plug into (window, renderer, audio, physics); all optional.
struct FrameHooks {
  std::function<void()> events;                      // 1: the window's events, replay, bot
  std::function<void(float step)> physicsStep;       // 5: after the FixedUpdates of a step
  std::function<void()> present;                     // 12: draw and swap
  std::function<void()> audio;                       // 13: advance the audio device
  std::function<void(Scene&)> sceneLoaded;           // after a scene is live
  std::function<void(Scene&)> sceneUnloading;        // before a scene goes
  // Before a scene is built (the old one is gone, nothing of the new one exists yet): a replay
  // seeds the random source here, so the new scene's draws repeat.
  std::function<void(const std::string& name)> sceneBuilding;
  // 12: true while a replay skips ahead: the frame is not drawn, and the browser's page runs
  // further frames before it draws again.
  std::function<bool()> hurry;
};

// The phases of a frame, in the order they run (the list above).
enum class FramePhase {
  Events, Clocks, Input, Start, FixedSteps, UiEvents, Update, DelayedCalls, Routines, LateUpdate,
  EndOfFrame, Present, Audio,
  Count
};
const char* framePhaseName(FramePhase p);

// The per-frame hooks of components, each visited by its own pass over the scene.
enum class UpdatePass { Update, LateUpdate, FixedUpdate };

class Engine {
 public:
  static Engine& get();
  // Fresh engine state (tests): no scene, clocks at zero, nothing scheduled.
  static void reset(const EngineConfig& config = {});

  void init(const EngineConfig& config);
  // Ends the run: the scene unloads (disable and destroy hooks) and every delayed call and
  // routine goes, so nothing of the game is left alive at exit.
  void shutdown();
  const EngineConfig& config() const { return config_; }
  FrameHooks& hooks() { return hooks_; }

  // Runs one frame that lasted `dt` real seconds.
  void frame(float dt);
  // The game loop: frames of `nextStep()` seconds each until the game asks to quit or
  // `stopAfter(framesRun)` says so after a frame. Returns the number of frames run.
  int64_t run(const std::function<float()>& nextStep, const std::function<bool(int64_t)>& stopAfter);
#ifdef __EMSCRIPTEN__
  // The browser's form of run(): the page calls one frame each time it draws
  // (emscripten_set_main_loop, no blocking loop), so this returns at once. After the last frame
  // (the game asked to quit or `stopAfter` said so) the page stops calling and `finished` gets
  // the number of frames run.
  void runInBrowser(std::function<float()> nextStep, std::function<bool(int64_t)> stopAfter,
                    std::function<void(int64_t)> finished);
#endif
  void runFrames(int count, float dt);
  // Runs frames until `done` is true or `maxFrames` ran; true if `done` became true.
  bool runUntil(const std::function<bool()>& done, int maxFrames, float dt);

  // Scenes. loadSceneNow replaces the scene at once (start-up and tests); the others take
  // effect at the end of the frame (immediate) or over the next frames (asynchronous).
  // Unknown names are an error in the log and leave the current scene running.
  bool loadSceneNow(const std::string& name);
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  Scene* scene() const { return scene_.get(); }
  // Builds a scene from a file path (not in the scene list; tests and tools). The file's
  // scene replaces the current one at once.
  bool loadSceneFile(const std::string& path, const std::string& name);
  // Builds a scene from JSON text (tests).
  bool loadSceneJson(const std::string& json, const std::string& name);

  // The scene list (assets/scenes.json): names by build index.
  const std::vector<std::string>& sceneList() const { return sceneList_; }
  // Replaces the build's scene list until the next reset (tests of what a smaller build offers).
  void setSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }
  int buildIndexOf(const std::string& name) const;
  std::string assetPath(const std::string& relative) const;

  // Delayed calls by name (used through Component::Invoke and friends).
  void invoke(Component* c, const std::string& method, float delay, float repeat);
  void cancelInvoke(Component* c, const std::string* method);
  bool isInvoking(const Component* c, const std::string* method) const;
  size_t pendingInvokes() const { return invokes_.size(); }

  // Timed routines.
  RoutineHandle startRoutine(Component* owner, Routine r);
  void stopRoutine(RoutineHandle h);
  void stopRoutines(const Component* owner);
  size_t runningRoutines() const { return routines_.size(); }

  // The game's random source, seeded once (--seed).
  std::mt19937& rng() { return rng_; }
  void seed(uint64_t s);
  // Game time gathered towards the next fixed step (a replayed level starts its physics on the
  // same beat as the recorded one).
  double fixedPhase() const { return fixedAccumulator_; }
  void setFixedPhase(double p) { fixedAccumulator_ = p; }

  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

 private:
  struct InvokeEntry {
    Ref<Component> owner;
    const Component* ownerPtr;
    std::string method;
    double due;
    float repeat;  // < 0: once
    uint64_t order;
  };
  struct RoutineEntry {
    Ref<Component> owner;
    Routine::Handle handle;
    RoutineHandle id;
    bool stopAfterResume = false;  // stopped from inside its own run: destroyed once it yields
  };
  void killRoutine(RoutineEntry& r);
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    int framesLeft;
  };

  void runStarts();
  void runFixedSteps();
  void runUpdates(UpdatePass pass);
  void joinPasses(Component* c);
  void runInvokes();
  void runRoutines();
  void endOfFrame();
  bool buildScene(const std::string& name, const std::string& file, const std::string* jsonText);
  bool resolveScene(const std::string& name, std::string& file) const;

  EngineConfig config_;
  FrameHooks hooks_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::string> sceneList_;
  std::vector<InvokeEntry> invokes_;
  uint64_t invokeOrder_ = 0;
  std::vector<RoutineEntry> routines_;
  RoutineHandle nextRoutine_ = 1;
  Routine::Handle running_;  // the routine being resumed right now
  std::optional<PendingLoad> pendingLoad_;
  double fixedAccumulator_ = 0;
  std::mt19937 rng_;
  bool quit_ = false;
  // Kinds known to lack a per-frame hook, a bit per UpdatePass.
  std::unordered_map<const TypeInfo*, uint8_t> hooklessKinds_;
};

// The game's view of scene loading.
struct SceneManager {
  static bool LoadScene(const std::string& name) { return Engine::get().loadScene(name); }
  static bool LoadScene(int buildIndex) { return Engine::get().loadScene(buildIndex); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) { return Engine::get().loadSceneAsync(name); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) { return Engine::get().loadSceneAsync(buildIndex); }
  static Scene* GetActiveScene() { return Engine::get().scene(); }
};

// Shorthands on the active scene.
void Destroy(Object* o);
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);

// Uniform random draws from the game's source: an integer in [low, high) (low when the range
// is empty) and a float in [low, high] (both ends included).
struct Random {
  static int Range(int low, int high);
  static float Range(float low, float high);
  static float value() { return Range(0.0f, 1.0f); }
};

}  // namespace gr
