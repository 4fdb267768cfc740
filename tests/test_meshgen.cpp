// Meshes and textures made by code: every kind builds into sane geometry facing the right way,
// the variants really differ, bad parameters are named, and the same inputs give the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <tuple>
#include <set>

#include "content/GunRoster.h"
#include "content/meshes/SpectatorMeshes.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/assets/Noise.h"
#include "engine/assets/Primitives.h"
#include "engine/assets/TextureGen.h"
#include "engine/render/RenderTypes.h"

using namespace gr;
using nlohmann::json;

// The renderer uploads our vertices as its own: the layouts must match member for member.
static_assert(sizeof(Vertex) == sizeof(RenderVertex));
// Equal sizes alone would still pass if two members of the same size, such as two three-float
// vectors, traded places, so each offset is pinned as well.
static_assert(offsetof(Vertex, position) == offsetof(RenderVertex, position));
static_assert(offsetof(Vertex, normal) == offsetof(RenderVertex, normal));
static_assert(offsetof(Vertex, color) == offsetof(RenderVertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(RenderVertex, uv));

namespace {

// Six times the signed volume enclosed, under our winding (outward = cross(c - a, b - a)):
// positive for closed solids that face outward.
double signedVolume(const MeshData& m) {
  // Positions are widened to double because the terms of a closed mesh largely cancel, and
  // rounding would otherwise blur a small result.
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                     c = m.vertices[m.indices[i + 2]].position;
    // Each term is six times the signed volume of the tetrahedron from the origin to one triangle.
    // For a closed mesh the parts outside cancel, so the origin's position does not matter. A
    // triangle wound the other way swaps b and c and flips the sign of its term.
    v += glm::dot(a, glm::cross(c, b));
  }
  return v;
}

// Indices in range, finite unit normals, bounds that hold every vertex, and every triangle wound
// so that its front is the side its vertex normals point to.
testing::AssertionResult sane(const MeshData& m) {
  if (m.empty() || m.indices.size() % 3 != 0) return testing::AssertionFailure() << "no triangles or a partial one";
  // This has to run before the winding loop below, which looks vertices up by index without a
  // check of its own.
  for (uint32_t i : m.indices)
    if (i >= m.vertices.size()) return testing::AssertionFailure() << "index " << i << " out of range";
  for (const Vertex& v : m.vertices) {
    // One call covers all three components: a NaN or an infinity in any of them leaves the sum
    // non-finite, even when two opposite infinities meet.
    if (!std::isfinite(v.position.x + v.position.y + v.position.z)) return testing::AssertionFailure() << "position";
    if (std::fabs(glm::length(v.normal) - 1.0f) > 1e-3f) return testing::AssertionFailure() << "normal not unit";
    // The bounds only have to contain the vertices here, with 1e-4 of slack for rounding. How
    // tightly they fit is left to the tests that check exact extents.
    for (int k = 0; k < 3; ++k)
      if (v.position[k] < m.boundsMin[k] - 1e-4f || v.position[k] > m.boundsMax[k] + 1e-4f)
        return testing::AssertionFailure() << "vertex outside the bounds";
  }
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    // The operands are in the same order as in signedVolume, c before b, so both helpers agree on
    // which side is the front.
    const Vec3 face = glm::cross(c.position - a.position, b.position - a.position);
    // Summing the three normals lets a single corner of a smoothly shaded surface lean away as
    // long as the triangle as a whole agrees. A zero-area triangle has a zero face vector, so the
    // dot product is 0 and it fails too.
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0)
      return testing::AssertionFailure() << "triangle " << i / 3 << " wound against its normals";
  }
  return testing::AssertionSuccess();
}

// Builds a model that is expected to succeed. The check does not stop the test, so the model is
// returned even after a failure, with the kind and parameters in the message. Leaving out params
// passes a JSON null, which asks for the defaults.
Model model(const std::string& kind, const json& params = nullptr) {
  std::string error;
  Model m = MeshLibrary::buildModel(kind, params, &error);
  EXPECT_EQ(error, "") << kind << " " << params.dump();
  return m;
}

}  // namespace

