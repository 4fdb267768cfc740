// The physics world: queries (rays, sphere sweeps, overlaps) with layers, triggers and disabled
// colliders, every shape kind, and contact reporting for triggers and falling bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ParamNames.h"
#include "TestAssertions.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace gr {
namespace {

constexpr float kTol = 2e-3f;
const Vec3 kForward(0, 0, 1);
// The scalar part w comes first, so this is no rotation.
const Quat kIdentity(1, 0, 0, 0);

class PhysicsTest : public testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so ids, colliders and events do not
  // carry over between tests.
  PhysicsWorld world;
  int users[8] = {};  // addresses stand in for the engine's collider components

  // Size is the full edge length: a unit box at z = 5 has its faces at 4.5 and 5.5. No body is
  // given, so the collider is fixed scenery that gravity does not move.
  BodyId box(Vec3 position, Vec3 size = Vec3(1), int layer = 0, void* user = nullptr) {
    ColliderDesc d;
    d.shape = ColliderShape::box(size);
    d.position = position;
    d.layer = layer;
    d.user = user;
    return world.addCollider(d);
  }

  // Keeps the order of the hits, so comparing the result with a list checks the order as well as
  // which colliders were found.
  std::vector<BodyId> ids(const std::vector<RayHit>& hits) {
    std::vector<BodyId> out;
    for (const RayHit& h : hits) out.push_back(h.id);
    return out;
  }

  // The world's events cover its latest step alone, so they are gathered after every step; reading
  // them once at the end would lose the earlier ones.
  std::vector<ContactEvent> stepFor(float seconds) {
    std::vector<ContactEvent> all;
    // Rounds because the quotient of two floats can fall just short of a whole number: 0.1 s must
    // give 5 steps, where truncation could give 4.
    for (int i = 0; i < int(std::lround(seconds / 0.02f)); ++i) {
      world.step(0.02f);
      all.insert(all.end(), world.events().begin(), world.events().end());
    }
    return all;
  }
};

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithinReach) {
  // The far box is added first, so a query that answered in order of creation would return the
  // wrong one.
  const BodyId far = box({0, 0, 10}, Vec3(1), 0, &users[1]);
  const BodyId near = box({0, 0, 5}, Vec3(1), 0, &users[0]);

  const auto hit = world.raycast(Vec3(0), kForward, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, near);
  EXPECT_EQ(hit->user, &users[0]);
  EXPECT_NEAR(hit->distance, 4.5f, kTol);
  EXPECT_VEC_NEAR(hit->point, Vec3(0, 0, 4.5f), kTol);
  EXPECT_VEC_NEAR(hit->normal, Vec3(0, 0, -1), kTol);

  EXPECT_FALSE(world.raycast(Vec3(0), Vec3(1, 0, 0), 100)) << "nothing to the right";
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 4.4f)) << "the near face is 4.5 away";
  // The reach is measured in world units and not in lengths of the direction: 4.6 just passes the
  // face at 4.5, although the direction is 3 long.
  EXPECT_EQ(world.raycast(Vec3(0), kForward * 3.0f, 4.6f)->id, near) << "direction need not be unit";
  // A zero vector cannot be normalised, so the query has to answer with no hit instead of a NaN
  // distance.
  EXPECT_FALSE(world.raycast(Vec3(0), Vec3(0), 100)) << "no direction";
  // 7.5 lies in the gap between the near box's back at 5.5 and the far box's front at 9.5.
  EXPECT_EQ(world.raycast({0, 0, 7.5f}, kForward, 100)->id, far) << "the ray starts past the near box";

  const auto all = world.raycastAll(Vec3(0), kForward, 100);
  ASSERT_EQ(ids(all), (std::vector<BodyId>{near, far}));
  EXPECT_NEAR(all[0].distance, 4.5f, kTol);
  EXPECT_NEAR(all[1].distance, 9.5f, kTol);
  EXPECT_EQ(all[1].user, &users[1]);
  // A reach of 7 ends between the two front faces at 4.5 and 9.5, so the list is cut by distance.
  EXPECT_EQ(ids(world.raycastAll(Vec3(0), kForward, 7)), (std::vector<BodyId>{near}));
}

