// The guns' shapes. Each is built around the hand: the origin is the top of the grip, the barrel
// points along +z, and sizes are roughly those of the real thing, in metres.
#include <cmath>
#include <string_view>

#include "content/GunRoster.h"
#include "content/meshes/MeshKinds.h"

namespace gr {

namespace {

// Builds one gun model per request. buildGun turns the "index" parameter into a roster name, finds
// the shape with that name, starts a ModelBuilder with the standard parts and hands it to that
// gun's function together with the main colour. Each gun function fills body, barrel and grip,
// adds further parts of its own where needed, and places the same four points: muzzle, eject, grip
// and sight. Their positions are plain numbers repeated from the geometry, so moving a barrel
// means moving its muzzle point too.
const Color kBlack = rgb(0.06f, 0.06f, 0.065f);
const Color kSteel = rgb(0.2f, 0.2f, 0.22f);

// Every gun has these parts, in this order, so scenes can rely on them.
void standardParts(ModelBuilder& b) {
  // These come before the gun's own function runs, so body, barrel and grip are asked for first
  // and extras such as "slide" or "stock" come after them.
  b.part("body");
  b.part("barrel");
  b.part("grip");
}

// A trigger and its guard under the body, in front of the grip.
void triggerGuard(ModelBuilder& b, float z, float y, float scale, Color color) {
  // y is the underside of the body and z the middle of the guard. Offsets and sizes are scaled
  // alike, so the guard grows away from that anchor and stays attached: at scale 1 the lower bar
  // sits 0.022 below y, at 1.35 it sits 0.0297 below.
  b.add("body", boxAt({0, y - 0.022f * scale, z}, Vec3(0.018f, 0.004f, 0.045f) * scale, color));
  // The front post is centred half way down and is 0.022 tall, so it reaches from y to the lower
  // bar. There is no rear post.
  b.add("body", boxAt({0, y - 0.011f * scale, z + 0.022f * scale}, Vec3(0.018f, 0.022f, 0.004f) * scale, color));
  b.add("body", boxAt({0, y - 0.01f * scale, z - 0.004f * scale}, Vec3(0.005f, 0.016f, 0.005f) * scale, kBlack));
}

// The sights are added to "slide" rather than "body", so they go with the slide when that part is
// moved. Hammer and trigger guard belong to the body and stay behind.
void pistol(ModelBuilder& b, Color main) {
  b.part("slide");
  b.add("slide", boxAt({0, 0.035f, 0.055f}, {0.028f, 0.03f, 0.19f}, main));
  b.add("slide", boxAt({0, 0.053f, 0.14f}, {0.004f, 0.006f, 0.006f}, kBlack));
  b.add("slide", boxAt({0, 0.053f, -0.03f}, {0.016f, 0.006f, 0.006f}, kBlack));
  b.add("body", boxAt({0, 0.01f, 0.045f}, {0.026f, 0.022f, 0.16f}, shade(main, 0.7f)));
  b.add("body", boxAt({0, 0.045f, -0.045f}, {0.01f, 0.018f, 0.012f}, kBlack));  // hammer
  triggerGuard(b, 0.04f, 0.0f, 1.0f, shade(main, 0.7f));
  // The slide ends at z = 0.055 + 0.19 / 2 = 0.15, so only the last 0.011 of this cylinder shows
  // in front of it. Its far end, 0.161, is also the muzzle point's z.
  b.add("barrel", cylinderZ(0, 0.035f, 0.145f, 0.161f, 0.007f, kBlack, 12));
  // The lower end comes first (y, z, depth), then the upper end, then the shared width. The bottom
  // lies 0.02 further back than the top, which gives the grip its slant.
  b.add("grip", taperY(-0.11f, -0.032f, 0.044f, 0.0f, -0.012f, 0.04f, 0.03f, rgb(0.1f, 0.08f, 0.07f)));
  b.point("muzzle", {0, 0.035f, 0.161f});
  b.point("eject", {0.015f, 0.045f, 0.06f});
  b.point("grip", {0, -0.05f, -0.02f});
  b.point("sight", {0, 0.065f, -0.035f});
}

void revolver(ModelBuilder& b, Color main) {
  b.add("body", boxAt({0, 0.025f, 0.02f}, {0.026f, 0.045f, 0.085f}, main));
  b.add("body", boxAt({0, 0.052f, -0.028f}, {0.008f, 0.02f, 0.012f}, shade(main, 0.6f)));  // hammer
  triggerGuard(b, 0.01f, 0.0f, 1.0f, main);
  // The cylinder turns around its own axis: its pivot is that axis.
  b.part("cylinder", "", {0, 0.028f, 0.03f});
  // Coordinates here are relative to the pivot, so x and y are 0. With the pivot at z = 0.03, this
  // drum covers z 0.009 to 0.051 of the gun.
  b.add("cylinder", cylinderZ(0, 0, -0.021f, 0.021f, 0.021f, shade(main, 0.85f), 10));
  b.add("cylinder", cylinderZ(0, 0, 0.021f, 0.026f, 0.015f, shade(main, 0.7f), 10));
  b.add("barrel", cylinderZ(0, 0.04f, 0.055f, 0.215f, 0.009f, main, 12));
  b.add("barrel", boxAt({0, 0.05f, 0.135f}, {0.008f, 0.008f, 0.16f}, main));          // top rib
  b.add("barrel", cylinderZ(0, 0.027f, 0.055f, 0.125f, 0.004f, shade(main, 0.8f), 8));  // ejector rod
  b.add("barrel", boxAt({0, 0.058f, 0.205f}, {0.004f, 0.01f, 0.008f}, main));          // front sight
  b.add("grip", taperY(-0.1f, -0.045f, 0.04f, 0.0f, -0.015f, 0.036f, 0.032f, rgb(0.42f, 0.24f, 0.1f)));
  b.point("muzzle", {0, 0.04f, 0.215f});
  b.point("eject", {0.025f, 0.03f, 0.03f});
  b.point("grip", {0, -0.05f, -0.03f});
  b.point("sight", {0, 0.07f, -0.02f});
}

void smg(ModelBuilder& b, Color main) {
  b.add("body", boxAt({0, 0.03f, 0.07f}, {0.04f, 0.06f, 0.26f}, main));
  triggerGuard(b, 0.03f, 0.0f, 1.0f, main);
  b.add("barrel", cylinderZ(0, 0.04f, 0.2f, 0.25f, 0.014f, shade(main, 1.4f), 12));
  b.add("barrel", cylinderZ(0, 0.04f, 0.25f, 0.29f, 0.009f, kBlack, 12));
  b.part("magazine");
  b.add("magazine", boxAt({0, -0.075f, 0.1f}, {0.022f, 0.17f, 0.032f}, rgb(0.25f, 0.25f, 0.27f)), Mat4(1.0f));
  b.add("grip", taperY(-0.09f, -0.022f, 0.036f, 0.0f, -0.005f, 0.036f, 0.028f, kBlack));
  b.part("stock");
  // Two thin rods run from z = -0.26 to -0.06, where the body ends. The butt plate below spans
  // -0.266 to -0.258, so it overlaps the rod ends and leaves no gap.
  for (float x : {-0.015f, 0.015f}) b.add("stock", boxAt({x, 0.03f, -0.16f}, {0.006f, 0.006f, 0.2f}, kSteel));
  b.add("stock", boxAt({0, 0.01f, -0.262f}, {0.04f, 0.07f, 0.008f}, kSteel));
  b.part("sight");
  b.add("sight", boxAt({0, 0.065f, 0.0f}, {0.02f, 0.012f, 0.03f}, kBlack));
  b.add("sight", boxAt({0, 0.065f, 0.17f}, {0.006f, 0.014f, 0.01f}, kBlack));
  b.point("muzzle", {0, 0.04f, 0.29f});
  b.point("eject", {0.022f, 0.045f, 0.08f});
  b.point("grip", {0, -0.045f, -0.012f});
  b.point("sight", {0, 0.08f, -0.01f});
}

void shotgun(ModelBuilder& b, Color main) {
  const Color wood = rgb(0.5f, 0.3f, 0.13f);
  b.add("body", boxAt({0, 0.03f, 0.04f}, {0.04f, 0.065f, 0.2f}, main));
  triggerGuard(b, 0.0f, 0.0f, 1.1f, main);
  b.add("barrel", cylinderZ(0, 0.05f, 0.14f, 0.64f, 0.012f, main, 12));
  b.add("barrel", cylinderZ(0, 0.022f, 0.14f, 0.56f, 0.011f, shade(main, 0.8f), 10));  // magazine tube
  // The barrel's top is at y = 0.05 + 0.012 = 0.062, and the bead is centred half its height above
  // that, so it rests on the surface.
  b.add("barrel", boxAt({0, 0.064f, 0.63f}, {0.004f, 0.004f, 0.004f}, rgb(0.9f, 0.85f, 0.6f)));  // bead
  b.part("pump");
  // Shares the magazine tube's axis (y = 0.022) with a larger radius, so the pump still surrounds
  // the tube when it slides along z.
  b.add("pump", cylinderZ(0, 0.022f, 0.25f, 0.40f, 0.02f, wood, 10));
  b.part("stock", "wood");
  // The rear end comes first, then the front. The front end is at z = -0.06, exactly where the
  // body stops (0.04 - 0.1); change one and the other must follow.
  b.add("stock", taperZ(-0.40f, -0.03f, {0.04f, 0.13f}, -0.06f, 0.02f, {0.035f, 0.05f}, wood));
  b.add("grip", taperY(-0.06f, -0.07f, 0.035f, 0.0f, -0.045f, 0.04f, 0.03f, wood));
  b.point("muzzle", {0, 0.05f, 0.64f});
  b.point("eject", {0.022f, 0.04f, 0.05f});
  b.point("grip", {0, -0.03f, -0.06f});
  b.point("sight", {0, 0.08f, -0.04f});
}

void rifle(ModelBuilder& b, Color main) {
  b.add("body", boxAt({0, 0.03f, 0.06f}, {0.04f, 0.065f, 0.28f}, kBlack));
  b.add("body", boxAt({0, 0.035f, 0.31f}, {0.05f, 0.055f, 0.22f}, main));  // handguard
  triggerGuard(b, 0.02f, 0.0f, 1.0f, kBlack);
  b.add("barrel", cylinderZ(0, 0.04f, 0.42f, 0.56f, 0.008f, kSteel, 10));
  b.add("barrel", cylinderZ(0, 0.04f, 0.56f, 0.60f, 0.011f, kBlack, 10));  // flash hider
  b.add("barrel", boxAt({0, 0.07f, 0.5f}, {0.006f, 0.05f, 0.01f}, kBlack));  // front sight post
  b.part("magazine");
  // Both halves are built at the origin and then turned and moved, so each tilts about its own
  // centre. The second is tilted more and sits further forward, which makes the curve. Their
  // centres are about 0.083 apart and each is 0.09 long, so they overlap at the joint.
  b.add("magazine", boxAt({0, 0, 0}, {0.025f, 0.09f, 0.06f}, main), {0, -0.04f, 0.13f}, {-10, 0, 0});
  b.add("magazine", boxAt({0, 0, 0}, {0.025f, 0.09f, 0.055f}, main), {0, -0.12f, 0.152f}, {-25, 0, 0});
  b.add("grip", taperY(-0.09f, -0.04f, 0.036f, 0.0f, -0.015f, 0.036f, 0.028f, kBlack));
  b.part("stock");
  b.add("stock", taperZ(-0.36f, 0.0f, {0.04f, 0.12f}, -0.08f, 0.03f, {0.035f, 0.05f}, main));
  b.part("sight");
  b.add("sight", boxAt({0, 0.082f, 0.04f}, {0.025f, 0.012f, 0.12f}, kBlack));  // carry handle
  // Two short feet carry the handle: they reach from y = 0.061, just inside the body's top at
  // 0.0625, to 0.077, just inside the handle's underside at 0.076.
  for (float z : {-0.01f, 0.09f}) b.add("sight", boxAt({0, 0.069f, z}, {0.02f, 0.016f, 0.015f}, kBlack));
  b.point("muzzle", {0, 0.04f, 0.60f});
  b.point("eject", {0.022f, 0.045f, 0.09f});
  b.point("grip", {0, -0.045f, -0.03f});
  b.point("sight", {0, 0.1f, -0.02f});
}

void sniper(ModelBuilder& b, Color main) {
  b.add("body", boxAt({0, 0.03f, 0.05f}, {0.035f, 0.05f, 0.25f}, kSteel));
  b.add("body", taperZ(0.17f, 0.01f, {0.05f, 0.06f}, 0.55f, 0.015f, {0.04f, 0.045f}, main));  // forend
  // The cylinder is made along z, then turned 90 degrees about y so that it lies across the gun.
  // Centred at x = 0.03 with half length 0.02, it ends at x = 0.05, where the knob is placed.
  b.add("body", cylinderZ(0, 0, -0.02f, 0.02f, 0.004f, kSteel, 6),
        composeTransform({0.03f, 0.035f, -0.02f}, {0, 90, 0}));  // bolt handle
  b.add("body", Primitives::sphere(0.008f, kBlack, 8, 4), composeTransform({0.05f, 0.035f, -0.02f}));
  triggerGuard(b, 0.0f, 0.005f, 1.0f, kSteel);
  b.add("barrel", cylinderZ(0, 0.035f, 0.17f, 0.79f, 0.011f, kSteel, 12, 0.008f));
  b.add("barrel", boxAt({0, 0.035f, 0.815f}, {0.03f, 0.022f, 0.05f}, kBlack));  // muzzle brake
  b.part("scope");
  const Color glass = rgb(0.07f, 0.07f, 0.08f);
  b.add("scope", cylinderZ(0, 0.095f, -0.06f, 0.24f, 0.013f, glass, 12));
  // The last argument is the radius at the far end: this piece widens from the tube's 0.013 to
  // 0.022 and so meets the front bell that follows without a step.
  b.add("scope", cylinderZ(0, 0.095f, 0.24f, 0.28f, 0.013f, glass, 12, 0.022f));
  b.add("scope", cylinderZ(0, 0.095f, 0.28f, 0.34f, 0.022f, glass, 12));
  b.add("scope", cylinderZ(0, 0.095f, -0.11f, -0.06f, 0.018f, glass, 12));
  b.add("scope", cylinderY(0, 0.09f, 0.1f, 0.122f, 0.008f, glass, 8));
  // The mounts span y 0.055 to 0.085: from the top of the body up into the tube, whose underside
  // is at 0.095 - 0.013 = 0.082.
  for (float z : {0.0f, 0.16f}) b.add("scope", boxAt({0, 0.07f, z}, {0.012f, 0.03f, 0.015f}, glass));
  b.part("stock");
  b.add("stock", taperZ(-0.42f, -0.01f, {0.045f, 0.14f}, -0.07f, 0.02f, {0.04f, 0.06f}, main));
  b.add("stock", boxAt({0, 0.065f, -0.25f}, {0.036f, 0.03f, 0.14f}, shade(main, 0.9f)));  // cheek rest
  b.add("grip", taperY(-0.09f, -0.05f, 0.038f, 0.0f, -0.03f, 0.04f, 0.03f, main));
  b.point("muzzle", {0, 0.035f, 0.84f});
  b.point("eject", {0.02f, 0.045f, 0.03f});
  b.point("grip", {0, -0.045f, -0.04f});
  // Lies on the scope's axis, 0.01 behind its rear end, so a view from here looks along the tube.
  // Move it together with the scope.
  b.point("sight", {0, 0.095f, -0.12f});
}

void magnum(ModelBuilder& b, Color main) {
  b.part("slide");
  // A slide that narrows to the top: a triangular look.
  b.add("slide", Primitives::hexahedron({Vec3(-0.019f, 0.02f, -0.05f), Vec3(0.019f, 0.02f, -0.05f),
                                         Vec3(0.019f, 0.02f, 0.215f), Vec3(-0.019f, 0.02f, 0.215f),
                                         Vec3(-0.01f, 0.062f, -0.05f), Vec3(0.01f, 0.062f, -0.05f),
                                         Vec3(0.01f, 0.062f, 0.215f), Vec3(-0.01f, 0.062f, 0.215f)},
                                        main));
  b.add("body", boxAt({0, 0.005f, 0.07f}, {0.034f, 0.03f, 0.2f}, shade(main, 0.75f)));
  b.add("body", boxAt({0, 0.062f, -0.062f}, {0.012f, 0.024f, 0.016f}, kBlack));  // hammer
  triggerGuard(b, 0.05f, -0.01f, 1.35f, shade(main, 0.75f));
  b.add("barrel", cylinderZ(0, 0.042f, 0.215f, 0.235f, 0.01f, kBlack, 12));
  b.add("slide", boxAt({0, 0.066f, 0.08f}, {0.012f, 0.008f, 0.2f}, kBlack));      // sight rail
  b.add("slide", boxAt({0, 0.074f, 0.2f}, {0.004f, 0.008f, 0.01f}, kBlack));      // front sight
  b.add("slide", boxAt({0, 0.074f, -0.035f}, {0.018f, 0.008f, 0.01f}, kBlack));   // rear sight
  // After the 0.2 shift the grooves lie at z = -0.04, -0.025 and -0.01, near the rear of the
  // slide. The boxes are 0.04 wide, a little more than the slide at that height, so they stand out
  // on both sides.
  for (float z : {0.16f, 0.175f, 0.19f})  // grooves along the slide
    b.add("slide", boxAt({0, 0.04f, z - 0.2f}, {0.04f, 0.03f, 0.004f}, shade(main, 0.6f)));
  b.add("grip", taperY(-0.14f, -0.04f, 0.058f, 0.0f, -0.015f, 0.052f, 0.04f, kBlack));
  b.point("muzzle", {0, 0.042f, 0.235f});
  b.point("eject", {0.02f, 0.05f, 0.08f});
  b.point("grip", {0, -0.07f, -0.03f});
  b.point("sight", {0, 0.085f, -0.045f});
}

void doubleBarrel(ModelBuilder& b, Color main) {
  const Color wood = rgb(0.5f, 0.2f, 0.08f);
  b.add("body", boxAt({0, 0.03f, 0.03f}, {0.05f, 0.05f, 0.1f}, main));
  for (float x : {-0.012f, 0.012f}) b.add("body", boxAt({x, 0.06f, -0.015f}, {0.006f, 0.018f, 0.012f}, shade(main, 0.6f)));
  b.add("body", boxAt({0, 0.022f, 0.2f}, {0.045f, 0.03f, 0.2f}, wood));  // forend
  triggerGuard(b, 0.0f, 0.005f, 1.1f, main);
  // Centres are 0.025 apart and the radius is 0.012, which leaves 0.001 between the barrels. There
  // is one muzzle point for both, on the middle line at x = 0.
  for (float x : {-0.0125f, 0.0125f}) b.add("barrel", cylinderZ(x, 0.045f, 0.08f, 0.63f, 0.012f, kSteel, 12));
  b.add("barrel", boxAt({0, 0.06f, 0.355f}, {0.008f, 0.006f, 0.55f}, kSteel));  // rib
  b.part("stock", "wood");
  b.add("stock", taperZ(-0.38f, -0.04f, {0.042f, 0.14f}, -0.02f, 0.02f, {0.035f, 0.05f}, wood));
  b.add("grip", taperY(-0.07f, -0.06f, 0.035f, 0.0f, -0.03f, 0.04f, 0.032f, wood));
  b.point("muzzle", {0, 0.045f, 0.63f});
  b.point("eject", {0.025f, 0.05f, 0.06f});
  b.point("grip", {0, -0.035f, -0.05f});
  b.point("sight", {0, 0.085f, -0.03f});
}

void minigun(ModelBuilder& b, Color main) {
  b.add("body", boxAt({0, 0.02f, 0.0f}, {0.11f, 0.11f, 0.22f}, main));
  b.add("body", cylinderZ(0, 0.02f, -0.16f, -0.11f, 0.045f, kSteel, 12));  // motor
  // The barrels spin around their axis: the part's pivot is that axis.
  b.part("barrel").offset = {0, 0.02f, 0.11f};
  constexpr float kPi = 3.14159265358979f;
  // Six barrels 60 degrees apart on a circle of radius 0.03 about the pivot; i = 1 gives roughly
  // (0.015, 0.026). They start at the pivot's z of 0.11, the body's front face, so their ends are
  // at 0.11 + 0.45 = 0.56, the z of the muzzle point, which is given in gun coordinates and not
  // relative to the pivot.
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    b.add("barrel", cylinderZ(0.03f * std::cos(a), 0.03f * std::sin(a), 0.0f, 0.45f, 0.008f, kSteel, 8));
  }
  // The clamps must reach past the barrels' outer edge, 0.03 + 0.008 = 0.038, to enclose them;
  // 0.042 does.
  for (float z : {0.06f, 0.36f}) b.add("barrel", cylinderZ(0, 0, z, z + 0.02f, 0.042f, kBlack, 12));
  b.add("barrel", cylinderZ(0, 0, 0.0f, 0.4f, 0.012f, kBlack, 8));
  b.part("handle");
  b.add("handle", boxAt({0, 0.12f, 0.0f}, {0.02f, 0.02f, 0.14f}, kBlack));
  for (float z : {-0.06f, 0.06f}) b.add("handle", boxAt({0, 0.09f, z}, {0.02f, 0.05f, 0.02f}, kBlack));
  b.part("ammo");
  b.add("ammo", boxAt({-0.1f, -0.01f, -0.03f}, {0.09f, 0.1f, 0.12f}, rgb(0.25f, 0.3f, 0.18f)));
  b.add("ammo", boxAt({-0.05f, 0.0f, 0.02f}, {0.02f, 0.03f, 0.03f}, kSteel));
  // This grip starts at y = -0.035 instead of 0, because that is the underside of the deep body
  // (0.02 - 0.055).
  b.add("grip", taperY(-0.12f, -0.09f, 0.04f, -0.035f, -0.07f, 0.04f, 0.032f, kBlack));
  b.point("muzzle", {0, 0.02f, 0.56f});
  b.point("eject", {0.06f, -0.03f, 0.05f});
  b.point("grip", {0, -0.08f, -0.08f});
  b.point("sight", {0, 0.15f, -0.06f});
}

void blaster(ModelBuilder& b, Color main) {
  const Color glow = rgb(0.15f, 0.85f, 1.0f);
  MeshData shell = Primitives::capsule(0.03f, 0.24f, main, 12, 3);
  b.add("body", shell, composeTransform({0, 0.035f, 0.04f}, {90, 0, 0}));
  // Corners go round the lower face, then round the upper face in the same order. The lower face
  // is at y = 0.06, inside the shell whose top is at 0.065, so the fin has no gap beneath it.
  b.add("body", Primitives::hexahedron({Vec3(-0.004f, 0.06f, -0.08f), Vec3(0.004f, 0.06f, -0.08f),
                                        Vec3(0.004f, 0.06f, 0.06f), Vec3(-0.004f, 0.06f, 0.06f),
                                        Vec3(-0.003f, 0.085f, -0.1f), Vec3(0.003f, 0.085f, -0.1f),
                                        Vec3(0.003f, 0.07f, -0.02f), Vec3(-0.003f, 0.07f, -0.02f)},
                                       glow));  // fin
  b.add("barrel", cylinderZ(0, 0.035f, 0.15f, 0.27f, 0.012f, rgb(0.55f, 0.58f, 0.62f), 12));
  b.add("barrel", cylinderZ(0, 0.035f, 0.27f, 0.30f, 0.014f, glow, 12, 0.006f));  // emitter
  b.part("rings");
  // The rings are 0.012 long and start 0.03 apart, leaving gaps of 0.018. The last ends at z =
  // 0.262, short of the emitter at 0.27.
  for (float z : {0.19f, 0.22f, 0.25f}) b.add("rings", cylinderZ(0, 0.035f, z, z + 0.012f, 0.021f, glow, 12));
  b.part("magazine");
  b.add("magazine", cylinderY(0, 0.07f, -0.05f, 0.01f, 0.012f, glow, 10));
  b.add("grip", taperY(-0.1f, -0.06f, 0.036f, 0.0f, -0.02f, 0.036f, 0.03f, rgb(0.25f, 0.27f, 0.3f)));
  b.point("muzzle", {0, 0.035f, 0.30f});
  b.point("eject", {0.03f, 0.05f, 0.02f});
  b.point("grip", {0, -0.05f, -0.04f});
  b.point("sight", {0, 0.09f, -0.06f});
}

// Ties a roster name to the function that builds the shape and to the colour used when the mesh
// parameters give none. The name must match the roster's spelling exactly.
struct GunDef {
  const char* name;
  void (*build)(ModelBuilder&, Color);
  Color main;
};

// The shapes, by the names of assets/guns.json (which gives their order and number).
const GunDef kGuns[] = {
    {"Pistol", pistol, rgb(0.18f, 0.18f, 0.2f)},          {"Revolver", revolver, rgb(0.72f, 0.72f, 0.76f)},
    {"SMG", smg, rgb(0.1f, 0.1f, 0.11f)},                 {"Shotgun", shotgun, rgb(0.22f, 0.22f, 0.24f)},
    {"Rifle", rifle, rgb(0.33f, 0.36f, 0.22f)},           {"Sniper", sniper, rgb(0.62f, 0.52f, 0.36f)},
    {"Magnum", magnum, rgb(0.85f, 0.66f, 0.18f)},         {"DoubleBarrel", doubleBarrel, rgb(0.7f, 0.7f, 0.72f)},
    {"Minigun", minigun, rgb(0.6f, 0.1f, 0.08f)},         {"Blaster", blaster, rgb(0.9f, 0.92f, 0.95f)},
};

// Compares the text, not the pointers, since the roster's strings and these are separate. Returns
// nullptr when no shape has the name; the pointer otherwise refers to the static table and must
// not be freed.
const GunDef* findGun(const char* name) {
  for (const GunDef& g : kGuns)
    if (std::string_view(g.name) == name) return &g;
  return nullptr;
}

}  // namespace

// The index range comes from the roster and the shapes from kGuns, so a gun can be listed without
// having a shape. Lookup goes by name, so reordering the roster needs no change to kGuns.
Model buildGun(ParamReader& p) {
  const int index = p.integer("index", 0, 0, GunRoster::count() - 1);
  const GunDef* gun = findGun(GunRoster::name(index));
  // Runs before the check for a missing shape, so the default must not read through a null gun;
  // kSteel stands in and is then unused.
  const Color main = p.color("color", gun ? gun->main : kSteel);
  // Reports the roster name through the reader and returns an empty model, before the build
  // function would be called through a null pointer.
  if (!gun) {
    p.reject(std::string("no shape for the gun named '") + GunRoster::name(index) + "' (assets/guns.json)");
    return {};
  }
  ModelBuilder b;
  standardParts(b);
  gun->build(b, main);
  return b.finish();
}

}  // namespace gr