TEST(MeshLibrary, EveryKindBuildsSaneOutwardGeometryWithinItsBudget) {
  // Triangle budgets keep a level of ~50k triangles cheap under a software renderer.
  const std::map<std::string, std::pair<size_t, size_t>> budget = {
      {"bottle", {300, 600}}, {"gun", {150, 800}}, {"tree", {80, 320}}, {"building", {100, 300}},
      {"spectator", {150, 450}}, {"shard", {8, 60}}};
  for (const std::string& kind : MeshLibrary::kinds()) {
    SCOPED_TRACE(kind);
    const Model m = model(kind);
    ASSERT_FALSE(m.empty());
    // Parts are checked one by one in their own space, then once more after merging, so a fault
    // brought in by placing them shows up separately.
    for (const ModelPart& part : m.parts) EXPECT_TRUE(sane(part.mesh)) << "part " << part.name;
    const MeshData all = MeshLibrary::build(kind, nullptr);
    EXPECT_TRUE(sane(all));
    // Both entry points must describe the same object: merging may neither drop nor add triangles.
    EXPECT_EQ(all.triangleCount(), m.triangleCount());
    EXPECT_LE(all.triangleCount(), 1500u);
    // Only the kinds listed above have their own range; the others just have to stay within 1500.
    // The count check also guards at(), which throws for a missing key.
    if (budget.count(kind)) {
      EXPECT_GE(all.triangleCount(), budget.at(kind).first);
      EXPECT_LE(all.triangleCount(), budget.at(kind).second);
    }
    // Solids face out; the sky is seen from inside; flat pieces (ground, runway) enclose nothing.
    const double volume = signedVolume(all);
    if (kind == "skydome") {
      EXPECT_LT(volume, 0);
    } else if (kind != "ground" && kind != "runway") {
      EXPECT_GT(volume, 0);
    }
    // Models stand on the ground (the gun, shard, sky and ground are centred instead).
    if (kind != "gun" && kind != "shard" && kind != "skydome" && kind != "ground" && kind != "rock") {
      EXPECT_NEAR(all.boundsMin.y, 0.0f, 0.02f);
    }
  }
}

TEST(MeshLibrary, SameParametersSameMeshAndSeedsVary) {
  const json params = {{"seed", 7}, {"style", "round"}};
  const MeshData a = MeshLibrary::build("tree", params), b = MeshLibrary::build("tree", params);
  // A fatal check, because the byte comparison below reads a's length from both buffers.
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)));
  const MeshData c = MeshLibrary::build("tree", {{"seed", 8}, {"style", "round"}});
  EXPECT_NE(0, std::memcmp(a.vertices.data(), c.vertices.data(), a.vertices.size() * sizeof(Vertex)));
  // Shards of different seeds are differently broken.
  std::set<std::pair<size_t, float>> shards;
  // Vertex count and right-hand extent serve as a cheap fingerprint. Five seeds need only four
  // distinct results, so one chance match is allowed.
  for (int seed = 0; seed < 5; ++seed) {
    const MeshData s = MeshLibrary::build("shard", {{"seed", seed}});
    shards.insert({s.vertices.size(), s.boundsMax.x});
  }
  EXPECT_GE(shards.size(), 4u);
}

TEST(MeshLibrary, BottleShapesDifferAndFollowTheirSize) {
  // Vertex count, width and height at default size act as the fingerprint. Every shape must add a
  // new entry, which is why the final count is 7.
  std::set<std::tuple<size_t, float, float>> seen;
  for (const char* shape : {"wine", "beer", "soda", "flask", "milk", "whisky", "potion"}) {
    SCOPED_TRACE(shape);
    const MeshData m = MeshLibrary::build("bottle", {{"shape", shape}});
    ASSERT_TRUE(sane(m));
    seen.insert({m.vertices.size(), m.boundsMax.x, m.boundsMax.y});
    // The same shape with explicit measurements: its base must sit at 0, its top at 0.5, and its
    // widest reach along x must fall between 0.09 and 0.1. A shape that ignored either parameter
    // would miss one of these.
    const Model sized = model("bottle", {{"shape", shape}, {"height", 0.5}, {"radius", 0.1}});
    const MeshData s = sized.merged();
    EXPECT_NEAR(s.boundsMax.y, 0.5f, 1e-4f);
    EXPECT_NEAR(s.boundsMin.y, 0.0f, 1e-4f);
    EXPECT_LE(s.boundsMax.x, 0.1f + 1e-4f);
    EXPECT_GT(s.boundsMax.x, 0.09f);
    EXPECT_NEAR(sized.points.at("top").y, 0.5f, 1e-4f);
  }
  EXPECT_EQ(seen.size(), 7u);
  // Glass is see-through; a label can be switched off.
  const MeshData wine = MeshLibrary::build("bottle", nullptr);
  EXPECT_LT(wine.vertices[wine.vertices.size() / 2].color.a, 1.0f);
  // With pure green glass, a vertex that is strongly red and green at once cannot come from the
  // glass colour, so finding one means a label was still built.
  const MeshData plain = MeshLibrary::build("bottle", {{"labelColor", false}, {"color", "#00ff00"}});
  for (const Vertex& v : plain.vertices) EXPECT_FALSE(v.color.r > 0.9f && v.color.g > 0.8f) << "label left on";
}