TEST_F(PhysicsTest, LayerMasksTriggersAndDisabledCollidersFilterQueries) {
  const BodyId onThree = box({0, 0, 5}, Vec3(1), 3);
  // A mask has one bit per layer, so layer 3 answers to 1u << 3 and is hidden by its complement.
  EXPECT_TRUE(world.raycast(Vec3(0), kForward, 100, 1u << 3));
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100, ~(1u << 3)));
  EXPECT_TRUE(world.raycast(Vec3(0), kForward, 100, kDefaultRaycastLayers));
  world.setLayer(onThree, kIgnoreRaycastLayer);
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100, kDefaultRaycastLayers));
  EXPECT_TRUE(world.raycast(Vec3(0), kForward, 100, kAllLayers));
  // Layers run from 0 to 31, one for each bit of the mask; 32 would have no bit to match.
  world.setLayer(onThree, 32);  // refused: keeps its layer
  EXPECT_EQ(world.layer(onThree), kIgnoreRaycastLayer);
  world.setLayer(onThree, 3);

  world.setTrigger(onThree, true);
  // A mask with every layer still leaves triggers out; they are found only when the last argument
  // asks for them.
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100, kAllLayers));
  EXPECT_TRUE(world.raycast(Vec3(0), kForward, 100, kAllLayers, true));
  EXPECT_TRUE(world.sphereSweepAll(Vec3(0), 0.2f, kForward, 10, kAllLayers).empty());
  EXPECT_EQ(world.sphereSweepAll(Vec3(0), 0.2f, kForward, 10, kAllLayers, true).size(), 1u);
  world.setTrigger(onThree, false);

  world.setEnabled(onThree, false);
  // The query asks for every layer and for triggers too, so being disabled is the one thing left
  // that can hide the box.
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100, kAllLayers, true));
  EXPECT_TRUE(world.raycastAll(Vec3(0), kForward, 100, kAllLayers, true).empty());
  EXPECT_TRUE(world.sphereSweepAll(Vec3(0), 0.5f, kForward, 10, kAllLayers, true).empty());
  EXPECT_TRUE(world.overlapSphere({0, 0, 5}, 1, kAllLayers, true).empty());
  world.setEnabled(onThree, true);
  EXPECT_EQ(world.raycast(Vec3(0), kForward, 100, kAllLayers)->id, onThree);

  world.removeCollider(onThree);
  EXPECT_FALSE(world.contains(onThree));
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100, kAllLayers));
  // The id is stale here: the call must neither fail nor bring the collider back, which the count
  // of 0 below confirms.
  world.setEnabled(onThree, true);  // unknown ids are ignored
  EXPECT_EQ(world.colliderCount(), 0u);
}

TEST_F(PhysicsTest, MovedAndRescaledCollidersAreFoundAtOnce) {
  const BodyId b = box({0, 0, 5});
  // Queries must see the new pose without waiting for a step, or a ray cast right after a move
  // would hit the old place.
  world.setTransform(b, {10, 0, 5}, kIdentity);  // no step in between
  EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100));
  const auto hit = world.raycast({10, 0, 0}, kForward, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, b);
  EXPECT_NEAR(hit->distance, 4.5f, kTol);

  world.setTransform(b, {10, 0, 5}, kIdentity, Vec3(1, 1, 4));
  // A depth of 4 reaches 2 in front of the centre, so the face moves from 4.5 to 3.
  EXPECT_NEAR(world.raycast({10, 0, 0}, kForward, 100)->distance, 3.0f, kTol);
  // At height 1.9 the ray would start inside the box if the factor 4 had gone to y, with a half
  // height of 2. It must miss, since the half height is still 0.5.
  EXPECT_TRUE(world.raycast({10, 1.9f, 5}, Vec3(1, 0, 0), 100) == std::nullopt);

  // Turned 90 degrees about y, the long side now lies along x.
  world.setTransform(b, {10, 0, 5}, eulerToQuat({0, 90, 0}), Vec3(1, 1, 4));
  // The side facing z is 1 wide again, which puts the face back at 4.5, while along x the half
  // length of 2 puts it at 10 - 2 = 8.
  EXPECT_NEAR(world.raycast({10, 0, 0}, kForward, 100)->distance, 4.5f, kTol);
  EXPECT_NEAR(world.raycast({0, 0, 5}, Vec3(1, 0, 0), 100)->distance, 8.0f, kTol);
  EXPECT_VEC_NEAR(world.getTransform(b)->position, Vec3(10, 0, 5), 1e-5f);
}

