// Small props: bottles and their shards, rocks, fences, crates, tables, barrels, walls, the drone.
#include <algorithm>
#include <cmath>

#include "content/meshes/MeshKinds.h"
#include "engine/assets/Noise.h"

namespace gr {

namespace {

constexpr float kPi = 3.14159265358979f;

// A bottle's profile in fractions of its radius and height; each band is glass, label or cap.
enum Zone { G, L, C };
// The zone sits on the point where a band starts and holds up to the next point. In "wine" the
// label starts at y 0.22 and the G at 0.50 ends it, so on a 0.30 m bottle it runs from 0.066 to
// 0.15 m.
struct ProfilePoint {
  float r, y;
  Zone zone;
  bool crease;
};

// The height, radius and colours are defaults that buildBottle falls back on. Each profile ends at
// y = 1, so the height covers the cap as well.
struct BottleShape {
  const char* name;
  float height, radius;
  Color glass;
  Color label, cap;  // shapes without a label band ignore the label colour
  std::vector<ProfilePoint> profile;  // from the centre of the base up to the centre of the top
};

// Built on the first call and kept for the life of the program, so references into the table stay
// valid.
const std::vector<BottleShape>& bottleShapes() {
  static const std::vector<BottleShape> shapes = {
      {"wine", 0.30f, 0.037f, rgb(0.12f, 0.32f, 0.16f, 0.85f), rgb(0.92f, 0.87f, 0.72f), rgb(0.45f, 0.05f, 0.1f),
       {{0, 0, G, true}, {0.93f, 0, G, true}, {1, 0.03f, G, false}, {1, 0.22f, L, true}, {1, 0.50f, G, true},
        {1, 0.60f, G, false}, {0.92f, 0.67f, G, false}, {0.62f, 0.74f, G, false}, {0.36f, 0.79f, G, false},
        {0.33f, 0.82f, C, true}, {0.33f, 0.97f, C, true}, {0.37f, 0.975f, C, true}, {0.37f, 1, C, true},
        {0, 1, C, true}}},
      {"beer", 0.23f, 0.031f, rgb(0.42f, 0.22f, 0.06f, 0.88f), rgb(0.95f, 0.8f, 0.3f), rgb(0.8f, 0.65f, 0.2f),
       {{0, 0, G, true}, {0.92f, 0, G, true}, {1, 0.03f, G, false}, {1, 0.18f, L, true}, {1, 0.45f, G, true},
        {1, 0.55f, G, false}, {0.85f, 0.64f, G, false}, {0.5f, 0.74f, G, false}, {0.38f, 0.80f, G, false},
        {0.36f, 0.92f, C, true}, {0.41f, 0.93f, C, true}, {0.41f, 0.98f, C, true}, {0.3f, 1, C, true},
        {0, 1, C, true}}},
      {"soda", 0.25f, 0.035f, rgb(0.35f, 0.75f, 0.45f, 0.7f), rgb(0.8f, 0.1f, 0.1f), rgb(0.85f, 0.1f, 0.1f),
       {{0, 0, G, true}, {0.8f, 0, G, false}, {1, 0.06f, G, false}, {0.95f, 0.16f, G, false},
        {0.82f, 0.30f, G, false}, {0.9f, 0.40f, L, true}, {1, 0.52f, G, true}, {0.9f, 0.66f, G, false},
        {0.6f, 0.78f, G, false}, {0.34f, 0.86f, G, false}, {0.34f, 0.9f, C, true}, {0.38f, 0.9f, C, true},
        {0.38f, 1, C, true}, {0, 1, C, true}}},
      {"flask", 0.22f, 0.06f, rgb(0.65f, 0.85f, 1.0f, 0.55f), rgb(1, 1, 1), rgb(0.6f, 0.45f, 0.3f),
       {{0, 0, G, true}, {0.95f, 0, G, false}, {1, 0.03f, G, true}, {0.45f, 0.55f, G, true},
        {0.24f, 0.62f, G, false}, {0.22f, 0.66f, G, false}, {0.22f, 0.86f, C, true}, {0.26f, 0.88f, C, true},
        {0.28f, 1, C, true}, {0, 1, C, true}}},
      {"milk", 0.24f, 0.045f, rgb(0.96f, 0.96f, 0.93f, 1.0f), rgb(0.25f, 0.45f, 0.85f), rgb(0.2f, 0.4f, 0.85f),
       {{0, 0, G, true}, {0.95f, 0, G, false}, {1, 0.03f, G, false}, {1, 0.30f, L, true}, {1, 0.55f, G, true},
        {1, 0.68f, G, false}, {0.85f, 0.78f, G, false}, {0.58f, 0.84f, G, false}, {0.56f, 0.88f, C, true},
        {0.6f, 0.89f, C, true}, {0.6f, 1, C, true}, {0, 1, C, true}}},
      {"whisky", 0.27f, 0.045f, rgb(0.78f, 0.48f, 0.12f, 0.8f), rgb(0.08f, 0.08f, 0.08f), rgb(0.1f, 0.1f, 0.1f),
       {{0, 0, G, true}, {0.97f, 0, G, true}, {1, 0.02f, G, false}, {1, 0.25f, L, true}, {1, 0.55f, G, true},
        {1, 0.70f, G, true}, {0.35f, 0.76f, G, true}, {0.3f, 0.8f, G, false}, {0.3f, 0.86f, C, true},
        {0.36f, 0.86f, C, true}, {0.36f, 1, C, true}, {0, 1, C, true}}},
      {"potion", 0.16f, 0.05f, rgb(0.55f, 0.15f, 0.75f, 0.8f), rgb(1, 1, 1), rgb(0.6f, 0.42f, 0.25f),
       {{0, 0, G, true}, {0.6f, 0.02f, G, false}, {0.9f, 0.12f, G, false}, {1, 0.28f, G, false},
        {0.9f, 0.44f, G, false}, {0.6f, 0.56f, G, false}, {0.3f, 0.62f, G, false}, {0.24f, 0.66f, G, false},
        {0.24f, 0.82f, C, true}, {0.27f, 0.82f, C, true}, {0.27f, 1, C, true}, {0, 1, C, true}}},
  };
  return shapes;
}

}  // namespace

// Reads the shape first, because the other defaults come from it, then scales the shape's profile
// and turns it around the y axis. Height and radius scale separately: a "beer" given only height
// 0.46 is twice as tall but still 0.031 in radius.
Model buildBottle(ParamReader& p) {
  std::vector<std::string> names;
  for (const BottleShape& s : bottleShapes()) names.push_back(s.name);
  const std::string shapeName = p.choice("shape", "wine", names);
  // The name must be one from the table. The list of choices is built from that same table, so a
  // shape added there is both offered and found.
  const BottleShape& shape = *std::find_if(bottleShapes().begin(), bottleShapes().end(),
                                           [&](const BottleShape& s) { return shapeName == s.name; });
  const float height = p.number("height", shape.height, 0.02f, 5.0f);
  const float radius = p.number("radius", shape.radius, 0.005f, 2.0f);
  const Color glass = p.color("color", shape.glass);
  Color label;
  const bool hasLabel = p.optionalColor("labelColor", shape.label, label);
  const Color cap = p.color("capColor", shape.cap);

  std::vector<LathePoint> profile;
  for (const ProfilePoint& q : shape.profile) {
    // A label band takes the glass colour when the label is turned off. The profile keeps its
    // points either way, so only the colours change.
    const Color c = q.zone == C ? cap : (q.zone == L && hasLabel ? label : glass);
    profile.push_back({q.r * radius, q.y * height, c, q.crease});
  }
  ModelBuilder b;
  b.add("bottle", Primitives::lathe(profile, 20));
  b.point("top", {0, height, 0});
  b.point("center", {0, height * 0.5f, 0});
  return b.finish();
}

// Makes a ring of random corners, bends it to the bottle's curve, doubles it at a small depth and
// joins the two faces with side quads. The random draws are taken in a fixed sequence, so adding
// or moving one changes the shard that a given seed yields.
Model buildShard(ParamReader& p) {
  const uint32_t seed = p.seed();
  const float size = p.number("size", 0.06f, 0.005f, 2.0f);
  const Color color = p.color("color", rgb(0.2f, 0.5f, 0.25f, 0.85f));

  SeededRandom rng(hash32(seed, 0x5A4Du));
  const int n = rng.range(3, 6);
  const float wallRadius = size * 0.6f;  // the bottle's curve the piece was broken from
  const float thickness = size * 0.06f;
  std::vector<Vec3> top, bottom;
  for (int i = 0; i < n; ++i) {
    // The jitter stays under half a step, so corners keep their order around the ring. With n = 4
    // a step is 90 degrees and a corner moves at most 31.5, which leaves neighbours at least 27
    // degrees apart.
    const float a = (static_cast<float>(i) + rng.range(-0.35f, 0.35f)) * 2 * kPi / n;
    // One corner in three is a long spike: glass breaks to points.
    const float r = size * 0.5f * (rng.chance(0.34f) ? rng.range(0.85f, 1.0f) : rng.range(0.4f, 0.7f));
    const float x = r * std::cos(a), y = r * std::sin(a);
    // A parabola stands in for the round wall, close enough near the middle. At size 0.06
    // wallRadius is 0.036, so a corner at x = 0.03 drops to z = -0.0125.
    const float z = -x * x / (2 * wallRadius);
    top.push_back({x, y, z});
    bottom.push_back({x, y, z - thickness});
  }
  MeshData m;
  const Color tint = shade(color, rng.range(0.85f, 1.1f));
  const uint32_t ct = m.addVertex({0, 0, 0}, {0, 0, 1}, tint);
  const uint32_t cb = m.addVertex({0, 0, -thickness}, {0, 0, -1}, tint);
  for (int i = 0; i < n; ++i) {
    // Wraps at the end, so the last corner joins the first and the outline closes.
    const int j = (i + 1) % n;
    m.addTriangle(ct, m.addVertex(top[i], {0, 0, 1}, tint), m.addVertex(top[j], {0, 0, 1}, tint));
    m.addTriangle(cb, m.addVertex(bottom[i], {0, 0, -1}, tint), m.addVertex(bottom[j], {0, 0, -1}, tint));
    const Vec3 out((top[i].x + top[j].x) * 0.5f, (top[i].y + top[j].y) * 0.5f, 0);
    m.addQuad(m.addVertex(top[i], out, tint), m.addVertex(top[j], out, tint), m.addVertex(bottom[j], out, tint),
              m.addVertex(bottom[i], out, tint));
  }
  m = Primitives::flatShaded(m);
  m.computeBounds();
  // The corners are random, so the middle is known only from the finished bounds, which must be
  // computed first. If z runs from -0.016 to 0, the shard moves forward by 0.008.
  m.transform(composeTransform(-(m.boundsMin + m.boundsMax) * 0.5f));
  ModelBuilder b;
  b.add("shard", m);
  return b.finish();
}

// Roughens a sphere of diameter 1 by moving each vertex in or out along its radius, squashes it to
// the requested size and then gives it flat faces.
Model buildRock(ParamReader& p) {
  const uint32_t seed = p.seed();
  const float size = p.number("size", 1.0f, 0.05f, 100.0f);
  const Color color = p.color("color", rgb(0.5f, 0.49f, 0.46f));

  SeededRandom rng(hash32(seed, 0x20C4u));
  MeshData m = Primitives::icosphere(0.5f, color, 1, false);
  // The height factor is the smallest of the three, so a rock comes out wider than it is tall.
  const Vec3 scale(size * rng.range(0.9f, 1.15f), size * rng.range(0.55f, 0.8f), size * rng.range(0.8f, 1.05f));
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    Vertex& v = m.vertices[i];
    // Has to happen before flatShaded, while faces still share their corners. Once every face has
    // its own copies, random moves would pull the faces apart.
    v.position = v.position * rng.range(0.75f, 1.15f) * scale;
    v.color = shade(color, rng.range(0.85f, 1.1f));
  }
  m = Primitives::flatShaded(m);
  // The shift below reads these bounds. A rock from y = -0.3 to 0.3 is raised by 0.3 - 0.06 = 0.24
  // and ends from -0.06 to 0.54, a tenth of its height underground.
  m.computeBounds();
  // Sunk a little so it sits in the ground rather than on it.
  m.transform(composeTransform({0, -m.boundsMin.y - 0.1f * (m.boundsMax.y - m.boundsMin.y), 0}));
  ModelBuilder b;
  b.add("rock", m);
  return b.finish();
}