TEST(MeshLibrary, EveryGunIsDifferentAndHasAMuzzleInFront) {
  // Vertex count, front, back and lowest point together identify a gun. The set must end up as
  // large as the roster, so two guns sharing all four values fail the test.
  std::set<std::tuple<size_t, float, float, float>> seen;
  for (int i = 0; i < GunRoster::count(); ++i) {
    SCOPED_TRACE(GunRoster::name(i));
    const Model gun = model("gun", {{"index", i}});
    for (const char* part : {"body", "barrel", "grip"}) {
      // Fatal, since the next line dereferences the pointer.
      ASSERT_NE(gun.part(part), nullptr) << part;
      EXPECT_FALSE(gun.part(part)->mesh.empty()) << part;
    }
    const MeshData all = gun.merged();
    EXPECT_GE(all.triangleCount(), 150u);
    EXPECT_LE(all.triangleCount(), 800u);
    seen.insert({all.vertices.size(), all.boundsMax.z, all.boundsMin.z, all.boundsMin.y});
    ASSERT_TRUE(gun.points.count("muzzle"));
    for (const char* point : {"eject", "grip", "sight"}) EXPECT_TRUE(gun.points.count(point)) << point;
    const Vec3 muzzle = gun.points.at("muzzle");
    // The muzzle must lie ahead of the body, and within 0.002 of the foremost point of the whole
    // gun, so neither a sight nor any other part may stick out past it along z.
    EXPECT_GT(muzzle.z, gun.part("body")->mesh.boundsMax.z);
    EXPECT_NEAR(muzzle.z, all.boundsMax.z, 2e-3f) << "the muzzle is the gun's front";
    EXPECT_GT(muzzle.y, all.boundsMin.y);
    EXPECT_LT(muzzle.y, all.boundsMax.y);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(GunRoster::count()));
  // Asking for the name one past the last gun must give an empty string.
  EXPECT_STREQ(GunRoster::name(GunRoster::count()), "");
  // Parts that turn pivot on their axis: the revolver's cylinder sits off the origin.
  const Model revolver = model("gun", {{"index", 1}});
  // The offset carries the cylinder to its place while its mesh stays centred on x = 0 in its own
  // space. Baking the offset into the vertices instead would make it swing around the gun when
  // turned.
  EXPECT_GT(revolver.part("cylinder")->offset.y, 0.0f);
  EXPECT_NEAR(revolver.part("cylinder")->mesh.boundsMin.x, -revolver.part("cylinder")->mesh.boundsMax.x, 1e-4f);
}