// A ray from outside each shape, with where it must land.
struct ShapeCase {
  // Names the case in failure messages.
  const char* name;
  ColliderShape shape;
  Vec3 position, scale;
  Vec3 origin, direction;
  float distance;  // < 0: must miss
  Vec3 normal;
};
// The test framework finds this overload through the argument's type and prints the name in place
// of the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeRayTest : public testing::TestWithParam<ShapeCase> {};

// The two triangles share the diagonal from corner 0 to corner 2. With half = 1 the square is 2
// wide; the cases hit it from both sides and expect a normal that faces the ray each time.
ColliderShape quad(float half) {  // a square in the z = 0 plane, as two triangles
  return ColliderShape::mesh({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}, {0, 1, 2, 0, 2, 3});
}

// Each face is wound so that its right-hand normal points outwards: 0, 2, 1 in the plane z = 0
// gives -z, the face that the ray of its case meets.
ColliderShape tetrahedron() {
  return ColliderShape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
}

TEST_P(ShapeRayTest, RayLandsOnTheSurface) {
  const ShapeCase& c = GetParam();
  PhysicsWorld world;
  ColliderDesc d;
  d.shape = c.shape;
  d.position = c.position;
  d.scale = c.scale;
  const BodyId id = world.addCollider(d);
  // A refused shape returns kNoBody; without this check a case that expects a miss would pass with
  // no collider in the world.
  ASSERT_NE(id, kNoBody);
  const auto hit = world.raycast(c.origin, c.direction, 100);
  if (c.distance < 0) {
    // The message is evaluated only when the expectation fails, that is when there is a hit, so
    // the empty result is not dereferenced on a pass.
    EXPECT_FALSE(hit) << "distance " << hit->distance;
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, c.distance, kTol);
  EXPECT_VEC_NEAR(hit->normal, c.normal, 1e-2f);
  // The direction is normalised because the distance is in world units along the ray, whatever the
  // direction's length.
  EXPECT_VEC_NEAR(hit->point, c.origin + glm::normalize(c.direction) * c.distance, kTol);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRayTest,
    testing::Values(
        ShapeCase{"BoxCentreOffsetScaled", ColliderShape::box(Vec3(1), {0, 0, 1}), {0, 0, 5}, Vec3(2), Vec3(0), kForward,
                  6.0f, {0, 0, -1}},
        ShapeCase{"SphereScaledByLargestAxis", ColliderShape::sphere(0.5f), {0, 0, 5}, {1, 3, 1}, Vec3(0), kForward, 3.5f,
                  {0, 0, -1}},
        ShapeCase{"SphereMissedBeside", ColliderShape::sphere(0.5f), {0, 0, 5}, Vec3(1), {0.6f, 0, 0}, kForward, -1, {}},
        ShapeCase{"CapsuleAlongYFromTheSide", ColliderShape::capsule(0.5f, 3.0f, 1), {0, 0, 5}, Vec3(1), {0, 1.0f, 0},
                  kForward, 4.5f, {0, 0, -1}},
        ShapeCase{"CapsuleAlongYFromAbove", ColliderShape::capsule(0.5f, 3.0f, 1), {0, 0, 5}, Vec3(1), {0, 10, 5},
                  {0, -1, 0}, 8.5f, {0, 1, 0}},
        ShapeCase{"CapsuleAlongYMissedAboveItsCap", ColliderShape::capsule(0.5f, 3.0f, 1), {0, 0, 5}, Vec3(1),
                  {0, 1.6f, 0}, kForward, -1, {}},
        ShapeCase{"CapsuleAlongXFromTheEnd", ColliderShape::capsule(0.5f, 3.0f, 0), {5, 0, 0}, Vec3(1), Vec3(0),
                  {1, 0, 0}, 3.5f, {-1, 0, 0}},
        ShapeCase{"CapsuleAlongZScaledAlongItsAxis", ColliderShape::capsule(0.5f, 2.0f, 2), {0, 0, 5}, {1, 1, 2},
                  Vec3(0), kForward, 3.0f, {0, 0, -1}},
        ShapeCase{"MeshFrontFace", quad(1), {0, 0, 5}, Vec3(1), {0.5f, 0.5f, 0}, kForward, 5.0f, {0, 0, -1}},
        ShapeCase{"MeshBackFaceNormalFacesTheRay", quad(1), {0, 0, 5}, Vec3(1), {0.5f, 0.5f, 10}, -kForward, 5.0f,
                  {0, 0, 1}},
        ShapeCase{"MeshScaled", quad(1), {0, 0, 5}, {3, 3, 1}, {2.5f, 0, 0}, kForward, 5.0f, {0, 0, -1}},
        ShapeCase{"MeshMissedOutsideItsTriangles", quad(1), {0, 0, 5}, Vec3(1), {1.5f, 0, 0}, kForward, -1, {}},
        ShapeCase{"ConvexMesh", tetrahedron(), {0, 0, 5}, Vec3(1), {0.2f, 0.2f, 0}, kForward, 5.0f, {0, 0, -1}}),
    grtest::ByName());