Model buildFence(ParamReader& p) {
  const float length = p.number("length", 4.0f, 0.2f, 500.0f);
  const float height = p.number("height", 1.0f, 0.2f, 5.0f);
  const Color color = p.color("color", rgb(0.55f, 0.38f, 0.22f));

  ModelBuilder b;
  b.part("fence", "wood");
  // One post more than there are gaps. For 4 m, ceil(4 / 1.5) = 3 gaps give 4 posts 1.33 m apart.
  // There must be at least two, as the spacing divides by posts - 1.
  const int posts = std::max(2, static_cast<int>(std::ceil(length / 1.5f)) + 1);
  for (int i = 0; i < posts; ++i) {
    const float x = -length * 0.5f + length * static_cast<float>(i) / (posts - 1);
    b.add("fence", boxAt({x, height * 0.5f, 0}, {0.09f, height, 0.09f}, shade(color, 0.85f), 1.0f));
  }
  // The rails are fixed to the front of the posts: their backs at z = 0.0425 sink 2.5 mm into the
  // post faces at 0.045, which leaves no gap.
  for (float y : {0.35f, 0.8f})
    b.add("fence", boxAt({0, height * y, 0.06f}, {length, 0.09f, 0.035f}, color, 1.0f));
  return b.finish();
}

Model buildCrate(ParamReader& p) {
  const float s = p.number("size", 0.8f, 0.05f, 20.0f);
  const Color color = p.color("color", rgb(0.66f, 0.48f, 0.27f));

  ModelBuilder b;
  b.part("crate", "wood");
  // The planks are one solid box at 94% of the size, so each face lies 0.03 * s behind the frame,
  // 0.024 m on the default crate.
  b.add("crate", boxAt({0, s * 0.5f, 0}, Vec3(s * 0.94f), color, 1.0f));
  // The frame: a beam along each of the twelve edges, the planks between them set back.
  const float beam = s * 0.1f, at = s * 0.5f - beam * 0.5f;
  const Color frame = shade(color, 0.75f);
  // Three directions with four beams each. The beam centres lie half a beam inside the edge, so
  // the frame's outer faces land exactly on the crate's size: 0.36 + 0.04 = 0.4 for s = 0.8.
  for (int axis = 0; axis < 3; ++axis)
    for (float u : {-at, at})
      for (float v : {-at, at}) {
        // The beam runs along axis, and u and v place it on the other two. For axis 1 (y), u goes
        // to z, v goes to x and the y size becomes s.
        Vec3 c(0), size(beam);
        c[(axis + 1) % 3] = u;
        c[(axis + 2) % 3] = v;
        size[axis] = s;
        b.add("crate", boxAt(c + Vec3(0, s * 0.5f, 0), size, frame, 1.0f));
      }
  b.point("top", {0, s, 0});
  return b.finish();
}