TEST(MeshLibrary, BadInputIsRefusedWithItsName) {
  struct Case {
    const char* kind;
    json params;
    const char* mentions;
  };
  // Besides an unknown kind, the cases cover wrong types, values out of range, unknown options, a
  // misspelled key and parameters that are not an object. Keys are matched with their quotes, so a
  // message naming 'height' does not satisfy the 'heigth' case.
  const Case cases[] = {
      {"teapot", nullptr, "'teapot'"},
      {"bottle", {{"height", "tall"}}, "'height'"},
      {"bottle", {{"height", -1}}, "'height'"},
      {"bottle", {{"shape", "cola"}}, "'shape'"},
      {"bottle", {{"heigth", 0.3}}, "'heigth'"},
      {"bottle", json::array({1, 2}), "object"},
      {"gun", {{"index", GunRoster::count()}}, "'index'"},  // one past the last gun
      {"gun", {{"index", 1.5}}, "'index'"},
      {"table", {{"color", "#12"}}, "'color'"},
      {"tree", {{"seed", -4}}, "'seed'"},
      {"ground", {{"texture", "lava"}}, "'texture'"},
      {"building", {{"floors", 1000}}, "'floors'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.params.dump());
    std::string error;
    EXPECT_TRUE(MeshLibrary::buildModel(c.kind, c.params, &error).empty());
    // The message must name both the offending item and the kind being built, so that a mistake in
    // level data can be found from the text alone.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_NE(error.find(c.kind), std::string::npos) << error;
    // The call without an error pointer must refuse the same input by returning an empty mesh.
    EXPECT_TRUE(MeshLibrary::build(c.kind, c.params).empty());
  }
  // Success has to clear the caller's string; otherwise a reused variable would report an earlier
  // failure.
  std::string error = "stale";
  EXPECT_FALSE(MeshLibrary::buildModel("crate", {{"size", 1}}, &error).empty());
  EXPECT_EQ(error, "");
}

TEST(MeshData, AppendKeepsFrontFacesThroughMirrorsAndMoves) {
  MeshData m;
  // Scaling x by -1 reverses the winding of every triangle, so append must swap it back. Without
  // that, this box would face inward and count as -6 in the volume below.
  m.append(Primitives::box({1, 2, 3}, Color::white()), composeTransform({5, 0, 0}, {0, 30, 0}, {-1, 1, 1}));
  m.append(Primitives::cylinder(0.5f, 0.2f, 1, Color::white()), composeTransform({0, 3, 0}, {90, 0, 0}));
  EXPECT_TRUE(sane(m));
  // The helper returns six times the volume, hence the division. The box gives 1 * 2 * 3 = 6 and
  // the tapered cylinder pi / 3 * (R² + Rr + r²) = 0.41 with R = 0.5, r = 0.2 and height 1, about
  // 6.41 together. The tolerance leaves room for the cylinder being made of flat facets.
  EXPECT_NEAR(signedVolume(m) / 6.0, 6.0 + 3.14159 / 3.0 * (0.25 + 0.1 + 0.04), 0.1);
  EXPECT_NEAR(m.boundsMin.y, -1.0f, 1e-4f);
  // Turned by 90 degrees the cylinder lies on its side at y = 3, so its larger radius of 0.5 sets
  // the top. The bottom is the box, 2 tall and centred on 0.
  EXPECT_NEAR(m.boundsMax.y, 3.5f, 1e-4f);
  // Bounds grown piece by piece are the bounds of the whole.
  MeshData whole = m;
  whole.computeBounds();
  EXPECT_EQ(m.boundsMin, whole.boundsMin);
  EXPECT_EQ(m.boundsMax, whole.boundsMax);
  MeshData far;
  far.append(Primitives::box({1, 1, 1}, Color::white()), composeTransform({10, 10, 10}, {0, 0, 0}));
  EXPECT_NEAR(far.boundsMin.x, 9.5f, 1e-4f);  // not stretched to the empty mesh's origin
}

// ---- spectators ----

namespace {

// Where the right and left hands are for a pose: the limb chain walked from the root.
std::pair<Vec3, Vec3> hands(const Model& m, const SpectatorPose& pose) {
  auto chain = [&](const char* upper, const char* fore) {
    // Rotations build up from parent to child: the upper arm inherits the body's turn and the
    // forearm inherits both. Reversing a product would turn the child about the wrong axes.
    const Quat body = pose.rotation("body"), ua = body * pose.rotation(upper), fa = ua * pose.rotation(fore);
    // The root and body offsets are added unrotated, whereas each joint offset is turned by its
    // parent's accumulated rotation.
    const Vec3 shoulder = pose.rootOffset + m.part("body")->offset + body * m.part(upper)->offset;
    const Vec3 elbow = shoulder + ua * m.part(fore)->offset;
    // A limb hangs along -y in its own frame, and the hand is taken to be 0.29 below the elbow.
    return elbow + fa * Vec3(0, -0.29f, 0);
  };
  return {chain("rightUpperArm", "rightForearm"), chain("leftUpperArm", "leftForearm")};
}

float poseDistance(const SpectatorPose& a, const SpectatorPose& b) {
  // Adds root movement and joint angles into one score: a shift of 0.01 counts as much as one
  // degree of turn, so 0.05 of root movement scores 5.
  float d = glm::length(a.rootOffset - b.rootOffset) * 100.0f;
  for (int i = 0; i < SpectatorPose::kPartCount; ++i)
    d += glm::degrees(glm::angle(glm::normalize(glm::inverse(a.rotations[i]) * b.rotations[i])));
  return d;
}

}  // namespace

TEST(Spectator, LimbsArePartsHungFromTheirJoints) {
  const Model m = model("spectator", {{"seed", 3}});
  ASSERT_EQ(m.parts.size(), static_cast<size_t>(SpectatorPose::kPartCount));
  // A pose stores its rotations by index, so the model's parts must come in exactly the order of
  // partNames. A part out of place would be driven by another limb's rotation.
  for (int i = 0; i < SpectatorPose::kPartCount; ++i) EXPECT_EQ(m.parts[i].name, SpectatorPose::partNames[i]);
  EXPECT_EQ(m.part("rightForearm")->parent, "rightUpperArm");
  EXPECT_EQ(m.part("head")->parent, "body");
  EXPECT_GT(m.restPosition(m.partIndex("rightUpperArm")).x, 0.0f) << "the right arm is at +x";
  const MeshData all = m.merged();
  EXPECT_NEAR(all.boundsMax.y, 1.75f, 0.05f);
  // The seed dresses people differently.
  EXPECT_NE(model("spectator", {{"seed", 1}}).part("body")->mesh.vertices[30].color,
            model("spectator", {{"seed", 2}}).part("body")->mesh.vertices[30].color);
}

TEST(Spectator, ClipsLoopDifferAndMoveTheHandsWhereTheyShould) {
  const auto& clips = SpectatorMotion::clips();
  // Both the names and their order are pinned, so adding or renaming a clip means updating this
  // list.
  ASSERT_EQ(clips, (std::vector<std::string>{"idle", "applause", "applause2", "celebration", "celebration2",
                                             "celebration3"}));
  for (const std::string& clip : clips) {
    const float period = SpectatorMotion::clipLength(clip);
    ASSERT_GT(period, 0.0f) << clip;
    float movement = 0;
    for (float t : {0.13f, 1.7f, 12.31f}) {
      // One full period later the pose must be the same, or the loop would visibly jump. A frozen
      // clip would pass this too, which is why the movement a quarter period later is summed as
      // well.
      EXPECT_LT(poseDistance(SpectatorMotion::pose(clip, t), SpectatorMotion::pose(clip, t + period)), 0.05f)
          << clip << " at " << t;
      movement += poseDistance(SpectatorMotion::pose(clip, t), SpectatorMotion::pose(clip, t + period * 0.25f));
    }
    EXPECT_GT(movement, 5.0f) << clip << " hardly moves";
  }
  for (size_t i = 0; i < clips.size(); ++i)
    for (size_t j = i + 1; j < clips.size(); ++j) {
      // The largest difference over the sampled times counts, so two clips may share some poses as
      // long as they clearly part at one moment. The loops visit each pair once: 15 pairs for six
      // clips.
      float d = 0;
      for (float t = 0; t < 2.4f; t += 0.3f)
        d = std::max(d, poseDistance(SpectatorMotion::pose(clips[i], t), SpectatorMotion::pose(clips[j], t)));
      EXPECT_GT(d, 30.0f) << clips[i] << " looks like " << clips[j];
    }
  // The poses mean what they say: hands clap together in front of the chest, or go up over the head.
  const Model m = model("spectator");
  const float headY = m.points.at("head").y;
  // Time 0 is the sampled moment: the hands must be less than 0.2 apart, in front of the body and
  // above y = 1. Changing the phase of the clip would break this even if the motion stayed the
  // same.
  const auto [clapRight, clapLeft] = hands(m, SpectatorMotion::pose("applause", 0.0f));
  EXPECT_LT(glm::length(clapRight - clapLeft), 0.2f);
  EXPECT_GT(clapRight.z, 0.2f);
  EXPECT_GT(clapRight.y, 1.0f);
  const auto [upRight, upLeft] = hands(m, SpectatorMotion::pose("celebration", 0.0f));
  EXPECT_GT(upRight.y, headY);
  EXPECT_GT(upLeft.y, headY);
  EXPECT_GT(upRight.x, 0.0f);
  // A default-constructed pose is the rest pose, with the arms hanging; it also confirms that the
  // left hand is on the -x side.
  const auto [restRight, restLeft] = hands(m, SpectatorPose());
  EXPECT_LT(restRight.y, 1.0f);
  EXPECT_LT(restLeft.x, 0.0f);

  std::string error;
  // An unknown clip yields the rest pose together with an error naming it, and a length of 0. Code
  // that divides by the length must therefore check it first.
  const SpectatorPose rest = SpectatorMotion::pose("moonwalk", 1.0f, &error);
  EXPECT_NE(error.find("'moonwalk'"), std::string::npos);
  EXPECT_LT(poseDistance(rest, SpectatorPose()), 1e-3f);
  EXPECT_EQ(SpectatorMotion::clipLength("moonwalk"), 0.0f);
}

// ---- textures and noise ----

namespace {

// Pixels are stored row by row, four bytes each, with alpha last. In an image 64 wide, (32, 3) is
// byte (3 * 64 + 32) * 4 + 3 = 899. The coordinates are not checked, so they must lie inside the
// image.
int alphaAt(const ImageData& img, int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3]; }

// Mean absolute difference between two columns (all four channels).
double columnDifference(const ImageData& img, int a, int b) {
  // The bytes are promoted to int before subtracting, so a negative difference survives until abs.
  double sum = 0;
  for (int y = 0; y < img.height; ++y)
    for (int k = 0; k < 4; ++k)
      sum += std::abs(img.rgba[(static_cast<size_t>(y) * img.width + a) * 4 + k] -
                      img.rgba[(static_cast<size_t>(y) * img.width + b) * 4 + k]);
  // Only the rows are averaged; the four channels stay summed, so the result runs from 0 to 1020.
  return sum / img.height;
}

}  // namespace