TEST_F(PhysicsTest, SphereSweepReportsEveryContactInOrder) {
  // Created out of order, so the order can only come from the distances.
  const BodyId third = box({0, 0, 12}, Vec3(1), 0, &users[2]);
  const BodyId first = box({0, 0, 4}, Vec3(1), 0, &users[0]);
  const BodyId second = box({0.6f, 0, 8}, Vec3(1), 0, &users[1]);  // grazed by the sphere's side
  box({0, 0, 30});                                                   // beyond the sweep
  box({3, 0, 6});                                                    // beside it
  // Stands between second and third on a layer of its own: the first sweep masks it out, and the
  // later one with the default mask must list it in that place.
  const BodyId masked = box({0, 0, 10}, Vec3(1), 5);

  const auto hits = world.sphereSweepAll(Vec3(0), 0.25f, kForward, 20, ~(1u << 5));
  ASSERT_EQ(ids(hits), (std::vector<BodyId>{first, second, third}));
  // The distance is how far the centre travels: the face at 3.5 less the radius of 0.25. The
  // contact point below is on the face itself, at 3.5.
  EXPECT_NEAR(hits[0].distance, 3.25f, kTol);
  EXPECT_NEAR(hits[2].distance, 11.25f, kTol);
  // The box's edge is at x = 0.1, off the sphere's centre line, so contact comes at 7.5 -
  // sqrt(0.25² - 0.1²), about 7.27, a little later than the 7.25 of a head-on hit.
  EXPECT_GT(hits[1].distance, 7.25f);
  EXPECT_LT(hits[1].distance, hits[2].distance);
  EXPECT_VEC_NEAR(hits[0].point, Vec3(0, 0, 3.5f), kTol);
  EXPECT_VEC_NEAR(hits[0].normal, Vec3(0, 0, -1), kTol);
  EXPECT_EQ(hits[2].user, &users[2]);

  EXPECT_EQ(ids(world.sphereSweepAll(Vec3(0), 0.25f, kForward, 20)), (std::vector<BodyId>{first, second, masked, third}));
  // The reach of 3.2 stops just short of the first contact at 3.25.
  EXPECT_EQ(ids(world.sphereSweepAll(Vec3(0), 0.25f, kForward, 3.2f)), std::vector<BodyId>{});
}

TEST_F(PhysicsTest, SphereSweepStartingInsideReportsThatColliderFirst) {
  const BodyId around = box({0, 0, 0}, Vec3(2));
  const BodyId ahead = box({0, 0, 5});
  // Its nearest point is (0, 0.1, -0.1), about 0.14 from the sphere's centre and so within the
  // radius of 0.25. The sweep moves away from it, yet it counts because it touches at the start.
  const BodyId grazed = box({0, 0.6f, -0.6f}, Vec3(1));  // overlaps the sphere's back at the start

  const auto hits = world.sphereSweepAll(Vec3(0), 0.25f, kForward, 10);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2].id, ahead);
  EXPECT_NEAR(hits[2].distance, 4.25f, kTol);
  // Both overlap at distance 0, so their order is left open; the check after the loop makes sure
  // they are two different colliders and not one listed twice.
  for (int i : {0, 1}) {
    EXPECT_EQ(hits[i].distance, 0.0f);
    EXPECT_TRUE(hits[i].id == around || hits[i].id == grazed);
  }
  EXPECT_NE(hits[0].id, hits[1].id);

  // No movement at all: only what overlaps the sphere where it is.
  EXPECT_EQ(ids(world.sphereSweepAll({0, 0, 5}, 0.25f, kForward, 0)), (std::vector<BodyId>{ahead}));
  // A zero direction is treated like a zero reach, whatever distance is asked for, and leaves a
  // plain overlap test at the start.
  EXPECT_EQ(ids(world.sphereSweepAll({0, 0, 5}, 0.25f, Vec3(0), 10)), (std::vector<BodyId>{ahead}));
}

