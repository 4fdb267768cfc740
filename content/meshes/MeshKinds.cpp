/*
 * Hands the mesh generators to MeshLibrary under their scene names, as a side effect of
 * initialising one constant, so no call from the program is needed.
 */
#include "content/meshes/MeshKinds.h"

#include <utility>

#include "engine/assets/MeshLibrary.h"

namespace gr {

namespace {

// One list, so the kinds keep this order whatever order the program's statics start in.
const bool gr_meshKindsDefined = [] {
  // A new kind needs its generator declared in MeshKinds.h and a pair here; the string is the name
  // scenes use to ask for it.
  const std::pair<const char*, MeshLibrary::Generator> kinds[] = {
      {"bottle", buildBottle},     {"shard", buildShard},     {"gun", buildGun},
      {"tree", buildTree},         {"rock", buildRock},       {"fence", buildFence},
      {"building", buildBuilding}, {"car", buildCar},         {"crate", buildCrate},
      {"table", buildTable},       {"barrel", buildBarrel},   {"wall", buildWall},
      {"runway", buildRunway},     {"plane", buildPlane},     {"tower", buildTower},
      {"streetlamp", buildStreetlamp}, {"ground", buildGround}, {"skydome", buildSkydome},
      {"spectator", buildSpectator}, {"drone", buildDrone}};
  for (const auto& [name, generate] : kinds) MeshLibrary::define(name, generate);
  return true;
}();

}  // namespace

}  // namespace gr