TEST(TextureGen, EveryKindBuildsTheSameBytesEveryTime) {
  // Only these kinds are held to the rules on seeds, seamless wrapping and opacity; the rest leave
  // the loop once size and repeatability are checked.
  const std::set<std::string> surfaces = {"bark", "asphalt", "concrete", "grass", "wood", "metal", "noise"};
  for (const std::string& kind : TextureGen::kinds()) {
    SCOPED_TRACE(kind);
    std::string error;
    const ImageData a = TextureGen::build(kind, nullptr, &error);
    ASSERT_EQ(error, "");
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.rgba.size(), static_cast<size_t>(a.width) * a.height * 4);
    EXPECT_EQ(TextureGen::build(kind, nullptr).rgba, a.rgba);
    if (!surfaces.count(kind)) continue;
    EXPECT_NE(TextureGen::build(kind, {{"seed", 9}}).rgba, a.rgba) << "the seed changes nothing";
    // Repeated side by side there is no seam: across the wrap the picture changes no more than
    // between neighbouring columns inside it.
    double inside = 0;
    for (int x = 0; x + 1 < a.width; ++x) inside += columnDifference(a, x, x + 1);
    inside /= a.width - 1;
    // The limit scales with how busy the picture is. The constant 2 keeps a nearly flat texture,
    // whose neighbouring columns hardly differ, from failing over tiny steps. Only the left and
    // right edges are compared.
    EXPECT_LT(columnDifference(a, a.width - 1, 0), inside * 2.0 + 2.0);
    EXPECT_EQ(alphaAt(a, 5, 5), 255);
  }
}