TEST_F(PhysicsTest, SphereSweepAlongAMeshReportsItOnce) {
  // A floor of many triangles under the sweep's path: one hit, the nearest.
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  for (int z = 0; z <= 20; ++z)
    for (int x = 0; x <= 1; ++x) v.push_back({x * 2.0f - 1.0f, 0, float(z)});
  for (std::uint32_t z = 0; z < 20; ++z) {
    // Each row of the strip has two vertices, so row z starts at index 2z and the next row at a +
    // 2; the two triangles between them share the edge from a + 1 to a + 2.
    const std::uint32_t a = z * 2;
    idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  ColliderDesc d;
  d.shape = ColliderShape::mesh(v, idx);
  // The sphere of radius 0.25 at height 0 dips 0.05 into the floor at -0.2, so it touches from the
  // start and along the whole path.
  d.position = {0, -0.2f, 0};
  const BodyId floor = world.addCollider(d);
  const auto hits = world.sphereSweepAll({0, 0, 1}, 0.25f, kForward, 15);
  ASSERT_EQ(ids(hits), (std::vector<BodyId>{floor}));
  EXPECT_EQ(hits[0].distance, 0.0f) << "the sphere starts touching the floor";
  EXPECT_VEC_NEAR(hits[0].normal, Vec3(0, 1, 0), kTol);

  EXPECT_EQ(ids(world.sphereSweepAll({0, 1, 1}, 0.25f, Vec3(0, -1, 0), 2)), (std::vector<BodyId>{floor}));
  // From height 1 down to -0.2 is 1.2, less the radius of 0.25.
  EXPECT_NEAR(world.sphereSweepAll({0, 1, 1}, 0.25f, Vec3(0, -1, 0), 2)[0].distance, 0.95f, kTol);
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatItTouches) {
  const BodyId a = box({0, 0, 0});
  const BodyId b = box({1.2f, 0, 0}, Vec3(1), 4);
  box({3, 0, 0});
  // The sphere covers x from 0.4 to 0.8 and so reaches past the first box's face at 0.5 and the
  // second's at 0.7; the third starts at 2.5.
  EXPECT_EQ(ids(world.overlapSphere({0.6f, 0, 0}, 0.2f)), (std::vector<BodyId>{a, b}));
  EXPECT_EQ(ids(world.overlapSphere({0.6f, 0, 0}, 0.2f, 1u << 4)), (std::vector<BodyId>{b}));
  EXPECT_TRUE(world.overlapSphere({0, 3, 0}, 1.0f).empty());
  // The centre is inside the box, 0.05 below its top. The top is the nearest face, so the normal
  // points up and out of it.
  const auto inside = world.overlapSphere({0, 0.45f, 0}, 0.1f, 1u);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_VEC_NEAR(inside[0].normal, Vec3(0, 1, 0), kTol);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitWithBothUsers) {
  ColliderDesc t;
  t.shape = ColliderShape::box(Vec3(2));
  t.position = {0, 0, 5};
  t.isTrigger = true;
  t.user = &users[0];
  const BodyId trigger = world.addCollider(t);

  ColliderDesc m;
  m.shape = ColliderShape::sphere(0.5f);
  m.position = {0, 0, 0};
  m.user = &users[1];
  // Kinematic, so it stays where setTransform puts it instead of falling, while still being a body
  // that triggers report.
  m.body = RigidBodyDesc{.mass = 1, .isKinematic = true};
  const BodyId mover = world.addCollider(m);

  m.body.reset();  // a plain collider moved into a trigger reports nothing
  m.position = {0, 0, 10};
  const BodyId plain = world.addCollider(m);

  EXPECT_TRUE(stepFor(0.1f).empty());
  world.setTransform(mover, {0, 0, 4.8f}, kIdentity);
  world.setTransform(plain, {0, 0, 5.2f}, kIdentity);
  world.step(0.02f);
  // Both spheres are now inside the trigger, which spans z from 4 to 6, but only the one with a
  // body is reported.
  ASSERT_EQ(world.events().size(), 1u);
  const ContactEvent enter = world.events()[0];
  EXPECT_EQ(enter.type, ContactType::TriggerEnter);
  EXPECT_TRUE(enter.isEnter() && enter.isTrigger());
  EXPECT_EQ(enter.a, trigger);
  EXPECT_EQ(enter.b, mover);
  EXPECT_EQ(enter.userA, &users[0]);
  EXPECT_EQ(enter.userB, &users[1]);
  EXPECT_TRUE(stepFor(0.5f).empty()) << "staying inside reports nothing more";

  world.setTransform(mover, {0, 0, 5.5f}, kIdentity);  // moving within it is no news either
  EXPECT_TRUE(stepFor(0.1f).empty());

  world.setTransform(mover, {0, 0, -3}, kIdentity);
  world.step(0.02f);
  ASSERT_EQ(world.events().size(), 1u);
  EXPECT_EQ(world.events()[0].type, ContactType::TriggerExit);
  EXPECT_EQ(world.events()[0].userA, &users[0]);
  EXPECT_EQ(world.events()[0].userB, &users[1]);

  // A disabled collider reports nothing, not even its exit; enabled again inside, it enters again.
  world.setTransform(mover, {0, 0, 5}, kIdentity);
  EXPECT_EQ(stepFor(0.02f).size(), 1u);
  // Disabling drops the pair without an event. The mover is then taken out and brought back while
  // disabled, so the later enter can come only from enabling it.
  world.setEnabled(mover, false);
  world.setTransform(mover, {0, 0, -3}, kIdentity);
  EXPECT_TRUE(stepFor(0.1f).empty());
  world.setTransform(mover, {0, 0, 5}, kIdentity);
  EXPECT_TRUE(stepFor(0.1f).empty());
  world.setEnabled(mover, true);
  const auto again = stepFor(0.02f);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].type, ContactType::TriggerEnter);

  world.removeCollider(mover);
  EXPECT_TRUE(stepFor(0.1f).empty()) << "a removed collider reports no exit";
}

