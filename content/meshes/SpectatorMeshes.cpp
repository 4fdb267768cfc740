// The crowd: a person from boxes and spheres with limbs that pivot at their joints, and the
// looping clips that pose them.
#include "content/meshes/SpectatorMeshes.h"

#include <cmath>
#include <utility>

#include "content/meshes/MeshKinds.h"
#include "engine/assets/Noise.h"
#include "engine/scene/ProceduralMotion.h"

namespace gr {

namespace {

// Builds a jointed figure from primitive shapes and computes its looping poses from sines. The two
// halves meet in the eight part names: PartIndex, SpectatorPose::partNames and the order of the
// part calls in buildSpectator must agree, since rotations are matched to parts by index.
// SpectatorMotion::pose looks a clip up in kClips, turns the time into an angle and lets the
// clip's function overwrite a rest pose. A static initialiser registers the same functions as a
// procedural motion, so posing runs through one path whether it is called directly or by an
// animation clip.
constexpr float kPi = 3.14159265358979f;

enum PartIndex { Body, Head, LeftUpperArm, LeftForearm, RightUpperArm, RightForearm, LeftLeg, RightLeg };

const Color kShirts[] = {rgb(0.8f, 0.15f, 0.12f), rgb(0.15f, 0.3f, 0.75f), rgb(0.2f, 0.6f, 0.25f),
                         rgb(0.95f, 0.8f, 0.2f),  rgb(0.95f, 0.5f, 0.1f),  rgb(0.5f, 0.25f, 0.65f),
                         rgb(0.92f, 0.92f, 0.9f), rgb(0.1f, 0.55f, 0.6f)};
const Color kPants[] = {rgb(0.2f, 0.28f, 0.5f), rgb(0.1f, 0.1f, 0.12f), rgb(0.6f, 0.55f, 0.4f),
                        rgb(0.4f, 0.4f, 0.42f), rgb(0.35f, 0.24f, 0.15f)};
const Color kSkins[] = {rgb(0.96f, 0.8f, 0.69f), rgb(0.88f, 0.67f, 0.5f), rgb(0.68f, 0.47f, 0.32f),
                        rgb(0.45f, 0.3f, 0.2f), rgb(0.3f, 0.2f, 0.14f)};
const Color kHair[] = {rgb(0.08f, 0.06f, 0.05f), rgb(0.35f, 0.22f, 0.12f), rgb(0.85f, 0.7f, 0.4f),
                       rgb(0.55f, 0.22f, 0.1f), rgb(0.6f, 0.6f, 0.6f)};

// N is deduced from the array, so a palette can grow without other edits, though the same seed may
// then give other colours. The index relies on range(0, N) leaving N itself out.
template <size_t N>
Color pick(SeededRandom& rng, const Color (&palette)[N]) {
  return palette[rng.range(0, static_cast<int>(N))];
}

Quat e(float x, float y, float z) { return eulerToQuat(Vec3(x, y, z)); }

// One row of the clip table. The pose function gets nothing but the angle and keeps no state, so
// any moment of a clip can be posed without playing what came before.
struct Clip {
  const char* name;
  float length;
  void (*pose)(SpectatorPose&, float w);  // w: 0..2 pi over one loop
};

// Every term uses w or 2w. Whole multiples of w return to their start after one turn, which keeps
// the loop free of a jump; a factor such as 1.5 would break it.
void idle(SpectatorPose& p, float w) {
  p.rotations[Body] = e(0, 0, 2 * std::sin(w));
  p.rotations[Head] = e(3 * std::sin(2 * w), 20 * std::sin(w), 0);
  p.rotations[LeftUpperArm] = e(3 * std::sin(w), 0, -6);
  p.rotations[RightUpperArm] = e(-3 * std::sin(w), 0, 6);
  p.rotations[LeftForearm] = p.rotations[RightForearm] = e(-10, 0, 0);
  p.rootOffset = {0, 0.004f * std::sin(2 * w), 0};
}

// Hands clapping in front of the chest, twice a loop.
void applause(SpectatorPose& p, float w) {
  // At w = 0 this is 1, at a quarter loop 0 and at half a loop 1 again, hence two claps a loop.
  // The left and right arms take opposite yaw from the same c, so the hands stay mirrored.
  const float c = 0.5f + 0.5f * std::cos(2 * w);  // 1: hands together
  p.rotations[Body] = e(4 + 2 * std::sin(2 * w), 0, 0);
  p.rotations[Head] = e(-5 + 3 * std::sin(2 * w), 0, 0);
  p.rotations[RightUpperArm] = e(-55, -(8 + 18 * c), 0);
  p.rotations[LeftUpperArm] = e(-55, 8 + 18 * c, 0);
  p.rotations[RightForearm] = e(-70, -(10 + 15 * c), 0);
  p.rotations[LeftForearm] = e(-70, 10 + 15 * c, 0);
}

// Clapping above the head with a little bounce.
void applause2(SpectatorPose& p, float w) {
  const float c = 0.5f + 0.5f * std::cos(2 * w);
  p.rotations[Body] = e(-4, 0, 0);
  p.rotations[Head] = e(-15, 0, 0);
  // The swing runs from 165 with the hands apart to 200 with them together: past 180 the raised
  // arm leans inward over the head. The left arm has the opposite sign.
  p.rotations[RightUpperArm] = e(-10, 0, 165 + 35 * c);
  p.rotations[LeftUpperArm] = e(-10, 0, -(165 + 35 * c));
  p.rotations[RightForearm] = p.rotations[LeftForearm] = e(-15, 0, 0);
  p.rootOffset = {0, 0.03f * (0.5f - 0.5f * std::cos(2 * w)), 0};
}

// Jumping with both fists pumping overhead.
void celebration(SpectatorPose& p, float w) {
  // Clamping at zero keeps the figure on the ground for the second half of the loop, while the
  // arms go on following the unclamped s.
  const float s = std::sin(w), jump = std::max(0.0f, s);
  p.rootOffset = {0, 0.15f * jump, 0};
  p.rotations[Head] = e(-10, 0, 0);
  p.rotations[RightUpperArm] = e(0, 0, 150 + 20 * s);
  p.rotations[LeftUpperArm] = e(0, 0, -(150 + 20 * s));
  p.rotations[RightForearm] = e(0, 0, 20 + 25 * s);
  p.rotations[LeftForearm] = e(0, 0, -(20 + 25 * s));
  p.rotations[LeftLeg] = p.rotations[RightLeg] = e(-20 * jump, 0, 0);
}

// Waving the right arm overhead, the left hand on the hip.
void celebration2(SpectatorPose& p, float w) {
  const float s = std::sin(w);
  p.rotations[Body] = e(0, 0, 4 * s);
  p.rotations[Head] = e(0, 15 * s, 5 * s);
  p.rotations[RightUpperArm] = e(0, 0, 150 + 25 * s);
  p.rotations[RightForearm] = e(0, 0, 25 * s);
  p.rotations[LeftUpperArm] = e(0, 0, -40);
  p.rotations[LeftForearm] = e(0, 0, 100);
}

// Fists pumped left and right in turn, with a twist and a step.
void celebration3(SpectatorPose& p, float w) {
  // Splitting the sine gives each arm its own half of the loop. At s = 1 the right upper arm is at
  // 160 with its forearm nearly straight at 10, while the left waits at 100 and 60.
  const float s = std::sin(w), right = std::max(0.0f, s), left = std::max(0.0f, -s);
  p.rotations[Body] = e(0, 12 * s, 0);
  p.rotations[RightUpperArm] = e(0, 0, 100 + 60 * right);
  p.rotations[RightForearm] = e(0, 0, 60 - 50 * right);
  p.rotations[LeftUpperArm] = e(0, 0, -(100 + 60 * left));
  p.rotations[LeftForearm] = e(0, 0, -(60 - 50 * left));
  p.rotations[LeftLeg] = e(15 * s, 0, 0);
  p.rotations[RightLeg] = e(-15 * s, 0, 0);
  // The absolute value peaks at both s = 1 and s = -1, so the figure rises once for each step.
  p.rootOffset = {0, 0.04f * std::fabs(s), 0};
}

// Rows hold only constants and function addresses, so the table is ready before the start-up
// registration below reads it. Its order is also the order clips() reports.
const Clip kClips[] = {{"idle", 4.0f, idle},           {"applause", 0.5f, applause},
                       {"applause2", 0.6f, applause2}, {"celebration", 0.7f, celebration},
                       {"celebration2", 1.2f, celebration2}, {"celebration3", 0.8f, celebration3}};

const Clip* findClip(const std::string& name) {
  for (const Clip& c : kClips)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

Quat SpectatorPose::rotation(std::string_view part) const {
  for (int i = 0; i < kPartCount; ++i)
    if (part == partNames[i]) return rotations[i];
  return Quat(1, 0, 0, 0);
}

// Starts from the rest pose, so a clip function only writes the parts it moves; parts it leaves
// out, such as the legs in idle, stay at identity.
SpectatorPose SpectatorMotion::pose(const std::string& clip, float time, std::string* error) {
  SpectatorPose pose;
  const Clip* c = findClip(clip);
  if (!c) {
    if (error) *error = "unknown spectator clip '" + clip + "'; known: " + joinNames(clips());
    return pose;
  }
  // Clears an earlier message, so a caller can reuse one string and test it for emptiness after
  // each call.
  if (error) error->clear();
  // The phase is taken in double so that t and t + length land on the same pose.
  double phase = std::fmod(static_cast<double>(time), static_cast<double>(c->length)) / c->length;
  // fmod keeps the sign of the time. One second before zero in the four-second idle clip gives
  // -0.25, which becomes 0.75, the same point as three seconds in.
  if (phase < 0) phase += 1.0;
  c->pose(pose, static_cast<float>(phase * 2.0 * kPi));
  return pose;
}

float SpectatorMotion::clipLength(const std::string& clip) {
  const Clip* c = findClip(clip);
  return c ? c->length : 0.0f;
}

const std::vector<std::string>& SpectatorMotion::clips() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Clip& c : kClips) n.push_back(c.name);
    return n;
  }();
  return names;
}

