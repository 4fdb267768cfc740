// The game's meshes, made by code from a kind name and parameters taken from scene data.
// Pure data (no GPU, no window): the renderer uploads what comes out, physics may read it.
//
// Two calls:
//   Model    MeshLibrary::buildModel(kind, params, &error)  named parts (each around its pivot,
//            hung from a parent part) and named points; for anything that moves in pieces
//            (a gun's parts, a spectator's limbs) or needs a point (a gun's "muzzle").
//   MeshData MeshLibrary::build(kind, params, &error)       the same model merged into one mesh
//            at rest, for props drawn as one piece.
// `params` is a JSON object (or null: every default). On an unknown kind, a parameter of the
// wrong type or out of range, or a parameter the kind does not take, both return an empty
// result and set *error to one line naming the kind and the parameter, e.g.
//   mesh 'bottle': parameter 'height' must be a number from 0.02 to 5, got "tall"
// On success *error is cleared. The same kind and parameters always give the same mesh.
//
// Frame (see MeshData.h for the winding): metres, x right, y up, z forward. Every model stands
// on y = 0 (its origin is on the ground, under its centre) and its front faces +z, except the
// gun (origin at the hand, barrel along +z), the shard (origin at its centre), the skydome and
// the ground (centred on the origin). Colours: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
//
// Kinds, their parameters (default) and what they give. Parts are listed as name(parent).
//   bottle     shape ("wine"; also "beer", "soda", "flask", "milk", "whisky", "potion"),
//              height (by shape, 0.16..0.30 m), radius (by shape), color (glass, by shape, alpha
//              < 1), labelColor (by shape; false: no label), capColor (by shape).
//              Part "bottle". Points "top" (the mouth), "center".          ~300-500 triangles
//   shard      seed (0), size (0.06 m across), color (green glass).  A curved, jagged piece of
//              bottle wall, centred on its middle, flat-shaded. Part "shard".   ~20 triangles
//   gun        index (0..9, default 0), color (the main colour, by gun). Ten guns:
//              0 Pistol, 1 Revolver, 2 SMG, 3 Shotgun, 4 Rifle, 5 Sniper, 6 Magnum,
//              7 DoubleBarrel, 8 Minigun, 9 Blaster (MeshLibrary::gunName). Origin at the
//              hand (the top of the grip), barrel along +z. Parts all hang from the root:
//              "body", "barrel", "grip" on every gun, and by gun "slide", "cylinder" (the
//              revolver's, pivot on its axis: spin it around z), "magazine", "stock", "pump",
//              "scope", "handle", "ammo", "rings", "sight". The minigun's "barrel" pivots on
//              its axis too. Points "muzzle" (the barrel's mouth, the front-most point of the
//              gun), "eject" (where shells fly out), "grip", "sight" (just above the rear
//              sight, where the eye lines up).                               ~150-500 triangles
//   tree       height (5 m), seed (0), style ("pine" or "round"), trunkColor, foliageColor.
//              Parts "trunk" (texture "bark"), "foliage".                    ~120-300 triangles
//   rock       seed (0), size (1 m), color. Faceted, sunk a little into the ground. Part "rock".
//   fence      length (4 m, along x, centred), height (1 m), color. Posts at most 1.5 m apart,
//              two rails. Part "fence" (texture "wood").
//   building   width (10, x), height (12), depth (10, z), floors (height / 3), windows (per floor
//              on the front, by width), color, windowColor, roofColor. Door on the front (+z).
//              Parts "body" (texture "concrete"), "windows". Point "top".   ~100-300 triangles
//   car        length (4.2 m), color. Parts "body", "wheels". Front at +z.  ~400 triangles
//   crate      size (0.8 m cube), color. Framed planks. Part "crate" (texture "wood").
//              Point "top".
//   table      width (1.2, x), depth (0.8), height (0.75), color. Part "table" (texture "wood").
//              Point "top" (the middle of the table top, where bottles stand).
//   barrel     height (0.9), radius (0.3), style ("wood" or "oil"), color. Part "barrel".
//              Point "top".
//   wall       length (4, x), height (1.2), thickness (0.3), color. Coping on top.
//              Part "wall" (texture "concrete"). Point "top" (middle of the coping).
//   runway     length (300, z), width (45), color. Parts "runway" (texture "asphalt"),
//              "markings" (centre line, thresholds, edges, just above the surface).
//   plane      length (40 m, nose at +z), color, stripeColor, tailColor. An airliner on its
//              landing gear. Part "plane".                                   ~800 triangles
//   tower      height (30), color, glassColor. Airport control tower. Parts "tower"
//              (texture "concrete"), "cab" (the glass). Point "top".
//   streetlamp height (5), color. Arm and head towards +z. Parts "pole", "lamp" (the lit
//              underside; an unlit material suits it). Point "light".
//   ground     size (200 m square, centred), color, texture ("" or a TextureGen kind),
//              tile (4 m per texture repeat; uv are metres / tile), cells (8 per side),
//              seed (0: the colour variation). Part "ground" (texture as given).
//   skydome    radius (400), top, horizon, bottom (colours of the vertical gradient). Faces
//              inward (drawn from inside; use an unlit material). Part "sky".  ~600 triangles
//   spectator  height (1.75 m), seed (0: picks the clothes and skin), shirtColor, pantsColor,
//              skinColor, hairColor (override the picks). Faces +z; the person's right is +x.
//              Parts: "body"() pivot at the hips; "head"(body) at the neck;
//              "leftUpperArm"(body) / "rightUpperArm"(body) at the shoulders (left at -x);
//              "leftForearm"(leftUpperArm) / "rightForearm"(rightUpperArm) at the elbows;
//              "leftLeg"() / "rightLeg"() at the hips. At rest the arms hang straight down.
//              Point "head" (the centre of the head at rest).               ~400 triangles
//
// Spectator animation: spectatorPose(clip, time) gives each limb's local rotation around its
// pivot (apply it as the part object's local rotation) and an offset of the whole figure
// (bounces, jumps: add it to the model object's rest position). Clips loop: the pose at
// time t equals the pose at t + spectatorClipLength(clip).
#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/MeshData.h"
#include "engine/assets/Model.h"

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

class MeshLibrary {
 public:
  static Model buildModel(const std::string& kind, const nlohmann::json& params, std::string* error = nullptr);
  static MeshData build(const std::string& kind, const nlohmann::json& params, std::string* error = nullptr);
  // Every kind that buildModel knows, in the order of the list above.
  static const std::vector<std::string>& kinds();

  static constexpr int kGunCount = 10;
  // "Pistol", "Revolver", ...; "" outside 0..9.
  static const char* gunName(int index);

  // The pose of a spectator playing `clip` ("idle", "applause", "applause2", "celebration",
  // "celebration2", "celebration3") `time` seconds in. An unknown clip gives the rest pose and,
  // when `error` is given, a line naming it.
  static SpectatorPose spectatorPose(const std::string& clip, float time, std::string* error = nullptr);
  // Seconds of one loop of the clip; 0 for an unknown clip.
  static float spectatorClipLength(const std::string& clip);
  static const std::vector<std::string>& spectatorClips();
};

}  // namespace gr