TEST_F(PhysicsTest, FallingBodyEntersCollisionWithTheGroundAndComesToRest) {
  const BodyId ground = box({0, -0.5f, 0}, {20, 1, 20}, 0, &users[0]);  // top face at y = 0

  ColliderDesc trig;  // falls through a trigger on the way, without being slowed
  trig.shape = ColliderShape::box({4, 0.5f, 4});
  trig.position = {0, 2, 0};
  trig.isTrigger = true;
  const BodyId zone = world.addCollider(trig);

  // A ball: its resting contact hovers around distance 0, so it must not flicker in and out.
  ColliderDesc d;
  d.shape = ColliderShape::sphere(0.25f);
  d.position = {0, 3, 0};
  d.user = &users[1];
  d.body = RigidBodyDesc{.mass = 2};
  const BodyId ball = world.addCollider(d);

  std::vector<ContactEvent> events;
  float yAtHalfSecond = 0;
  for (int i = 0; i < 200; ++i) {
    world.step(0.02f);
    events.insert(events.end(), world.events().begin(), world.events().end());
    // Step 24 is the 25th, and 25 * 0.02 s is half a second.
    if (i == 24) yAtHalfSecond = world.getTransform(ball)->position.y;
  }
  // The drop is about 1.23, to a height of 1.77. The margin of 0.1 leaves room for fixed steps,
  // which do not follow the exact curve.
  EXPECT_NEAR(yAtHalfSecond, 3.0f - 0.5f * 9.81f * 0.25f, 0.1f) << "free fall for half a second";

  // Exactly three over 4 s: into the trigger, out of it and onto the ground. A resting contact
  // that came and went would add more.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, ContactType::TriggerEnter);
  EXPECT_EQ(events[0].a, zone);
  EXPECT_EQ(events[1].type, ContactType::TriggerExit);
  const ContactEvent& hit = events[2];
  EXPECT_EQ(hit.type, ContactType::CollisionEnter);
  EXPECT_EQ(hit.a, ground);
  EXPECT_EQ(hit.b, ball);
  EXPECT_EQ(hit.userA, &users[0]);
  EXPECT_EQ(hit.userB, &users[1]);
  EXPECT_VEC_NEAR(hit.normal, Vec3(0, -1, 0), 1e-2f);  // on the ball, towards the ground
  EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
  // The ball's lowest point falls 2.75 to the ground, which gives about 7.35 m/s. The value is the
  // ground's velocity minus the ball's, so a falling ball makes it positive.
  EXPECT_NEAR(hit.relativeVelocity.y, 9.81f * std::sqrt(2 * 2.75f / 9.81f), 0.3f) << "ground minus falling ball";

  const BodyPose rest = *world.getTransform(ball);
  // At rest the centre is one radius above the ground.
  EXPECT_NEAR(rest.position.y, 0.25f, 0.02f);
  EXPECT_NEAR(rest.position.x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(world.velocity(ball)), 0.05f);
  EXPECT_TRUE(world.isSleeping(ball));

  // Scenery sleeps until it moves: the trigger carried onto the sleeping ball still meets it.
  world.setTransform(zone, {0, 0.25f, 0}, kIdentity);
  const auto carried = stepFor(0.1f);
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_EQ(carried[0].type, ContactType::TriggerEnter);
  EXPECT_EQ(carried[0].a, zone);
  EXPECT_EQ(carried[0].b, ball);
  world.setTransform(zone, {0, 5, 0}, kIdentity);
  const auto left = stepFor(0.1f);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].type, ContactType::TriggerExit);

  // Knocked off the edge: the contact ends, and the ball falls past the ground.
  world.setTransform(ball, {10.2f, 0.25f, 0}, kIdentity);
  // The centre is already 0.2 past the ground's edge at x = 10, and the speed carries it clear, so
  // it does not catch on the corner.
  world.setVelocity(ball, {3, 0, 0});
  const auto off = stepFor(1.0f);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].type, ContactType::CollisionExit);
  EXPECT_LT(world.getTransform(ball)->position.y, -1.0f);
}