Model buildTable(ParamReader& p) {
  const float w = p.number("width", 1.2f, 0.2f, 20.0f);
  const float d = p.number("depth", 0.8f, 0.2f, 20.0f);
  const float h = p.number("height", 0.75f, 0.1f, 5.0f);
  const Color color = p.color("color", rgb(0.5f, 0.33f, 0.18f));

  ModelBuilder b;
  b.part("table", "wood");
  // The top's thickness is taken out of the height, so the surface is at h. At 0.75 the legs are
  // 0.70 long and meet the underside.
  const float top = 0.05f;
  b.add("table", boxAt({0, h - top * 0.5f, 0}, {w, top, d}, color, 1.0f));
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      b.add("table", boxAt({sx * (w * 0.5f - 0.08f), (h - top) * 0.5f, sz * (d * 0.5f - 0.08f)},
                           {0.06f, h - top, 0.06f}, shade(color, 0.8f), 1.0f));
  b.point("top", {0, h, 0});
  return b.finish();
}

// Builds an outline from the axis at the bottom to the axis at the top, so the turned shape is
// closed at both ends. The style is read before the colour because it decides the default colour.
Model buildBarrel(ParamReader& p) {
  const float h = p.number("height", 0.9f, 0.1f, 10.0f);
  const float r = p.number("radius", 0.3f, 0.05f, 5.0f);
  const std::string style = p.choice("style", "wood", {"wood", "oil"});
  const Color color = p.color("color", style == "wood" ? rgb(0.52f, 0.33f, 0.16f) : rgb(0.15f, 0.32f, 0.62f));

  std::vector<LathePoint> profile;
  const Color hoop = style == "wood" ? rgb(0.25f, 0.25f, 0.27f) : shade(color, 0.8f);
  if (style == "wood") {
    profile.push_back({0, 0, shade(color, 0.8f), true});
    profile.push_back({r * 0.86f, 0, color, true});
    // A bulging side with iron hoops near each end and a third of the way in.
    const float ys[] = {0.0f, 0.08f, 0.13f, 0.3f, 0.34f, 0.5f, 0.66f, 0.7f, 0.87f, 0.92f, 1.0f};
    // An entry is true where an iron band starts, and the band ends at the next height: 0.08 to
    // 0.13, 0.3 to 0.34, 0.66 to 0.7 and 0.87 to 0.92.
    const bool hoopBand[] = {false, true, false, true, false, false, true, false, true, false, false};
    // Starts at 1 because the point at height 0 is already in the profile. The sine swells the
    // side from 0.86 r at the ends to r at mid-height, 0.258 to 0.3 m by default. Both edges of a
    // hoop are creased.
    for (size_t i = 1; i < std::size(ys); ++i)
      profile.push_back({r * (0.86f + 0.14f * std::sin(kPi * ys[i])), h * ys[i], hoopBand[i] ? hoop : color,
                         hoopBand[i] || (i > 0 && hoopBand[i - 1])});
    // The last side point is also the rim where the lid starts, so it gets a crease and the darker
    // shade of the base.
    profile.back().crease = true;
    profile.back().color = shade(color, 0.8f);
    profile.push_back({0, h, color, true});
  } else {
    // An oil drum: straight sides with two rolling ribs and a rim at each end.
    const float ys[] = {0.0f, 0.02f, 0.32f, 0.34f, 0.36f, 0.64f, 0.66f, 0.68f, 0.98f, 1.0f};
    // Paired with ys by index, so both arrays must keep the same length. The ribs stand out to
    // 1.03 r, which makes a drum of radius 0.3 reach 0.309.
    const float rs[] = {0.97f, 1.0f, 1.0f, 1.03f, 1.0f, 1.0f, 1.03f, 1.0f, 1.0f, 0.97f};
    profile.push_back({0, 0, hoop, true});
    for (size_t i = 0; i < std::size(ys); ++i) profile.push_back({r * rs[i], h * ys[i], color, i == 0 || i + 1 == std::size(ys)});
    // The lid is recessed: the outline steps in to 0.94 r, drops to 0.985 h and then runs to the
    // axis. At 0.9 m the lid is 13.5 mm below the rim, while the point "top" stays at rim height.
    profile.push_back({r * 0.94f, h, hoop, true});
    profile.push_back({r * 0.94f, h * 0.985f, hoop, true});
    profile.push_back({0, h * 0.985f, hoop, true});
  }
  ModelBuilder b;
  b.add("barrel", Primitives::lathe(profile, 16));
  b.point("top", {0, h, 0});
  return b.finish();
}

