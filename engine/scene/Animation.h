// Animations that drive transforms.
//
// Clips are data: a clip has a length and tracks; a track names a child by path ("" is the
// object itself), a property ("position", "rotation" in Euler degrees, "scale") and keys
// [time, x, y, z], interpolated linearly. Or a clip is made by code: {"procedural":
// "spectator", "clip": "applause"} poses a spectator's limbs.
//
// Animation (the legacy kind): named clips, Play / CrossFade, wrap mode, a settable time.
// Animator: named states with the same clips, triggers move from the default state to the state
// named like the trigger and back when it ends ("Shoot").
#pragma once
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationClip {
  struct Track {
    std::string path;
    std::string property;
    std::vector<std::array<float, 4>> keys;
  };
  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<Track> tracks;
  std::string procedural, proceduralClip;
  static bool fromJson(const std::string& name, const nlohmann::json& j, AnimationClip& out, std::string& err);
};

struct AnimationState {
  std::string name;
  float time = 0;
  float speed = 1;
  float weight = 0;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Once;
  float length = 1;
};

class Animation : public Component {
 public:
  nlohmann::json clips;        // {"idle": {...clip...}, ...}
  std::string clip;            // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Loop;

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
  void applyClip(const AnimationClip& c, float t, float weight);
  std::map<std::string, AnimationClip> clips_;
  std::map<std::string, AnimationState> states_;
  std::map<std::string, std::pair<Vec3, Quat>> rest_;
  float fadeLength_ = 0;
};

class Animator : public Component {
 public:
  nlohmann::json clips;           // like Animation's
  std::string defaultState = "Idle";
  float speed = 1;

  void Awake() override;
  void LateUpdate() override;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void Play(const std::string& state);
  const std::string& currentState() const { return current_; }
  int triggerCount(const std::string& name) const;  // how often it was set (tests, tools)

 private:
  std::map<std::string, AnimationClip> clips_;
  std::map<std::string, std::pair<Vec3, Quat>> rest_;
  std::map<std::string, int> triggerCounts_;
  std::vector<std::string> pending_;
  std::string current_;
  float time_ = 0;
};

}  // namespace gr

GR_ENUM_NAMES(gr::WrapMode, "Once", "Loop", "PingPong", "ClampForever")
