// Motions made by code, for animation clips written {"procedural": KIND, "clip": NAME}: a
// motion poses the descendants named like its parts (a local rotation around each one's pivot,
// on top of its rest rotation) and offsets the animated object itself (bounces, jumps: added to
// its rest position). Clips loop: the pose at t equals the pose at t + clipLength(clip).
// The engine holds no motions of its own: the game defines each kind at start-up.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace gr {

struct ProceduralMotion {
  std::vector<std::string> parts;  // the descendants it poses, by name
  std::vector<std::string> clips;  // every clip's name
  // Seconds of one loop of `clip`; 0 for a clip it does not have.
  std::function<float(const std::string& clip)> clipLength;
  // The pose `time` seconds into `clip`: `rotations` (as many as `parts`, in their order) and
  // `rootOffset` come in at rest and are set by the call.
  std::function<void(const std::string& clip, float time, Quat* rotations, Vec3& rootOffset)> pose;

  // Makes `kind` known; a kind defined again takes the new motion.
  static void define(const std::string& kind, ProceduralMotion motion);
  // The motion of that kind, or null. The pointer stays valid for the whole run.
  static const ProceduralMotion* find(const std::string& kind);
  static std::vector<std::string> kinds();
};

}  // namespace gr