Model buildWall(ParamReader& p) {
  const float length = p.number("length", 4.0f, 0.1f, 500.0f);
  const float h = p.number("height", 1.2f, 0.05f, 50.0f);
  const float t = p.number("thickness", 0.3f, 0.02f, 10.0f);
  const Color color = p.color("color", rgb(0.62f, 0.58f, 0.52f));

  ModelBuilder b;
  b.part("wall", "concrete");
  b.add("wall", boxAt({0, h * 0.5f, 0}, {length, h, t}, color, 0.5f));
  // The coping is added on top of the height, so a 1.2 m wall ends at 1.28 m, where "top" is. It
  // overhangs by 0.03 m at each end and 0.04 m on each face.
  const float coping = 0.08f;
  b.add("wall", boxAt({0, h + coping * 0.5f, 0}, {length + 0.06f, coping, t + 0.08f}, shade(color, 1.15f), 0.5f));
  b.point("top", {0, h + coping, 0});
  return b.finish();
}

// Every length is a multiple of s, so the whole drone scales evenly; a new piece should be
// measured the same way.
Model buildDrone(ParamReader& p) {
  const float s = p.number("size", 0.9f, 0.1f, 10.0f);
  const Color shell = p.color("color", rgb(0.9f, 0.91f, 0.93f));
  const Color frame = p.color("frameColor", rgb(0.2f, 0.21f, 0.24f));
  const Color rotor = p.color("rotorColor", rgb(0.12f, 0.12f, 0.13f));

  ModelBuilder b;
  b.part("body");
  b.part("frame");
  b.part("rotors");
  // A light shell over a box, and the camera on its gimbal under the nose (+z). The shell takes a
  // finish at two repeats a metre.
  const float bodyY = 0.15f * s;
  b.add("body", boxAt({0, bodyY, 0}, {0.26f * s, 0.08f * s, 0.36f * s}, shell, 2.0f));
  MeshData dome = Primitives::sphere(1.0f, shell, 12, 6);
  // A unit sphere squashed to the box's footprint and centred on its top face at 0.19 s. The lower
  // half is hidden in the box, and the upper half rises to 0.24 s.
  dome.transform(composeTransform({0, bodyY + 0.04f * s, 0}, {0, 0, 0}, {0.13f * s, 0.05f * s, 0.18f * s}));
  b.add("body", dome);
  b.add("body", Primitives::sphere(0.045f * s, frame, 10, 5), {0, bodyY - 0.06f * s, 0.13f * s});
  // The lens is centred inside the camera ball but reaches z = 0.185 s, just past the ball's front
  // at 0.175 s, so it shows.
  b.add("body", boxAt({0, bodyY - 0.06f * s, 0.17f * s}, Vec3(0.03f * s), rgb(0.05f, 0.06f, 0.1f)));
  // Four arms in an X out to the motors, each rotor a dark disc (a spinning blur) with its blades.
  const float reach = 0.38f * s, rotorR = 0.16f * s;
  for (int k = 0; k < 4; ++k) {
    const float yaw = 45.0f + 90.0f * static_cast<float>(k);
    const float a = yaw * kPi / 180.0f;
    // Must match the yaw given to the arm below: yaw 0 points along +z and 90 along +x. Otherwise
    // the motors would not sit on the arm ends.
    const Vec3 dir(std::sin(a), 0, std::cos(a));
    // The box runs from the origin out to reach along +z before it is turned, so the yaw swings it
    // around the drone's centre and its far end lands on the hub.
    b.add("frame", boxAt({0, 0, reach * 0.5f}, {0.035f * s, 0.03f * s, reach}, frame), {0, bodyY + 0.01f * s, 0}, {0, yaw, 0});
    // Hubs lie about 0.27 s from the centre line on x and z, so neighbours are 0.54 s apart and
    // rotors 0.32 s wide do not touch.
    const Vec3 hub = dir * reach;
    b.add("frame", cylinderY(hub.x, hub.z, bodyY - 0.01f * s, bodyY + 0.06f * s, 0.035f * s, frame, 10));
    // Navigation lights under the motors: red on the left, green on the right.
    const Color light = dir.x < 0 ? rgb(1.0f, 0.15f, 0.1f) : rgb(0.2f, 1.0f, 0.3f);
    b.add("frame", boxAt(hub + Vec3(0, bodyY - 0.02f * s, 0), Vec3(0.025f * s), light));
    const float top = bodyY + 0.06f * s;
    b.add("rotors", Primitives::cylinder(rotorR, rotorR, 0.006f * s, shade(rotor, 1.6f), 16), hub + Vec3(0, top + 0.004f * s, 0));
    // The blades are raised above the disc so that they are not buried in it. Their angle follows
    // the arm's yaw, which puts neighbouring rotors' blades at right angles.
    b.add("rotors", boxAt({0, 0, 0}, {2 * rotorR * 0.95f, 0.008f * s, 0.03f * s}, rotor), hub + Vec3(0, top + 0.01f * s, 0),
          {0, yaw + 30.0f, 0});
  }
  // Landing skids: two rails on struts.
  for (float x : {-0.12f * s, 0.12f * s}) {
    // The rail is 0.02 s thick and centred at 0.01 s, so its underside is at y = 0 and the drone
    // stands on the ground.
    b.add("frame", boxAt({x, 0.01f * s, 0}, {0.02f * s, 0.02f * s, 0.34f * s}, frame));
    for (float z : {-0.1f * s, 0.1f * s}) b.add("frame", boxAt({x, 0.06f * s, z}, {0.015f * s, 0.09f * s, 0.015f * s}, frame));
  }
  // Matches the crown of the dome, 0.15 s + 0.09 s = 0.24 s, or 0.216 m at the default size. It
  // has to move if the dome does.
  b.point("top", {0, bodyY + 0.09f * s, 0});
  return b.finish();
}

}  // namespace gr
