/*
 * Plays keyframed and procedural clips on the transforms under a game object. Awake parses the
 * component's JSON into clips and binds their paths to objects, storing each one's rest pose;
 * LateUpdate then advances the clocks and poses the objects through AnimationBindings::apply.
 * Animation keeps a state per clip and can blend several by weight, while Animator has one current
 * state and starts each frame from the rest pose. Binding must come before the first pose, because
 * whatever the transforms hold at that moment becomes the rest pose.
 */
#include "engine/scene/Animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/scene/ProceduralMotion.h"

namespace gr {

namespace {

const char* const kProperties[] = {"position", "rotation", "scale"};

std::string where(const Component* c) { return c->typeName() + " on '" + c->gameObject()->name + "'"; }

// Folds a running time into 0..length. With a length of 2, Loop turns 5 into 1 and -0.5 into 1.5,
// and PingPong turns 3 into 1 on its way back. Once and ClampForever hold at the ends. A length of
// 0 returns early, since fmod by zero gives NaN.
float wrapTime(float t, float length, WrapMode mode) {
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      float r = std::fmod(t, length);
      return r < 0 ? r + length : r;
    }
    case WrapMode::PingPong: {
      float r = std::fmod(t, 2 * length);
      if (r < 0) r += 2 * length;
      return r <= length ? r : 2 * length - r;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
      break;
  }
  return std::clamp(t, 0.0f, length);
}

// Finds the first key at or after t and interpolates from the key before it, so the times must
// ascend, which fromJson checks. Between z = 0 at 0 s and z = -0.05 at 0.1 s, t = 0.05 gives
// -0.025. Two keys at the same time make a jump: the earlier one holds at that exact time, the
// later one straight after.
Vec3 sampleKeys(const std::vector<std::array<float, 4>>& keys, float t) {
  if (keys.empty()) return Vec3(0.0f);
  if (t <= keys.front()[0]) return {keys.front()[1], keys.front()[2], keys.front()[3]};
  for (size_t i = 1; i < keys.size(); ++i) {
    const auto& b = keys[i];
    if (t <= b[0]) {
      const auto& a = keys[i - 1];
      const float span = b[0] - a[0];
      const float f = span > 0 ? (t - a[0]) / span : 1.0f;
      return {a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, a[3] + (b[3] - a[3]) * f};
    }
  }
  return {keys.back()[1], keys.back()[2], keys.back()[3]};
}

// Searches depth first: a match deep inside the first child wins over a direct child further
// along. The starting object itself is not considered.
GameObject* findByName(const Transform& t, const std::string& name) {
  for (Transform* c : t.children()) {
    if (c->gameObject()->name == name) return c->gameObject();
    if (GameObject* g = findByName(*c, name)) return g;
  }
  return nullptr;
}

// Reads the clips of a component; errors name the component and the clip.
std::map<std::string, AnimationClip> readClips(const Component* owner, const nlohmann::json& j) {
  std::map<std::string, AnimationClip> out;
  if (j.is_null()) return out;
  if (!j.is_object()) {
    Log::error(where(owner) + ": 'clips' must be an object of clips by name");
    return out;
  }
  // A clip that fails to parse is logged and left out; the others still load.
  for (auto it = j.begin(); it != j.end(); ++it) {
    AnimationClip c;
    std::string err;
    if (AnimationClip::fromJson(it.key(), it.value(), c, err))
      out.emplace(it.key(), std::move(c));
    else
      Log::error(where(owner) + ": clip '" + it.key() + "': " + err);
  }
  return out;
}

void bindClips(const Component* owner, AnimationBindings& b, const std::map<std::string, AnimationClip>& clips) {
  b.bind(owner->gameObject(), clips);
  for (const auto& [name, clip] : clips)
    for (const std::string& path : clip.paths()) {
      // The empty path is the object itself, so there is nothing to look up.
      if (path.empty()) continue;
      const Transform& root = owner->transform();
      if (!root.Find(path) && !findByName(root, path))
        Log::warning(where(owner) + ": clip '" + name + "' moves '" + path + "', which is not under the object");
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clips

bool AnimationClip::fromJson(const std::string& name, const nlohmann::json& j, AnimationClip& out, std::string& err) {
  // Starts from a clean clip, but an error further down leaves it partly filled, so callers must
  // drop it when this returns false.
  out = AnimationClip{};
  out.name = name;
  if (!j.is_object()) {
    err = "expected an object";
    return false;
  }
  if (j.contains("wrapMode")) {
    const auto& w = j["wrapMode"];
    // The position in the name list is cast to the enum value, so GR_ENUM_NAMES must list the
    // names in the order of the enumerators.
    const auto* names = enumNames<WrapMode>();
    bool found = false;
    if (w.is_string())
      for (size_t i = 0; i < names->size(); ++i)
        if ((*names)[i] == w.get<std::string>()) out.wrapMode = static_cast<WrapMode>(i), found = true;
    if (!found) {
      err = "wrapMode must be one of \"Once\", \"Loop\", \"PingPong\", \"ClampForever\", got " + w.dump();
      return false;
    }
  }
  if (j.contains("procedural")) {
    const ProceduralMotion* motion = j["procedural"].is_string() ? ProceduralMotion::find(j["procedural"].get<std::string>()) : nullptr;
    if (!motion) {
      std::string kinds;
      for (const std::string& k : ProceduralMotion::kinds()) kinds += (kinds.empty() ? "\"" : " or \"") + k + "\"";
      err = "procedural clips are of kind " + (kinds.empty() ? std::string("(none defined)") : kinds) + ", got " + j["procedural"].dump();
      return false;
    }
    out.procedural = j["procedural"].get<std::string>();
    out.motion = motion;
    out.proceduralClip = j.contains("clip") && j["clip"].is_string() ? j["clip"].get<std::string>() : std::string();
    // A length of 0 or less counts as the motion not having that clip.
    if (!j.contains("clip") || !j["clip"].is_string() || motion->clipLength(out.proceduralClip) <= 0) {
      std::string known;
      for (const std::string& c : motion->clips) known += (known.empty() ? "" : ", ") + c;
      err = "'clip' must name a " + out.procedural + " clip (" + known + "), got " + (j.contains("clip") ? j["clip"].dump() : "nothing");
      return false;
    }
    // The motion dictates the length; "tracks" and "length" in the JSON are not read for a
    // procedural clip.
    out.length = motion->clipLength(out.proceduralClip);
    return true;
  }
  float lastKey = 0;
  if (j.contains("tracks")) {
    const auto& tracks = j["tracks"];
    if (!tracks.is_array()) {
      err = "'tracks' must be an array";
      return false;
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
      const auto& t = tracks[i];
      const std::string at = "track " + std::to_string(i) + ": ";
      // Refusing an empty key list here is what allows keys.back() to be read below.
      if (!t.is_object() || !t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
        err = at + "expected {\"path\", \"property\", \"keys\": [[time, x, y, z], ...]}";
        return false;
      }
      Track tr;
      tr.path = t.value("path", std::string());
      tr.property = t.value("property", std::string());
      if (std::find(std::begin(kProperties), std::end(kProperties), tr.property) == std::end(kProperties)) {
        err = at + "property must be \"position\", \"rotation\" or \"scale\", got " + (t.contains("property") ? t["property"].dump() : "nothing");
        return false;
      }
      float prev = -1e30f;
      for (size_t k = 0; k < t["keys"].size(); ++k) {
        const auto& key = t["keys"][k];
        if (!key.is_array() || key.size() != 4 || !std::all_of(key.begin(), key.end(), [](const auto& v) { return v.is_number(); })) {
          err = at + "key " + std::to_string(k) + " must be [time, x, y, z]";
          return false;
        }
        std::array<float, 4> v{key[0].get<float>(), key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
        // Equal times pass, which lets a track jump from one value to another.
        if (v[0] < prev) {
          err = at + "key " + std::to_string(k) + " comes before the key ahead of it";
          return false;
        }
        prev = v[0];
        tr.keys.push_back(v);
      }
      // The default length covers the longest track: tracks ending at 0.25 and 0.4 give 0.4.
      lastKey = std::max(lastKey, tr.keys.back()[0]);
      out.tracks.push_back(std::move(tr));
    }
  }
  // An explicit length need not match the keys. With a last key at 0.5 and a length of 1, the
  // final value is held for the second half; with a length of 0.3, playback ends before that key
  // is reached.
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<float>() < 0) {
      err = "'length' must be a number of seconds";
      return false;
    }
    out.length = j["length"].get<float>();
  } else {
    out.length = lastKey;
  }
  return true;
}

std::vector<std::string> AnimationClip::paths() const {
  std::vector<std::string> out;
  // A procedural clip also shifts the object itself, hence the empty path ahead of the parts.
  if (motion) {
    out.push_back("");
    for (const std::string& p : motion->parts) out.push_back(p);
    return out;
  }
  for (const Track& t : tracks)
    if (std::find(out.begin(), out.end(), t.path) == out.end()) out.push_back(t.path);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Bindings

void AnimationBindings::bind(GameObject* root, const std::map<std::string, AnimationClip>& clips) {
  targets_.clear();
  for (const auto& [name, clip] : clips)
    for (const std::string& path : clip.paths()) {
      // Clips that share a path share one target and so one rest pose.
      if (targets_.count(path)) continue;
      GameObject* g = root;
      if (!path.empty()) {
        // An exact path takes precedence over the search by name. A path that neither finds gets
        // no target, and apply() passes over it.
        Transform* t = root->transform().Find(path);
        g = t ? t->gameObject() : findByName(root->transform(), path);
      }
      if (!g) continue;
      Target tg;
      tg.object.reset(g);
      tg.position = g->transform().localPosition();
      tg.rotation = g->transform().localRotation();
      tg.scale = g->transform().localScale();
      targets_.emplace(path, tg);
    }
}

void AnimationBindings::restore() {
  for (auto& [path, t] : targets_)
    if (GameObject* g = t.object.get()) {
      g->transform().setLocalPosition(t.position);
      g->transform().setLocalRotation(t.rotation);
      g->transform().setLocalScale(t.scale);
    }
}

// Returns null for a path that was not bound or whose object has gone. `rest` is then left
// untouched, so read it only after a non-null result.
Transform* AnimationBindings::target(const std::string& path, const Target** rest) {
  auto it = targets_.find(path);
  if (it == targets_.end()) return nullptr;
  GameObject* g = it->second.object.get();
  if (!g) return nullptr;
  *rest = &it->second;
  return &g->transform();
}

void AnimationBindings::apply(const AnimationClip& c, float t, float weight) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  const Target* rest = nullptr;
  if (const ProceduralMotion* motion = c.motion) {
    // Reused from call to call: a crowd poses every frame.
    thread_local std::vector<Quat> rotations;
    // Entry i belongs to parts[i]. Starting from identity means that a part the motion does not
    // write stays at its rest rotation.
    rotations.assign(motion->parts.size(), Quat(1, 0, 0, 0));
    Vec3 rootOffset(0, 0, 0);
    motion->pose(c.proceduralClip, t, rotations.data(), rootOffset);
    for (size_t i = 0; i < motion->parts.size(); ++i)
      if (Transform* tr = target(motion->parts[i], &rest))
        tr->setLocalRotation(glm::slerp(tr->localRotation(), rest->rotation * rotations[i], weight));
    // Procedural motion is relative: the offset is added to the rest position, just as the part
    // rotations above are multiplied onto the rest rotations.
    if (Transform* tr = target("", &rest)) tr->setLocalPosition(glm::mix(tr->localPosition(), rest->position + rootOffset, weight));
    return;
  }
  // Track values, unlike procedural ones, are local values in their own right and ignore the rest
  // pose: a position key of 0, 0, 0 puts the object at its parent's origin.
  for (const AnimationClip::Track& track : c.tracks) {
    Transform* tr = target(track.path, &rest);
    if (!tr) continue;
    const Vec3 v = sampleKeys(track.keys, t);
    if (track.property == "position")
      tr->setLocalPosition(glm::mix(tr->localPosition(), v, weight));
    else if (track.property == "rotation")
      tr->setLocalRotation(glm::slerp(tr->localRotation(), eulerToQuat(v), weight));
    else
      tr->setLocalScale(glm::mix(tr->localScale(), v, weight));
  }
}

// ---------------------------------------------------------------------------------------------
// Animation (legacy)

void Animation::Awake() {
  clips_ = readClips(this, clips);
  states_.clear();
  for (const auto& [name, c] : clips_) {
    AnimationState s;
    s.name = name;
    s.length = c.length;
    s.wrapMode = c.wrapMode.value_or(wrapMode);
    states_.emplace(name, s);
  }
  bindClips(this, bindings_, clips_);
  if (!clip.empty() && !clips_.count(clip)) Log::warning(where(this) + ": no clip named '" + clip + "' to play");
}

void Animation::Start() {
  // played_ is not reset by Stop, so a clip played and stopped before Start also keeps the default
  // clip from starting.
  if (playAutomatically && !played_ && clips_.count(clip)) Play(clip);
}

// Leaves the weight to the caller: Play sets it to 1, CrossFade lets LateUpdate raise it. A state
// that was disabled starts at 0, so a time set on it beforehand is lost.
void Animation::startState(AnimationState& s) {
  if (!s.enabled) s.time = 0;
  s.enabled = true;
  const AnimationClip& c = clips_.at(s.name);
  // Read again at each start, so a change to the component's wrapMode takes hold at the next Play,
  // and a mode set by hand on the state is overwritten.
  s.wrapMode = c.wrapMode.value_or(wrapMode);
  s.length = c.length;
  played_ = true;
}

bool Animation::Play(const std::string& name) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    Log::warning(where(this) + ": no clip named '" + name + "' to play");
    return false;
  }
  for (auto& [n, s] : states_)
    if (n != name) s.enabled = false, s.weight = 0, s.time = 0;
  startState(it->second);
  it->second.weight = 1;
  // Drops a cross-fade in progress; otherwise the next LateUpdate would set the weights by it
  // again.
  fadeTarget_.clear();
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    Log::warning(where(this) + ": no clip named '" + name + "' to cross-fade to");
    return;
  }
  const bool othersPlaying = std::any_of(states_.begin(), states_.end(), [&](const auto& p) { return p.first != name && p.second.enabled; });
  // With no other clip playing there is nothing to fade from, so the clip starts at full weight.
  if (fadeLength <= 0 || !othersPlaying) {
    Play(name);
    return;
  }
  startState(it->second);
  fadeTarget_ = name;
  fadeLength_ = fadeLength;
  fadeElapsed_ = 0;
}

