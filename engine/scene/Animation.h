// Animations that drive transforms.
//
// Clips are data, in an object of clips by name:
//   {"Shoot": {"length": 0.25, "wrapMode": "Once",
//              "tracks": [{"path": "Slide", "property": "position",
//                          "keys": [[0, 0, 0, 0], [0.1, 0, 0, -0.05], [0.25, 0, 0, 0]]}]}}
// A track names a descendant by path ("" is the object itself; a bare name also finds the first
// descendant of that name), a property ("position", "rotation" in Euler degrees, "scale"; all
// local) and keys [time, x, y, z], interpolated linearly and held before the first and after
// the last. `length` defaults to the last key's time; `wrapMode` ("Once", "Loop", "PingPong",
// "ClampForever") to the component's.
// Or a clip is made by code: {"procedural": "spectator", "clip": "applause"} plays a motion the
// game defined (ProceduralMotion.h): it poses the descendants named like the motion's parts
// (a spectator's "body", "head", "leftUpperArm", ...) and moves the object itself; it lasts one
// loop of that motion.
//
// Animation (the legacy kind): named clips, Play / CrossFade / Stop, a wrap mode, a settable time
// per clip (state("idle")->time). Play of a clip that is already playing does not rewind it; a
// "Once" clip stops at its end and rewinds; Stop puts every animated transform back to its rest
// pose (as it was at Awake). With playAutomatically, `clip` plays from Start unless something
// else was played first. Animations advance in LateUpdate on the game clock.
//
// Animator: the clips are its states; it sits in `defaultState` (a state without a clip is the
// rest pose). SetTrigger("Shoot") switches, at the next LateUpdate, to the state named like the
// trigger, from its start (also when it is already in it); once that state's clip has played
// through, it returns to the default state. A trigger without such a state does nothing.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Math.h"

namespace gr {

struct ProceduralMotion;

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationClip {
  struct Track {
    std::string path;
    std::string property;  // "position", "rotation", "scale"
    std::vector<std::array<float, 4>> keys;
  };
  std::string name;
  float length = 1;
  std::optional<WrapMode> wrapMode;  // none: the component's
  std::vector<Track> tracks;
  std::string procedural, proceduralClip;
  const ProceduralMotion* motion = nullptr;  // the kind `procedural` names, if any
  // Reads one clip; false with `err` naming what is wrong.
  static bool fromJson(const std::string& name, const nlohmann::json& j, AnimationClip& out, std::string& err);
  // Every path the clip moves.
  std::vector<std::string> paths() const;
};

struct AnimationState {
  std::string name;
  float time = 0;  // seconds since the clip started (grows past the length while looping)
  float speed = 1;
  float weight = 0;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Once;
  float length = 1;
  float normalizedTime() const { return length > 0 ? time / length : 0; }
};

// Engine-internal: the transforms a set of clips moves, with their rest poses.
class AnimationBindings {
 public:
  void bind(GameObject* root, const std::map<std::string, AnimationClip>& clips);
  void restore();
  // Poses the targets as the clip is at `t` (already wrapped), mixed over what they hold now by
  // `weight` (1: replaces it).
  void apply(const AnimationClip& c, float t, float weight);

 private:
  struct Target {
    Ref<GameObject> object;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
  };
  Transform* target(const std::string& path, const Target** rest);
  std::map<std::string, Target> targets_;
};

class Animation : public Component {
 public:
  JsonValue clips;   // {"idle": {...clip...}, ...}
  std::string clip;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Loop;  // for clips without their own

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  bool Play(const std::string& name);
  bool Play() { return Play(clip); }
  void CrossFade(const std::string& name, float fadeLength = 0.3f);
  void Stop();
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;
  AnimationState* operator[](const std::string& name);
  AnimationState* state(const std::string& name) { return (*this)[name]; }
  void Sample();  // applies the current states to the transforms now
  const std::map<std::string, AnimationClip>& allClips() const { return clips_; }

 private:
  void startState(AnimationState& s);
  std::map<std::string, AnimationClip> clips_;
  std::map<std::string, AnimationState> states_;
  AnimationBindings bindings_;
  std::string fadeTarget_;
  float fadeLength_ = 0, fadeElapsed_ = 0;
  bool played_ = false;
};

class Animator : public Component {
 public:
  JsonValue clips;  // like Animation's; each clip is a state
  std::string defaultState = "Idle";
  float speed = 1;

  void Awake() override;
  void LateUpdate() override;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void Play(const std::string& state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  int triggerCount(const std::string& name) const;  // how often it was set (tests, tools)

 private:
  std::map<std::string, AnimationClip> clips_;
  AnimationBindings bindings_;
  std::map<std::string, int> triggerCounts_;
  std::vector<std::string> pending_;
  std::string current_;
  float time_ = 0;
};

}  // namespace gr

GR_ENUM_NAMES(gr::WrapMode, "Once", "Loop", "PingPong", "ClampForever")
