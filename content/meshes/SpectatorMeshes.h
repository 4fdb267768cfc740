// The crowd's person (the mesh kind "spectator", see MeshKinds.h) and the looping clips that
// pose it, defined as the procedural motion "spectator" for animation clips
// ({"procedural": "spectator", "clip": "applause"}).
//
// SpectatorMotion::pose(clip, time) gives each limb's local rotation around its pivot (apply it
// as the part object's local rotation) and an offset of the whole figure (bounces, jumps: add it
// to the model object's rest position). Clips loop: the pose at time t equals the pose at
// t + clipLength(clip).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace gr {

struct SpectatorPose {
  static constexpr int kPartCount = 8;
  // Part names, in the order of `rotations` and of the spectator model's parts.
  static constexpr std::array<const char*, kPartCount> partNames = {
      "body", "head", "leftUpperArm", "leftForearm", "rightUpperArm", "rightForearm", "leftLeg", "rightLeg"};

  std::array<Quat, kPartCount> rotations{};  // local rotation of each part around its pivot
  Vec3 rootOffset{0, 0, 0};                  // added to the whole figure's rest position

  SpectatorPose() { rotations.fill(Quat(1, 0, 0, 0)); }
  // The rotation of a part by name; identity for a name that is not a spectator part.
  Quat rotation(std::string_view part) const;
};

class SpectatorMotion {
 public:
  // The pose of a spectator playing `clip` ("idle", "applause", "applause2", "celebration",
  // "celebration2", "celebration3") `time` seconds in. An unknown clip gives the rest pose and,
  // when `error` is given, a line naming it.
  static SpectatorPose pose(const std::string& clip, float time, std::string* error = nullptr);
  // Seconds of one loop of the clip; 0 for an unknown clip.
  static float clipLength(const std::string& clip);
  static const std::vector<std::string>& clips();
};

}  // namespace gr