void Animation::Stop() {
  for (auto& [n, s] : states_) s.enabled = false, s.weight = 0, s.time = 0;
  fadeTarget_.clear();
  bindings_.restore();
}

bool Animation::IsPlaying(const std::string& name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& p) { return p.second.enabled; });
}

AnimationState* Animation::operator[](const std::string& name) {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

void Animation::Sample() {
  // Usually one clip plays: no blending to sort out.
  AnimationState* only = nullptr;
  int count = 0;
  for (auto& [n, s] : states_)
    if (s.enabled) only = &s, ++count;
  // With nothing enabled the transforms stay as they are, which is why a finished "Once" clip
  // leaves its last pose standing until Stop or another clip changes it.
  if (count == 0) return;
  // A lone clip is applied in full, whatever its weight says.
  if (count == 1) {
    bindings_.apply(clips_.at(only->name), wrapTime(only->time, only->length, only->wrapMode), 1.0f);
    return;
  }
  std::vector<AnimationState*> on;
  for (auto& [n, s] : states_)
    if (s.enabled) on.push_back(&s);
  // The lightest first, as the base; each heavier one mixed over it by its weight.
  std::stable_sort(on.begin(), on.end(), [](const AnimationState* a, const AnimationState* b) { return a->weight < b->weight; });
  // The base goes in at full weight, so two weights that add up to 1 come out as exact shares:
  // with 0.3 and 0.7, the second pass keeps 0.3 of the base and adds 0.7 of the heavier clip.
  for (size_t i = 0; i < on.size(); ++i) {
    const AnimationState& s = *on[i];
    bindings_.apply(clips_.at(s.name), wrapTime(s.time, s.length, s.wrapMode), i == 0 ? 1.0f : s.weight);
  }
}

void Animation::LateUpdate() {
  const float dt = Time::deltaTime;
  // Weights follow from the elapsed time: 0.1 s into a 0.3 s fade the target has 1/3 and each
  // other enabled clip 2/3. At the end the others are disabled before Sample runs, so that frame
  // shows the target alone.
  if (!fadeTarget_.empty()) {
    fadeElapsed_ += dt;
    const float f = fadeLength_ > 0 ? std::min(1.0f, fadeElapsed_ / fadeLength_) : 1.0f;
    for (auto& [n, s] : states_) {
      if (!s.enabled) continue;
      s.weight = n == fadeTarget_ ? f : 1.0f - f;
      if (f >= 1.0f && n != fadeTarget_) s.enabled = false, s.weight = 0, s.time = 0;
    }
    if (f >= 1.0f) fadeTarget_.clear();
  }
  // Finished clips are just noted here and stay enabled through Sample, where wrapTime clamps
  // them: a 0.25 s clip at 0.27 s is posed at 0.25. A time below 0 is the end of a clip played
  // backwards.
  bool anyFinished = false;
  for (auto& [n, s] : states_) {
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    if (s.wrapMode == WrapMode::Once && (s.time >= s.length || s.time < 0)) anyFinished = true;
  }
  Sample();
  if (!anyFinished) return;
  // A clip that plays once has shown its last frame: it stops and rewinds.
  for (auto& [n, s] : states_)
    if (s.enabled && s.wrapMode == WrapMode::Once && (s.time >= s.length || s.time < 0)) {
      s.enabled = false, s.weight = 0, s.time = 0;
      // Without this, later frames would go on fading the other clips out in favour of one that
      // has stopped.
      if (fadeTarget_ == n) fadeTarget_.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Animator

void Animator::Awake() {
  clips_ = readClips(this, clips);
  bindClips(this, bindings_, clips_);
  current_ = defaultState;
  time_ = 0;
}

void Animator::SetTrigger(const std::string& name) {
  // Each call is counted, but a trigger already waiting is not queued twice.
  ++triggerCounts_[name];
  if (std::find(pending_.begin(), pending_.end(), name) == pending_.end()) pending_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { pending_.erase(std::remove(pending_.begin(), pending_.end(), name), pending_.end()); }

// The name is not checked: a state without a clip falls back to the default state at the next
// LateUpdate.
void Animator::Play(const std::string& state) {
  current_ = state;
  time_ = 0;
}

int Animator::triggerCount(const std::string& name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}

void Animator::LateUpdate() {
  bool triggered = false;
  // Triggers are taken in the order they were set, so the last one that has a clip decides the
  // state. The whole queue is then emptied, names without a clip included.
  for (const std::string& t : pending_)
    if (clips_.count(t)) Play(t), triggered = true;
  pending_.clear();
  // The frame that switches state does not advance the clock, so the new clip is shown from time
  // 0.
  if (!triggered) time_ += Time::deltaTime * speed;
  auto it = clips_.find(current_);
  if (current_ != defaultState && (it == clips_.end() || time_ >= it->second.length)) {
    current_ = defaultState;
    time_ = 0;
    it = clips_.find(current_);
  }
  // Objects moved by the previous state but not by this one would otherwise keep their last pose.
  // It also yields the rest pose when the state has no clip.
  bindings_.restore();
  if (it != clips_.end()) {
    const AnimationClip& c = it->second;
    // States other than the default run through once, whatever wrapMode their clip has; the
    // default state loops unless its clip says otherwise.
    const WrapMode mode = current_ == defaultState ? c.wrapMode.value_or(WrapMode::Loop) : WrapMode::Once;
    bindings_.apply(c, wrapTime(time_, c.length, mode), 1.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// Scene-file kinds

GR_REGISTER(Animation, [](TypeBuilder<Animation>& t) {
  GR_FIELDS(t, clips, clip, playAutomatically, wrapMode);
  t.method("Stop", &Animation::Stop);
})
GR_REGISTER(Animator, [](TypeBuilder<Animator>& t) {
  GR_FIELDS(t, clips, defaultState, speed);
})

}  // namespace gr