TEST_F(PhysicsTest, ReshapingOrTurningIntoATriggerWhileInContact) {
  const BodyId ground = box({0, -0.5f, 0}, {4, 1, 4});
  ColliderDesc d;
  d.shape = ColliderShape::sphere(0.25f);
  d.position = {0, 0.5f, 0};
  d.body = RigidBodyDesc{};
  const BodyId ball = world.addCollider(d);
  // The single event is the landing; the later checks count from this contact.
  ASSERT_EQ(stepFor(2.0f).size(), 1u);

  // A new scale rebuilds the ground under the resting ball: the contact simply goes on.
  world.setTransform(ground, {0, -0.5f, 0}, kIdentity, {2, 1, 2});
  // The ball's radius grows to 0.3 while its centre is at 0.25, so it still overlaps the rebuilt
  // ground and no exit or second enter may appear.
  world.setTransform(ball, {0, 0.25f, 0}, kIdentity, Vec3(1.2f));
  EXPECT_TRUE(stepFor(0.5f).empty());
  // Shows that the rebuilt shape has the new size: a width of 4 * 2 = 8 puts the side at x = 4, 3
  // away from the ray's start. The ray runs at y = -0.5, under the ball.
  EXPECT_NEAR(world.raycast({7, -0.5f, 0}, Vec3(-1, 0, 0), 100)->distance, 3.0f, kTol);

  world.setTrigger(ground, true);
  const auto changed = stepFor(0.02f);
  // One step closes the old contact and opens the new kind, the exit before the enter, so a
  // listener does not see both at once.
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].type, ContactType::CollisionExit);
  EXPECT_EQ(changed[1].type, ContactType::TriggerEnter);
  stepFor(1.0f);
  EXPECT_LT(world.getTransform(ball)->position.y, -1.0f) << "a trigger holds nothing up";
}

