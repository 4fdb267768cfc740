// The environments' larger pieces: trees, buildings, cars, the airport, lamps, ground and sky.
#include <algorithm>
#include <cmath>

#include "content/meshes/MeshKinds.h"
#include "engine/assets/Noise.h"
#include "engine/assets/TextureGen.h"

namespace gr {

namespace {

// Jitters every vertex of a welded mesh by up to `amount` of its distance from the origin, then
// facets it: an organic, low-poly look without cracks.
MeshData lumpy(MeshData m, SeededRandom& rng, float amount, Color color) {
  // The scaling is along the line from the origin, so the mesh must still be centred there;
  // buildTree lumps its blobs before placing them. The generator belongs to the caller and moves
  // on, so successive blobs come out different.
  for (Vertex& v : m.vertices) {
    v.position *= 1.0f + rng.range(-amount, amount);
    v.color = shade(color, rng.range(0.88f, 1.08f));
  }
  return Primitives::flatShaded(m);
}

}  // namespace

Model buildTree(ParamReader& p) {
  const float h = p.number("height", 5.0f, 0.5f, 60.0f);
  const uint32_t seed = p.seed();
  const std::string style = p.choice("style", "pine", {"pine", "round"});
  const Color trunkColor = p.color("trunkColor", rgb(0.36f, 0.25f, 0.16f));
  // Read after the style, which decides the default green.
  const Color leaves = p.color("foliageColor", style == "pine" ? rgb(0.13f, 0.36f, 0.18f) : rgb(0.25f, 0.5f, 0.18f));

  SeededRandom rng(hash32(seed, 0x7EEu));
  ModelBuilder b;
  b.part("trunk", "bark");
  b.part("foliage");
  if (style == "pine") {
    // At 5 m the trunk is 3 m tall and narrows from 0.2 to 0.1 in radius. Its top ends inside the
    // second cone, which hides it.
    b.add("trunk", cylinderY(0, 0, 0, h * 0.6f, h * 0.04f, trunkColor, 8, h * 0.02f));
    const int tiers = 4;
    for (int i = 0; i < tiers; ++i) {
      // The tiers span 0.22 to 0.58, 0.39 to 0.72, 0.56 to 0.86 and 0.73 to 1.00 of the height.
      // Each starts below the previous tip, so no trunk shows between them, and the last tip lands
      // exactly on h. Changing one of these factors breaks that balance.
      const float base = h * (0.22f + 0.17f * i);
      const float height = h * (0.36f - 0.03f * i);
      const float radius = h * 0.27f * (1.0f - 0.2f * i) * rng.range(0.9f, 1.1f);
      // A top radius of zero makes the cylinder a cone. It is built around its own middle, hence
      // the lift by half its height when it is added.
      MeshData cone = Primitives::cylinder(radius, 0.0f, height, shade(leaves, rng.range(0.85f, 1.1f)), 10);
      // A ten-sided cone looks the same after 36 degrees, so this range already covers every
      // distinct turn.
      b.add("foliage", cone, {0, base + height * 0.5f, 0}, {0, rng.range(0.0f, 36.0f), 0});
    }
  } else {
    b.add("trunk", cylinderY(0, 0, 0, h * 0.55f, h * 0.05f, trunkColor, 8, h * 0.03f));
    // Centres as fractions of the height, with the radii below. The highest blob reaches 0.66 +
    // 0.3 = 0.96, or 0.996 with the largest 12% bump, so the crown stays within h. The trunk ends
    // at 0.55, inside that blob.
    const Vec3 blobs[3] = {{0, 0.66f, 0}, {0.17f, 0.56f, 0.08f}, {-0.14f, 0.58f, -0.1f}};
    const float sizes[3] = {0.3f, 0.22f, 0.21f};
    for (int i = 0; i < 3; ++i) {
      MeshData blob = lumpy(Primitives::icosphere(h * sizes[i], leaves, 1), rng, 0.12f, leaves);
      b.add("foliage", blob, blobs[i] * h + Vec3(rng.range(-0.03f, 0.03f) * h, 0, rng.range(-0.03f, 0.03f) * h));
    }
  }
  return b.finish();
}

Model buildBuilding(ParamReader& p) {
  const float w = p.number("width", 10.0f, 1.0f, 300.0f);
  const float h = p.number("height", 12.0f, 2.0f, 500.0f);
  const float d = p.number("depth", 10.0f, 1.0f, 300.0f);
  // The defaults are clamped to the same limits as the parameters, since a 500 m building would
  // otherwise ask for 167 floors. A 12 m one gets 4.
  const int floors = p.integer("floors", std::clamp(static_cast<int>(std::lround(h / 3.0f)), 1, 60), 1, 60);
  // The default gives at least one window, but a caller may pass 0 for a blank building.
  const int windows = p.integer("windows", std::clamp(static_cast<int>(std::lround(w / 2.5f)), 1, 30), 0, 30);
  const Color color = p.color("color", rgb(0.78f, 0.72f, 0.62f));
  const Color glass = p.color("windowColor", rgb(0.25f, 0.35f, 0.5f));
  const Color roof = p.color("roofColor", rgb(0.35f, 0.33f, 0.32f));

  ModelBuilder b;
  b.part("body", "concrete");
  b.part("windows");
  b.add("body", boxAt({0, h * 0.5f, 0}, {w, h, d}, color, 0.25f));
  const float fh = h / floors;
  // Ledges mark the joints between floors, so the ground is skipped: four floors of 3 m give
  // ledges at 3, 6 and 9 m.
  for (int f = 1; f < floors; ++f)
    b.add("body", boxAt({0, f * fh, 0}, {w + 0.12f, 0.12f, d + 0.12f}, shade(color, 0.85f), 0.25f));
  // The slab rests on the walls and ends at h + 0.25, which is where the "top" point sits.
  b.add("body", boxAt({0, h + 0.125f, 0}, {w + 0.3f, 0.25f, d + 0.3f}, roof));
  // A box standing on the roof slab, from h + 0.25 to h + 1.45. Its near side is at x = 0.025 w,
  // so it leaves the "top" point at x = 0 uncovered.
  b.add("body", boxAt({w * 0.15f, h + 0.85f, -d * 0.1f}, {w * 0.25f, 1.2f, d * 0.25f}, roof));

  // Windows on all four sides, a door in the middle of the front.
  const float doorHalf = std::min(0.6f, w * 0.2f);
  // Fetches the part declared above so that polygons can be written straight into its mesh. Both
  // parts exist before the reference is taken, and none is added while it is in use.
  MeshData& win = b.part("windows").mesh;
  // Fills one wall with a grid of windows. The wall is described by its outward normal, the
  // horizontal direction along it, its length in that direction and its distance from the centre.
  auto face = [&](Vec3 normal, Vec3 along, float length, float depthOffset, int count) {
    // Also guards the division by count just below.
    if (count <= 0) return;
    const float cell = length / count;
    // With the default sizes a cell is 2.5 m wide, giving windows 1.375 m wide and 1.5 m tall; the
    // 1.4 m limit stops wide cells from becoming sheets of glass.
    const float ww = std::min(1.4f, cell * 0.55f), wh = fh * 0.5f;
    for (int f = 0; f < floors; ++f)
      for (int i = 0; i < count; ++i) {
        const float u = -length * 0.5f + cell * (i + 0.5f);
        // Leaves out the ground-floor windows that would overlap the door; the test on normal.z
        // picks the front alone. By default the middle windows are at u = -1.25 and 1.25, within
        // 0.6 + 0.6875 = 1.2875, so both are dropped.
        if (f == 0 && normal.z > 0.5f && std::fabs(u) < doorHalf + ww * 0.5f) continue;
        // The panes float 0.02 in front of the wall, as they would flicker against it in the same
        // plane. The sill is at 0.3 of the floor's height.
        const Vec3 c = normal * (depthOffset + 0.02f) + along * u + Vec3(0, f * fh + fh * 0.3f + wh * 0.5f, 0);
        const Vec3 hu = along * (ww * 0.5f), hv(0, wh * 0.5f, 0);
        win.addFlatPolygon({c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv}, normal, glass);
      }
  };
  // Scales the count by depth over width so the spacing matches the front: 4 windows on 10 m
  // become 8 on a 20 m side. A shallow side keeps one column, unless windows are switched off
  // altogether.
  const int sideCount = windows == 0 ? 0 : std::max(1, static_cast<int>(std::lround(windows * d / w)));
  face({0, 0, 1}, {1, 0, 0}, w, d * 0.5f, windows);
  face({0, 0, -1}, {1, 0, 0}, w, d * 0.5f, windows);
  face({1, 0, 0}, {0, 0, 1}, d, w * 0.5f, sideCount);
  face({-1, 0, 0}, {0, 0, 1}, d, w * 0.5f, sideCount);
  const float doorH = std::min(2.2f, fh * 0.8f);
  // The door shares the panes' offset from the wall and goes into the "windows" part with its own
  // colour, so whatever restyles that part reaches the door too.
  const Vec3 dc(0, doorH * 0.5f, d * 0.5f + 0.02f);
  win.addFlatPolygon({dc + Vec3(-doorHalf, -doorH * 0.5f, 0), dc + Vec3(doorHalf, -doorH * 0.5f, 0),
                      dc + Vec3(doorHalf, doorH * 0.5f, 0), dc + Vec3(-doorHalf, doorH * 0.5f, 0)},
                     {0, 0, 1}, rgb(0.3f, 0.2f, 0.15f));
  b.point("top", {0, h + 0.25f, 0});
  return b.finish();
}

Model buildCar(ParamReader& p) {
  const float length = p.number("length", 4.2f, 1.0f, 20.0f);
  const Color color = p.color("color", rgb(0.75f, 0.1f, 0.1f));

  // The measurements below are metres for a 4.2 m car and are multiplied by s, so the whole car
  // scales evenly: at 2.1 m long it is 0.9 m wide.
  const float s = length / 4.2f;
  const Color glass = rgb(0.15f, 0.2f, 0.28f), trim = rgb(0.2f, 0.2f, 0.21f);
  ModelBuilder b;
  b.part("body");
  b.part("wheels");
  b.add("body", boxAt(Vec3(0, 0.65f, 0) * s, Vec3(1.8f, 0.6f, 4.2f) * s, color));
  // The cabin's four lower corners come first, then the four upper ones in the same order. It
  // starts at 0.95, the top of the body box, and narrows upwards.
  b.add("body", Primitives::hexahedron({Vec3(-0.85f, 0.95f, -1.2f) * s, Vec3(0.85f, 0.95f, -1.2f) * s,
                                        Vec3(0.85f, 0.95f, 0.9f) * s, Vec3(-0.85f, 0.95f, 0.9f) * s,
                                        Vec3(-0.72f, 1.45f, -0.9f) * s, Vec3(0.72f, 1.45f, -0.9f) * s,
                                        Vec3(0.72f, 1.45f, 0.45f) * s, Vec3(-0.72f, 1.45f, 0.45f) * s},
                                       glass));
  // Overlaps the top of the cabin by 0.005, so no gap opens under the roof.
  b.add("body", boxAt(Vec3(0, 1.47f, -0.22f) * s, Vec3(1.42f, 0.05f, 1.3f) * s, color));
  for (float x : {-0.6f, 0.6f}) {
    // Centred on the body's end face at 2.1, so half of the lamp's depth stands out. Pale lamps at
    // +z and red ones at -z tell front from back.
    b.add("body", boxAt(Vec3(x, 0.8f, 2.1f) * s, Vec3(0.3f, 0.12f, 0.04f) * s, rgb(1.0f, 0.95f, 0.8f)));
    b.add("body", boxAt(Vec3(x, 0.8f, -2.1f) * s, Vec3(0.3f, 0.12f, 0.04f) * s, rgb(0.8f, 0.05f, 0.05f)));
  }
  for (float z : {-2.12f, 2.12f}) b.add("body", boxAt(Vec3(0, 0.42f, z) * s, Vec3(1.84f, 0.14f, 0.12f) * s, trim));
  for (float x : {-0.82f, 0.82f})
    for (float z : {-1.35f, 1.35f}) {
      // Euler z = 90 lays the wheel's axis along x.
      b.add("wheels", Primitives::cylinder(0.34f * s, 0.34f * s, 0.24f * s, rgb(0.05f, 0.05f, 0.05f), 10),
            Vec3(x, 0.34f, z) * s, {0, 0, 90});
      // The hub is 0.02 longer than the tyre, so it shows 0.01 beyond it on both sides. Radius and
      // centre height are both 0.34 for the tyre, which puts it on the ground.
      b.add("wheels", Primitives::cylinder(0.18f * s, 0.18f * s, 0.26f * s, rgb(0.6f, 0.6f, 0.62f), 8),
            Vec3(x, 0.34f, z) * s, {0, 0, 90});
    }
  return b.finish();
}

Model buildRunway(ParamReader& p) {
  const float length = p.number("length", 300.0f, 20.0f, 5000.0f);
  const float width = p.number("width", 45.0f, 5.0f, 200.0f);
  const Color color = p.color("color", rgb(0.2f, 0.2f, 0.21f));

  ModelBuilder b;
  b.part("runway", "asphalt");
  b.part("markings");
  b.add("runway", Primitives::plane(width, length, color, 1, 10, 0.1f));
  // The stripes are written directly into this mesh, as flat rectangles 0.02 above the asphalt to
  // keep the two surfaces from flickering.
  MeshData& marks = b.part("markings").mesh;
  const Color paint = rgb(0.92f, 0.92f, 0.9f);
  auto stripe = [&](float x, float z, float sx, float sz) {
    const float y = 0.02f;
    marks.addFlatPolygon({{x - sx * 0.5f, y, z - sz * 0.5f}, {x + sx * 0.5f, y, z - sz * 0.5f},
                          {x + sx * 0.5f, y, z + sz * 0.5f}, {x - sx * 0.5f, y, z + sz * 0.5f}},
                         {0, 1, 0}, paint);
  };
  const float dash = std::min(30.0f, length * 0.1f), gap = dash * 0.66f;
  // Keeps the centre line away from the threshold stripes: at 300 m it stops at 90, while those
  // stripes cover 115 to 145.
  const float end = length * 0.5f - std::min(60.0f, length * 0.2f);
  // Adds a dash if it fits whole, so the line may stop short of the far end. At 300 m the dashes
  // are 30 long with 19.8 between them, and four fit, the last from 59.4 to 89.4.
  for (float z = -end; z + dash <= end; z += dash + gap) stripe(0, z + dash * 0.5f, 0.9f, dash);
  for (float x : {-width * 0.5f + 1.0f, width * 0.5f - 1.0f}) stripe(x, 0, 0.9f, length - 2.0f);
  // Threshold stripes at both ends, four each side of the centre line.
  const float thresholdLength = std::min(30.0f, length * 0.1f);
  for (float sz : {-1.0f, 1.0f})
    for (int i = 0; i < 8; ++i) {
      // i / 4 decides the side and i % 4 the place on it. At a width of 45 the stripes stand 3,
      // 7.05, 11.1 and 15.15 from the centre line.
      const float x = (i < 4 ? -1.0f : 1.0f) * (3.0f + (i % 4) * width * 0.09f);
      stripe(x, sz * (length * 0.5f - 5.0f - thresholdLength * 0.5f), 1.8f, thresholdLength);
    }
  return b.finish();
}

Model buildPlane(ParamReader& p) {
  const float length = p.number("length", 40.0f, 2.0f, 100.0f);
  const Color color = p.color("color", rgb(0.94f, 0.94f, 0.95f));
  const Color stripe = p.color("stripeColor", rgb(0.15f, 0.3f, 0.7f));
  const Color tail = p.color("tailColor", rgb(0.15f, 0.3f, 0.7f));

  const float s = length / 40.0f;
  // Matches the wheels: their centres are 3.35 below the axis and their radius is 0.45, together
  // 3.8, so they touch y = 0. Change one and the others must follow.
  const float lift = 3.8f;  // the fuselage's axis above the ground, on its gear
  ModelBuilder b;
  b.part("plane");
  // Lets the code below use the measurements of a 40 m plane around the fuselage's axis. The
  // lambda scales both mesh and position: at 20 m a wheel's centre is at (3.8 - 3.35) * 0.5 =
  // 0.225, equal to its scaled radius.
  auto add = [&](const MeshData& m, Vec3 at = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
    b.add("plane", m, composeTransform(Vec3(0, lift * s, 0) + at * s, euler, Vec3(s)));
  };
  // The fuselage is a profile revolved around its length (built around y, turned onto z).
  const float prof[][2] = {{0, -20},   {0.5f, -19.5f}, {1.2f, -17}, {1.9f, -12}, {2.0f, -9},  {2.0f, 12},
                           {1.9f, 14.5f}, {1.6f, 16.5f}, {1.1f, 18.3f}, {0.5f, 19.5f}, {0, 20}};
  std::vector<LathePoint> profile;
  for (const auto& q : prof) profile.push_back({q[0], q[1], color, false});
  // The quarter turn around x carries +y to +z, so the profile's last point becomes the nose at z
  // = 20 and its first the tail.
  add(Primitives::lathe(profile, 16), {0, 0, 0}, {90, 0, 0});
  for (float side : {-1.0f, 1.0f}) {
    add(boxAt({side * 1.99f, 0.55f, 1.0f}, {0.05f, 0.25f, 26.0f}, rgb(0.1f, 0.15f, 0.3f)));  // windows
    add(boxAt({side * 1.985f, -0.1f, 0.0f}, {0.04f, 0.3f, 30.0f}, stripe));
    // Swept wings with a little dihedral, and the tailplane.
    const float x0 = side * 1.6f, x1 = side * 18.0f;
    add(Primitives::hexahedron({Vec3(x0, -0.8f - 0.25f, -3), Vec3(x1, 0.4f - 0.08f, -9),
                                Vec3(x1, 0.4f - 0.08f, -6.5f), Vec3(x0, -0.8f - 0.25f, 5),
                                Vec3(x0, -0.8f + 0.25f, -3), Vec3(x1, 0.4f + 0.08f, -9),
                                Vec3(x1, 0.4f + 0.08f, -6.5f), Vec3(x0, -0.8f + 0.25f, 5)},
                               color));
    add(Primitives::hexahedron({Vec3(side * 0.5f, 0.4f, -17), Vec3(side * 6.5f, 0.85f, -19.5f),
                                Vec3(side * 6.5f, 0.85f, -18), Vec3(side * 0.5f, 0.4f, -14),
                                Vec3(side * 0.5f, 0.6f, -17), Vec3(side * 6.5f, 0.95f, -19.5f),
                                Vec3(side * 6.5f, 0.95f, -18), Vec3(side * 0.5f, 0.6f, -14)},
                               color));
    // Engines on pylons under the wings.
    add(cylinderZ(side * 6.5f, -1.9f, 1.5f, 5.5f, 1.0f, rgb(0.75f, 0.76f, 0.78f), 10));
    // A thin, darker and narrower disc on the engine's front end, which reads as the intake.
    add(cylinderZ(side * 6.5f, -1.9f, 5.5f, 5.55f, 0.85f, rgb(0.1f, 0.1f, 0.12f), 10));
    add(boxAt({side * 6.5f, -1.0f, 3.5f}, {0.3f, 0.8f, 2.5f}, color));
    // Main gear.
    add(boxAt({side * 2.8f, -2.7f, -1.0f}, {0.25f, 2.0f, 0.25f}, rgb(0.5f, 0.5f, 0.52f)));
    add(Primitives::cylinder(0.45f, 0.45f, 0.5f, rgb(0.05f, 0.05f, 0.05f), 8), {side * 2.8f, -3.35f, -1.0f},
        {0, 0, 90});
  }
  add(Primitives::hexahedron({Vec3(-0.18f, 1.6f, -19), Vec3(0.18f, 1.6f, -19), Vec3(0.18f, 1.6f, -13.5f),
                              Vec3(-0.18f, 1.6f, -13.5f), Vec3(-0.08f, 7.5f, -20.5f), Vec3(0.08f, 7.5f, -20.5f),
                              Vec3(0.08f, 7.5f, -18), Vec3(-0.08f, 7.5f, -18)},
                             tail));
  add(boxAt({0, 0.95f, 16.8f}, {1.5f, 0.35f, 0.9f}, rgb(0.1f, 0.15f, 0.3f)), {0, 0, 0});  // cockpit
  add(boxAt({0, -2.6f, 14.0f}, {0.2f, 1.6f, 0.2f}, rgb(0.5f, 0.5f, 0.52f)));               // nose gear
  // At the same height and radius as the main wheels, so the plane stands level.
  add(Primitives::cylinder(0.45f, 0.45f, 0.3f, rgb(0.05f, 0.05f, 0.05f), 8), {0, -3.35f, 14.0f}, {0, 0, 90});
  return b.finish();
}

Model buildTower(ParamReader& p) {
  const float h = p.number("height", 30.0f, 5.0f, 300.0f);
  const Color color = p.color("color", rgb(0.82f, 0.82f, 0.8f));
  const Color glass = p.color("glassColor", rgb(0.2f, 0.38f, 0.48f, 0.9f));

  // Since h is 30 k, the heights given in h and the radii given in k grow together and the tower
  // keeps its proportions.
  const float k = h / 30.0f;
  ModelBuilder b;
  b.part("tower", "concrete");
  b.part("cab");
  b.add("tower", boxAt({0, 2.5f * k, 0}, Vec3(10, 5, 10) * k, shade(color, 0.95f), 0.25f));
  b.add("tower", cylinderY(0, 0, 0, 0.8f * h, 2.4f * k, color, 12, 2.0f * k));
  // Begins with the radius the shaft ends on, 2.0 k, so the two meet without a step, then flares
  // out to carry the cab.
  b.add("tower", cylinderY(0, 0, 0.8f * h, 0.84f * h, 2.0f * k, color, 8, 4.2f * k));
  b.add("cab", cylinderY(0, 0, 0.84f * h, 0.94f * h, 4.0f * k, glass, 8, 4.6f * k));
  b.add("tower", cylinderY(0, 0, 0.94f * h, 0.96f * h, 4.9f * k, rgb(0.3f, 0.3f, 0.32f), 8));
  // The mast goes past the height parameter: a 30 m tower ends at 31.2 m, and the "top" point is
  // at its tip.
  b.add("tower", cylinderY(0, 0, 0.96f * h, 1.04f * h, 0.08f * k, rgb(0.9f, 0.2f, 0.15f), 6));
  b.point("top", {0, 1.04f * h, 0});
  return b.finish();
}

Model buildStreetlamp(ParamReader& p) {
  const float h = p.number("height", 5.0f, 1.0f, 30.0f);
  const Color color = p.color("color", rgb(0.22f, 0.23f, 0.25f));

  ModelBuilder b;
  b.part("pole");
  b.part("lamp");
  // A thicker foot around the pole. Apart from the height, the lamp's sizes are fixed in metres,
  // so a taller one does not get a thicker pole.
  b.add("pole", cylinderY(0, 0, 0, 0.4f, 0.14f, color, 8, 0.12f));
  b.add("pole", cylinderY(0, 0, 0, h, 0.07f, color, 8, 0.05f));
  // Runs from z = -0.05, inside the pole, to 1.15, the middle of the head.
  b.add("pole", boxAt({0, h - 0.05f, 0.55f}, {0.06f, 0.06f, 1.2f}, color));
  b.add("pole", boxAt({0, h - 0.12f, 1.15f}, {0.3f, 0.12f, 0.55f}, color));
  // Its upper face meets the head's underside at h - 0.18. The "light" point lies 0.02 below the
  // panel, clear of the geometry.
  b.add("lamp", boxAt({0, h - 0.19f, 1.15f}, {0.24f, 0.02f, 0.45f}, rgb(1.0f, 0.95f, 0.75f)));
  b.point("light", {0, h - 0.22f, 1.15f});
  return b.finish();
}

Model buildGround(ParamReader& p) {
  const float size = p.number("size", 200.0f, 1.0f, 20000.0f);
  const Color color = p.color("color", rgb(0.3f, 0.5f, 0.22f));
  std::vector<std::string> textures = {""};
  // The accepted names are read from TextureGen when the ground is built, so a kind added there
  // works here unchanged.
  for (const std::string& t : TextureGen::kinds()) textures.push_back(t);
  const std::string texture = p.choice("texture", "", textures);
  const float tile = p.number("tile", 4.0f, 0.01f, 10000.0f);
  const int cells = p.integer("cells", 8, 1, 64);
  const uint32_t seed = p.seed();

  // The last argument turns metres into texture repeats: 200 m at 4 m per tile gives 50. The lower
  // limit on tile keeps the division valid.
  MeshData m = Primitives::plane(size, size, color, cells, cells, 1.0f / tile);
  // A gentle variation of the colour so a big field does not look like one flat sheet.
  const Noise noise(seed);
  for (Vertex& v : m.vertices) {
    // Dividing by size makes the noise span three units across any ground, so the patches grow
    // with it. The colour is set per vertex, so cells limits how fine they can be.
    const float n = noise.perlin(v.position.x / size * 3.0f + 0.5f, v.position.z / size * 3.0f + 0.5f);
    v.color = shade(color, 0.9f + 0.2f * n);
  }
  ModelBuilder b;
  b.part("ground", texture);
  b.add("ground", m);
  return b.finish();
}

Model buildSkydome(ParamReader& p) {
  const float radius = p.number("radius", 400.0f, 1.0f, 100000.0f);
  const Color top = p.color("top", rgb(0.23f, 0.45f, 0.82f));
  const Color horizon = p.color("horizon", rgb(0.72f, 0.84f, 0.95f));
  const Color bottom = p.color("bottom", rgb(0.42f, 0.45f, 0.45f));

  MeshData m = Primitives::sphere(radius, horizon, 24, 12);
  auto mix = [](Color a, Color c, float t) {
    return Color(a.r + (c.r - a.r) * t, a.g + (c.g - a.g) * t, a.b + (c.b - a.b) * t, a.a + (c.a - a.a) * t);
  };
  for (Vertex& v : m.vertices) {
    // The height over the radius, 0 at the horizon and 1 overhead; the clamp catches rounding at
    // the poles.
    const float e = std::clamp(v.position.y / radius, -1.0f, 1.0f);
    // The sign test keeps pow from getting a negative base, and both branches give the plain
    // horizon colour at 0, so there is no seam. Exponents below 1 make the change quickest near
    // the horizon: at e = 0.5 the colour is already 66% of the way to top.
    v.color = e >= 0 ? mix(horizon, top, std::pow(e, 0.6f)) : mix(horizon, bottom, std::pow(-e, 0.5f));
  }
  Primitives::invert(m);
  ModelBuilder b;
  b.part("sky");
  b.add("sky", m);
  return b.finish();
}

}  // namespace gr