namespace {

// Animation clips written {"procedural": "spectator", "clip": ...} play these clips.
const bool gr_spectatorMotionDefined = [] {
  ProceduralMotion m;
  for (const char* part : SpectatorPose::partNames) m.parts.push_back(part);
  m.clips = SpectatorMotion::clips();
  m.clipLength = [](const std::string& clip) { return SpectatorMotion::clipLength(clip); };
  // Adapts the pose to a raw array: the caller must provide room for kPartCount rotations, filled
  // in the order of m.parts.
  m.pose = [](const std::string& clip, float time, Quat* rotations, Vec3& rootOffset) {
    const SpectatorPose pose = SpectatorMotion::pose(clip, time);
    for (int i = 0; i < SpectatorPose::kPartCount; ++i) rotations[i] = pose.rotations[static_cast<size_t>(i)];
    rootOffset = pose.rootOffset;
  };
  ProceduralMotion::define("spectator", std::move(m));
  return true;
}();

}  // namespace

Model buildSpectator(ParamReader& p) {
  const float height = p.number("height", 1.75f, 0.5f, 3.0f);
  const uint32_t seed = p.seed();
  SeededRandom rng(hash32(seed, 0x5FEC7u));
  // All four colours are drawn before any parameter is read, so overriding the shirt colour does
  // not shift the random sequence and change the others.
  const Color shirtPick = pick(rng, kShirts), pantsPick = pick(rng, kPants);
  const Color skinPick = pick(rng, kSkins), hairPick = pick(rng, kHair);
  const Color shirt = p.color("shirtColor", shirtPick);
  const Color pants = p.color("pantsColor", pantsPick);
  const Color skin = p.color("skinColor", skinPick);
  const Color hair = p.color("hairColor", hairPick);
  const Color shoes = rgb(0.12f, 0.1f, 0.09f);

  // The proportions below are written for a height of 1.75, where k is 1. Every position and size
  // has to be multiplied by k once; the box helper does it for boxes, the other shapes do it
  // themselves.
  const float k = height / 1.75f;
  auto box = [&](Vec3 centre, Vec3 size, Color c) { return boxAt(centre * k, size * k, c); };
  ModelBuilder b;
  // Declared in the order of SpectatorPose::partNames.
  b.part("body", "", Vec3(0, 0.9f, 0) * k);
  // A child's pivot is relative to its parent's: the head turns about 0.9 + 0.58 = 1.48 above the
  // ground and follows the body's sway.
  b.part("head", "", Vec3(0, 0.58f, 0) * k, "body");
  b.part("leftUpperArm", "", Vec3(-0.26f, 0.46f, 0) * k, "body");
  b.part("leftForearm", "", Vec3(0, -0.29f, 0) * k, "leftUpperArm");
  b.part("rightUpperArm", "", Vec3(0.26f, 0.46f, 0) * k, "body");
  b.part("rightForearm", "", Vec3(0, -0.29f, 0) * k, "rightUpperArm");
  // The legs have no parent, so their pivots are measured from the ground and a leaning or
  // twisting body does not drag the feet along.
  b.part("leftLeg", "", Vec3(-0.1f, 0.9f, 0) * k);
  b.part("rightLeg", "", Vec3(0.1f, 0.9f, 0) * k);

  b.add("body", box({0, 0, 0}, {0.34f, 0.16f, 0.22f}, pants));
  b.add("body", box({0, 0.3f, 0}, {0.4f, 0.44f, 0.24f}, shirt));
  b.add("body", cylinderY(0, 0, 0.5f * k, 0.58f * k, 0.05f * k, skin, 8));

  b.add("head", Primitives::sphere(0.115f * k, skin, 10, 6), composeTransform(Vec3(0, 0.13f, 0) * k));
  // Slightly wider than the skull (0.122 against 0.115), but flattened and moved up and back, so
  // it caps the head and leaves the face showing.
  b.add("head", Primitives::sphere(0.122f * k, hair, 10, 5),
        composeTransform(Vec3(0, 0.175f, -0.012f) * k, {0, 0, 0}, {1, 0.55f, 1}));
  b.add("head", box({0, 0.12f, 0.115f}, {0.03f, 0.04f, 0.03f}, skin));  // nose
  for (float x : {-0.04f, 0.04f}) b.add("head", box({x, 0.15f, 0.108f}, {0.025f, 0.02f, 0.01f}, shoes));

  // The boxes are centred on x = 0 of their own part, so both sides share one geometry; the names
  // built here must match the declared parts.
  for (const char* side : {"left", "right"}) {
    const std::string s = side;
    // Spans 0.02 to -0.30 and so reaches just past the elbow pivot at -0.29, overlapping the
    // forearm to hide a gap when the arm bends.
    b.add(s + "UpperArm", box({0, -0.14f, 0}, {0.1f, 0.32f, 0.11f}, shirt));
    b.add(s + "Forearm", box({0, -0.12f, 0}, {0.085f, 0.26f, 0.09f}, skin));
    b.add(s + "Forearm", box({0, -0.29f, 0}, {0.09f, 0.09f, 0.05f}, skin));
    b.add(s + "Leg", box({0, -0.42f, 0}, {0.15f, 0.84f, 0.17f}, pants));
    // The sole lies at -0.86 - 0.04 = -0.90 below the hip pivot, which is 0.9 up, so the shoes
    // rest exactly on the ground.
    b.add(s + "Leg", box({0, -0.86f, 0.04f}, {0.14f, 0.08f, 0.27f}, shoes));
  }
  // Given from the model's origin: 0.9 + 0.58 + 0.13 = 1.61 is the centre of the skull in the rest
  // pose.
  b.point("head", Vec3(0, 1.61f, 0) * k);
  return b.finish();
}

}  // namespace gr