TEST(PhysicsSupportTest, SleepingBodiesFallWhenTheirSupportGoesAway) {
  // Three ways to take the ground away. Each must wake the crate itself, because a sleeping body
  // is not simulated and would otherwise hang in the air.
  const std::vector<std::pair<const char*, std::function<void(PhysicsWorld&, BodyId)>>> removals = {
      {"moved", [](PhysicsWorld& w, BodyId g) { w.setTransform(g, {0, -0.5f, 50}, kIdentity); }},
      {"disabled", [](PhysicsWorld& w, BodyId g) { w.setEnabled(g, false); }},
      {"removed", [](PhysicsWorld& w, BodyId g) { w.removeCollider(g); }},
  };
  for (const auto& [name, remove] : removals) {
    PhysicsWorld world;
    ColliderDesc g;
    g.shape = ColliderShape::box({4, 1, 4});
    g.position = {0, -0.5f, 0};
    const BodyId ground = world.addCollider(g);
    ColliderDesc d;
    d.shape = ColliderShape::box(Vec3(0.5f));
    d.position = {0, 0.3f, 0};
    d.body = RigidBodyDesc{};
    const BodyId crate = world.addCollider(d);
    for (int i = 0; i < 200; ++i) world.step(0.02f);
    // Without this check a crate that was still awake would fall anyway, and the test would show
    // nothing about waking.
    ASSERT_TRUE(world.isSleeping(crate)) << name;

    remove(world, ground);
    // One second of free fall is close to 5 units, well past the limit of -1.
    for (int i = 0; i < 50; ++i) world.step(0.02f);
    EXPECT_LT(world.getTransform(crate)->position.y, -1.0f) << name;
  }
}

TEST_F(PhysicsTest, DynamicBodiesAnswerImpulsesAndStopWhileDisabled) {
  ColliderDesc d;
  d.shape = ColliderShape::sphere(0.5f);
  d.body = RigidBodyDesc{.mass = 2, .useGravity = false};
  const BodyId ball = world.addCollider(d);
  EXPECT_TRUE(world.isDynamic(ball));
  world.addImpulse(ball, {4, 0, 0});  // 2 m/s
  stepFor(1.0f);
  EXPECT_NEAR(world.getTransform(ball)->position.x, 2.0f, 0.05f);
  EXPECT_NEAR(world.getTransform(ball)->position.y, 0.0f, 1e-4f);

  // Disabling freezes the ball but keeps its velocity: it stands at 2 for a second, then covers
  // another 2 once enabled, with no new impulse.
  world.setEnabled(ball, false);
  stepFor(1.0f);
  EXPECT_NEAR(world.getTransform(ball)->position.x, 2.0f, 0.05f);
  world.setEnabled(ball, true);
  stepFor(1.0f);
  EXPECT_NEAR(world.getTransform(ball)->position.x, 4.0f, 0.1f);

  d.body = RigidBodyDesc{.mass = 0};  // an authoring slip: made kinematic, with a warning
  Log::startCapture();
  const BodyId still = world.addCollider(d);
  Log::stopCapture();
  // The captured lines can still be searched after the capture has stopped.
  EXPECT_TRUE(Log::contains("mass", LogLevel::Warning));
  EXPECT_FALSE(world.isDynamic(still));
  stepFor(0.5f);
  // Gravity was not turned off in this description, so staying at the origin shows that the body
  // is held as kinematic.
  EXPECT_VEC_NEAR(world.getTransform(still)->position, Vec3(0), 1e-6f);
}

TEST(PhysicsDescTest, InvalidCollidersAreRefusedWithTheReason) {
  struct Case {
    ColliderDesc desc;
    const char* reason;
  };
  // Each case spoils one field of a default description, so its reason is the one expected in the
  // log. The count must match the indices used below.
  std::vector<Case> cases(6);
  cases[0].desc.layer = 32;
  cases[0].reason = "layer 32";
  cases[1].desc.shape = ColliderShape::mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1});
  cases[1].reason = "not a multiple of 3";
  // With three vertices the valid indices are 0 to 2, so 3 points past the end.
  cases[2].desc.shape = ColliderShape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3});
  cases[2].reason = "only 3 vertices";
  // The axis is 0, 1 or 2 for x, y or z.
  cases[3].desc.shape = ColliderShape::capsule(0.5f, 2, 3);
  cases[3].reason = "axis 3";
  cases[4].desc.position = {NAN, 0, 0};
  cases[4].reason = "not finite";
  cases[5].desc.shape = ColliderShape::sphere(-1);
  cases[5].reason = "radius";

  PhysicsWorld world;
  for (const Case& c : cases) {
    // The capture is opened and closed around each case, so a reason is looked for right after the
    // refusal it belongs to.
    Log::startCapture();
    EXPECT_EQ(world.addCollider(c.desc), kNoBody) << c.reason;
    EXPECT_TRUE(Log::contains(c.reason, LogLevel::Error)) << c.reason;
    Log::stopCapture();
  }
  // A refusal must leave nothing half added behind.
  EXPECT_EQ(world.colliderCount(), 0u);
}

}  // namespace
}  // namespace gr