TEST(TextureGen, UiShapesAreWhereTheyShouldBe) {
  const ImageData white = TextureGen::build("white", nullptr);
  // Four bytes in total: the white texture is a single opaque pixel.
  EXPECT_EQ(white.rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
  const ImageData circle = TextureGen::build("circle", {{"size", 32}});
  EXPECT_EQ(alphaAt(circle, 16, 16), 255);
  EXPECT_EQ(alphaAt(circle, 0, 0), 0);
  EXPECT_GT(alphaAt(circle, 16, 16), alphaAt(circle, 16, 26)) << "soft edge";
  // The centre lies in the hole, and three rows below the top edge is inside the 6-pixel band.
  const ImageData ring = TextureGen::build("ring", {{"size", 64}, {"thickness", 6}});
  EXPECT_EQ(alphaAt(ring, 32, 32), 0);
  EXPECT_GT(alphaAt(ring, 32, 3), 200);
  // The centre is at 32, so row 25 is 7 pixels away, within the gap of 10, while row 8 is 24 away
  // and on the arm.
  const ImageData cross = TextureGen::build("crosshair", {{"size", 64}, {"gap", 10}, {"dot", true}});
  EXPECT_EQ(alphaAt(cross, 32, 32), 255);   // the dot
  EXPECT_EQ(alphaAt(cross, 32, 25), 0);     // inside the gap
  EXPECT_EQ(alphaAt(cross, 32, 8), 255);    // an arm
  EXPECT_EQ(alphaAt(cross, 8, 8), 0);       // between the arms
  const ImageData button = TextureGen::build("roundedRect", {{"width", 100}, {"height", 40}, {"radius", 12}});
  EXPECT_EQ(button.width, 100);
  EXPECT_EQ(button.height, 40);
  // The radius clears the corner pixel, yet the middle of the top edge is fully opaque right up to
  // row 0.
  EXPECT_EQ(alphaAt(button, 0, 0), 0);
  EXPECT_EQ(alphaAt(button, 50, 20), 255);
  EXPECT_EQ(alphaAt(button, 50, 0), 255);
  // With a border only the outline is filled: row 1 lies within its 3 pixels and the middle stays
  // clear.
  const ImageData frame = TextureGen::build("roundedRect", {{"border", 3}});
  EXPECT_EQ(alphaAt(frame, 32, 32), 0);
  EXPECT_EQ(alphaAt(frame, 32, 1), 255);

  struct Case {
    const char* kind;
    json params;
    const char* mentions;
  };
  // The last two cases use keys that other kinds accept. Each kind must refuse a parameter it has
  // no use for instead of ignoring it.
  for (const Case& c : {Case{"marble", nullptr, "'marble'"}, Case{"circle", {{"size", -3}}, "'size'"},
                        Case{"roundedRect", {{"radius", "big"}}, "'radius'"},
                        Case{"checker", {{"seed", 1}}, "'seed'"}, Case{"white", {{"size", 4}}, "'size'"}}) {
    std::string error;
    EXPECT_TRUE(TextureGen::build(c.kind, c.params, &error).empty()) << c.kind;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(Noise, PerlinIsBoundedSmoothSeededAndTiles) {
  const Noise a(1), b(2);
  // The extremes start at the opposite ends of the expected range so that the samples pull them
  // apart.
  float lo = 1, hi = 0;
  bool differs = false;
  for (int i = 0; i < 4000; ++i) {
    // The uneven steps land at varied places within the noise cells, and the negative start covers
    // coordinates below zero.
    const float x = i * 0.173f - 50.0f, y = i * 0.0917f - 30.0f;
    const float v = a.perlin(x, y);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    differs |= std::fabs(v - b.perlin(x, y)) > 0.05f;
    EXPECT_LT(std::fabs(v - a.perlin(x + 0.001f, y)), 0.01f);
    // With periods 8 and 4, moving one whole period along each axis, forwards in x and backwards
    // in y, must give the same value.
    EXPECT_NEAR(a.perlin(x, y, 8, 4), a.perlin(x + 8, y - 4, 8, 4), 1e-4f);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // Staying within 0 to 1 is not enough, as a constant would do that; the samples must also reach
  // into the lowest and highest quarter.
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
  EXPECT_TRUE(differs);
  // Gradient noise is zero at whole-number coordinates, which becomes the midpoint 0.5 once mapped
  // to 0 to 1.
  EXPECT_FLOAT_EQ(a.perlin(3, 4), 0.5f);
  // The free function must match a generator seeded with 0.
  EXPECT_FLOAT_EQ(perlinNoise(1.3f, 2.7f), Noise(0).perlin(1.3f, 2.7f));

  SeededRandom r(5), same(5);
  std::set<int> drawn;
  for (int i = 0; i < 500; ++i) {
    // The upper end is exclusive: range(2, 6) gives 2 to 5, and 500 draws must hit all four. The
    // seed is fixed, so the outcome does not vary from run to run.
    const int v = r.range(2, 6);
    EXPECT_EQ(v, same.range(2, 6));
    drawn.insert(v);
  }
  EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 5}));
}
