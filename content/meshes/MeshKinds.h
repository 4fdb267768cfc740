// The game's mesh kinds: the generators that content/meshes defines in the engine's
// MeshLibrary (MeshKinds.cpp, while the program starts), so scenes, tests and benchmarks find
// them by name. Each kind's frame is the library's (it stands on y = 0, its front faces +z),
// except the gun (origin at the hand, barrel along +z), the shard (origin at its centre), the
// skydome and the ground (centred on the origin).
//
// Kinds, their parameters (default) and what they give. Parts are listed as name(parent).
//   bottle     shape ("wine"; also "beer", "soda", "flask", "milk", "whisky", "potion"),
//              height (by shape, 0.16..0.30 m), radius (by shape), color (glass, by shape, alpha
//              < 1), labelColor (by shape; false: no label), capColor (by shape).
//              Part "bottle". Points "top" (the mouth), "center".          ~300-500 triangles
//   shard      seed (0), size (0.06 m across), color (green glass).  A curved, jagged piece of
//              bottle wall, centred on its middle, flat-shaded. Part "shard".   ~20 triangles
//   gun        index (default 0: the guns of assets/guns.json, in its order: GunRoster),
//              color (the main colour, by gun). Today 0 Pistol, 1 Revolver, 2 SMG, 3 Shotgun,
//              4 Rifle, 5 Sniper, 6 Magnum, 7 DoubleBarrel, 8 Minigun, 9 Blaster. Origin at the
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
//   drone      size (0.9 m across the rotors), color (the shell), frameColor, rotorColor. A quad
//              camera drone on its landing skids, nose at +z: a light shell with the camera
//              under its nose, four arms in an X, each rotor a dark disc with its blades, red and
//              green lights under the motors. Parts "body" (the shell; uv for a finish),
//              "frame", "rotors". Point "top" (the top of the shell).      ~700 triangles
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
#pragma once
#include "engine/assets/ModelBuilder.h"

namespace gr {

Model buildBottle(ParamReader& p);
Model buildShard(ParamReader& p);
Model buildGun(ParamReader& p);
Model buildTree(ParamReader& p);
Model buildRock(ParamReader& p);
Model buildFence(ParamReader& p);
Model buildBuilding(ParamReader& p);
Model buildCar(ParamReader& p);
Model buildCrate(ParamReader& p);
Model buildTable(ParamReader& p);
Model buildBarrel(ParamReader& p);
Model buildWall(ParamReader& p);
Model buildDrone(ParamReader& p);
Model buildRunway(ParamReader& p);
Model buildPlane(ParamReader& p);
Model buildTower(ParamReader& p);
Model buildStreetlamp(ParamReader& p);
Model buildGround(ParamReader& p);
Model buildSkydome(ParamReader& p);
Model buildSpectator(ParamReader& p);

}  // namespace gr
