// The scene components of the engine, built from scene data and run headless: colliders and the
// physics queries, contacts delivered to both objects, rigid bodies driving their transforms,
// cameras' screen rays, particles, trails, animations and audio sources.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "content/meshes/SpectatorMeshes.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/Reflect.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/scene/Renderers.h"
#include "GlHarness.h"
#include "TestAssertions.h"
#include "TestScene.h"

using namespace gr;

namespace {

// One list for every ContactLog, so the tests can check the order of notifications across objects
// and not just within one.
std::vector<std::string> g_contacts;

// Writes down every contact notification its object receives.
class ContactLog : public Component {
 public:
  void OnTriggerEnter(Collider* other) override { note("TriggerEnter", other->gameObject()); }
  void OnTriggerExit(Collider* other) override { note("TriggerExit", other->gameObject()); }
  void OnCollisionEnter(const Collision& c) override {
    note("CollisionEnter", c.gameObject);
    lastNormal = c.normal;
  }
  void OnCollisionExit(const Collision& c) override { note("CollisionExit", c.gameObject); }
  // Set by OnCollisionEnter only; a later collision overwrites it and an exit leaves it as it was.
  Vec3 lastNormal{0, 0, 0};

 private:
  // Entries read "Ball.TriggerEnter:Zone": the object that was told, what it heard, then the other
  // object.
  void note(const char* what, GameObject* other) { g_contacts.push_back(gameObject()->name + "." + what + ":" + other->name); }
};

}  // namespace

// Registration lets the scene data below create the component through "type": "ContactLog". It
// offers no fields to set.
GR_REGISTER(ContactLog, [](TypeBuilder<ContactLog>&) {})

namespace {

class SceneComponents : public grtest::EngineTest {
 protected:
  // The contact list is a global and outlives each fixture, so entries from an earlier test have
  // to be dropped before a new scene runs.
  void SetUp() override {
    EngineTest::SetUp();
    g_contacts.clear();
  }
  std::string nameOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject()->name : "none"; }
  std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(nameOf(h));
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// Cameras and queries

TEST_F(SceneComponents, ScreenRaysFromTheMainCameraHitWhatIsDrawnThere) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Side", "components": [{"type": "Camera", "depth": -5}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 1, 0], "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"name": "Ahead", "position": [0, 1, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
    {"name": "Right", "position": [4, 2, 12], "components": [{"type": "SphereCollider", "radius": 0.5}]}
  ]})"));
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject()->name, "Cam");  // the tagged one, though the other has a lower depth
  EXPECT_EQ(Camera::allCameras().front()->gameObject()->name, "Side");

  RaycastHit hit;
  // (640, 360) is the middle of a 1280 by 720 view, so the ray runs straight along the camera's
  // forward axis, +z.
  const Ray centre = cam->ScreenPointToRay(Vec2(640, 360));
  EXPECT_VEC_NEAR(centre.direction, Vec3(0, 0, 1), 1e-4f);
  ASSERT_TRUE(Physics::Raycast(centre, hit, 100));
  EXPECT_EQ(nameOf(hit), "Ahead");
  // The box is centred at z = 10 and 2 deep, so its near face is at z = 9, and the normal points
  // back towards the camera.
  EXPECT_VEC_NEAR(hit.point, Vec3(0, 1, 9), 1e-3f);
  EXPECT_VEC_NEAR(hit.normal, Vec3(0, 0, -1), 1e-3f);
  EXPECT_EQ(hit.transform(), &find("Ahead")->transform());

  // A point to the right and above on screen is to the right (+x) and above (+y) in the world.
  const Vec3 px = cam->WorldToScreenPoint(Vec3(4, 2, 12));
  EXPECT_GT(px.x, 640);
  EXPECT_GT(px.y, 360);
  EXPECT_NEAR(px.z, 12, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(Vec2(px.x, px.y)), hit, 100));
  EXPECT_EQ(nameOf(hit), "Right");
  // Beyond the reach: nothing.
  EXPECT_FALSE(Physics::Raycast(centre, hit, 5));
}

// No frame is run between a change and the query after it, so the queries themselves must pick up
// changed layers, enabling, positions and activity.
TEST_F(SceneComponents, QueriesFollowLayersEnablingAndMovesAtOnce) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "Far", "position": [0, 0, 10], "layer": 8, "components": [{"type": "BoxCollider"}]}
  ]})"));
  const Vec3 o(0, 0, 0), fwd(0, 0, 1);
  RaycastHit hit;
  // Gives the name of the nearest collider the mask lets through, or "none". Each call that hits
  // also overwrites the shared hit.
  auto first = [&](uint32_t mask) { return Physics::Raycast(o, fwd, hit, 100, mask) ? nameOf(hit) : std::string("none"); };
  EXPECT_EQ(first(LayerMask::Everything), "Near");
  // Bit n of the mask stands for layer n, so 1 << 8 lets only Far through and the ray passes Near,
  // which is on another layer.
  EXPECT_EQ(first(1u << 8), "Far");
  EXPECT_EQ(first(1u << 3), "none");
  EXPECT_EQ(names(Physics::RaycastAll(o, fwd, 100)), (std::vector<std::string>{"Near", "Far"}));

  GameObject* nearObj = find("Near");
  nearObj->layer = LayerMask::IgnoreRaycast;  // a layer change is picked up by the next query
  EXPECT_EQ(first(LayerMask::DefaultRaycastLayers), "Far");
  nearObj->layer = 0;

  nearObj->GetComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(first(LayerMask::Everything), "Far");
  nearObj->GetComponent<BoxCollider>()->setEnabled(true);
  EXPECT_EQ(first(LayerMask::Everything), "Near");

  nearObj->transform().setPosition(Vec3(3, 0, 5));  // moved aside: found at its new place only
  EXPECT_EQ(first(LayerMask::Everything), "Far");
  EXPECT_TRUE(Physics::Raycast(Vec3(3, 0, 0), fwd, hit, 100));
  EXPECT_EQ(nameOf(hit), "Near");

  find("Far")->SetActive(false);
  EXPECT_EQ(first(LayerMask::Everything), "none");
  // Only Near is left: a collider on an inactive object is taken out of the world rather than just
  // skipped by queries.
  EXPECT_EQ(Physics::colliderCount(), 1u);
}

TEST_F(SceneComponents, SphereCastAllReportsEveryContactNearestFirst) {
  // The objects are listed out of distance order, so a result in file order would fail. A's near
  // side is at x = 0.4 - 0.25 = 0.15, which a thin ray along z would miss but a sphere of radius
  // 0.3 touches.
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "C", "position": [0, 0.3, 9], "components": [{"type": "SphereCollider", "radius": 0.5}]},
    {"name": "A", "position": [0.4, 0, 3], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
    {"name": "Start", "position": [0, 0, 0.2], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
    {"name": "B", "position": [0, -0.4, 6], "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 0}]},
    {"name": "Aside", "position": [3, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "OtherLayer", "layer": 9, "position": [0, 0, 7], "components": [{"type": "BoxCollider"}]},
    {"name": "Zone", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "isTrigger": true}]}
  ]})"));
  // The mask is everything except layer 9, which drops OtherLayer. Zone is missing because
  // triggers are left out unless the last argument asks for them.
  const auto hits = Physics::SphereCastAll(Vec3(0, 0, 0), 0.3f, Vec3(0, 0, 1), 20, ~(1u << 9));
  EXPECT_EQ(names(hits), (std::vector<std::string>{"Start", "A", "B", "C"}));
  ASSERT_EQ(hits.size(), 4u);
  // Start spans z from 0.1 to 0.3 and already overlaps the sphere where the cast begins; such a
  // contact is reported at distance 0 instead of being skipped.
  EXPECT_EQ(hits[0].distance, 0.0f);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i].distance, hits[i - 1].distance);
  // With all layers and triggers included, Zone at z = 4 falls between A and B, and OtherLayer at
  // z = 7 between B and C.
  EXPECT_EQ(names(Physics::SphereCastAll(Vec3(0, 0, 0), 0.3f, Vec3(0, 0, 1), 20, LayerMask::Everything, true)),
            (std::vector<std::string>{"Start", "A", "Zone", "B", "OtherLayer", "C"}));
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0.4f, 0, 3), 0.1f).size(), 1u);
}

TEST_F(SceneComponents, MeshColliderTakesTheTrianglesOfItsRenderer) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Table", "components": [{"type": "MeshRenderer", "mesh": "table", "meshParams": {"height": 0.75}},
                                     {"type": "MeshCollider"}]},
    {"name": "Bad", "position": [5, 0, 0], "components": [{"type": "MeshCollider"}]}
  ]})"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10));
  EXPECT_EQ(nameOf(hit), "Table");
  EXPECT_NEAR(hit.point.y, 0.75f, 0.02f);
  // A MeshCollider with no mesh to take is reported by object name, and the rest of the scene
  // still loads.
  EXPECT_TRUE(Log::contains("MeshCollider on 'Bad': no mesh", LogLevel::Error));
}

TEST_F(SceneComponents, ANewSceneHasAFreshWorld) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Box", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}]})", "One"));
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
  ASSERT_TRUE(load(R"({"objects": [{"name": "Other", "position": [0, 0, 50], "components": [{"type": "BoxCollider"}]}]})", "Two"));
  // The same ray would stop at z = 5 if the first scene's Box were still in the physics world, so
  // reaching Other at z = 50 shows that it is gone.
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(nameOf(hit), "Other");
  EXPECT_EQ(Physics::colliderCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Bodies and contacts

TEST_F(SceneComponents, AFallingBodyPassesThroughATriggerAndBothObjectsHearIt) {
  // Zone fills y from 2.5 to 3.5, so a ball of radius 0.25 starting at y = 6 is clear of it at
  // first, then enters and leaves it on the way down.
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Ball", "position": [0, 6, 0], "components": [
      {"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody"}, {"type": "ContactLog"}]},
    {"name": "Zone", "position": [0, 3, 0], "components": [
      {"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}, {"type": "ContactLog"}]}
  ]})"));
  seconds(2.0);
  // The comparison covers order too. Here and in the next test, the object that comes first in the
  // scene data is told first about each event.
  EXPECT_EQ(g_contacts, (std::vector<std::string>{"Ball.TriggerEnter:Zone", "Zone.TriggerEnter:Ball", "Ball.TriggerExit:Zone",
                                                  "Zone.TriggerExit:Ball"}));
  EXPECT_LT(find("Ball")->transform().position().y, 0.0f);  // it fell on through
}

TEST_F(SceneComponents, AFallingBodyComesToRestOnTheGroundAndItsTransformFollows) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactLog"}]},
    {"name": "Crate", "position": [1, 3, 2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}, {"type": "ContactLog"}]}
  ]})"));
  seconds(3.0);
  GameObject* crate = find("Crate");
  // The ground is centred at y = -0.5 and 1 high, so its top is at 0 and the crate's centre comes
  // to rest half its height above that.
  EXPECT_VEC_NEAR(crate->transform().position(), Vec3(1, 0.5f, 2), 0.03f);
  EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
  // Exactly one entry for each object: three seconds that include lying still must neither repeat
  // the enter nor report an exit.
  EXPECT_EQ(g_contacts, (std::vector<std::string>{"Ground.CollisionEnter:Crate", "Crate.CollisionEnter:Ground"}));
  EXPECT_VEC_NEAR(crate->GetComponent<ContactLog>()->lastNormal, Vec3(0, 1, 0), 0.05f);  // from the ground to the crate
  EXPECT_VEC_NEAR(find("Ground")->GetComponent<ContactLog>()->lastNormal, Vec3(0, -1, 0), 0.05f);
  // Moved by code, the body goes where it is put and falls again from there.
  crate->transform().setPosition(Vec3(-4, 2, 0));
  seconds(2.0);
  EXPECT_VEC_NEAR(crate->transform().position(), Vec3(-4, 0.5f, 0), 0.03f);
  // A Rigidbody added later turns a plain collider into a falling body.
  GameObject* late = scene()->CreateGameObject("Late");
  late->transform().setPosition(Vec3(4, 3, 0));
  late->AddComponent<BoxCollider>();
  seconds(0.5);
  // With a collider alone the object stays fixed at its height; only the Rigidbody added on the
  // next line makes it fall.
  EXPECT_FLOAT_EQ(late->transform().position().y, 3.0f);
  late->AddComponent<Rigidbody>();
  seconds(2.0);
  EXPECT_VEC_NEAR(late->transform().position(), Vec3(4, 0.5f, 0), 0.03f);
}

// ---------------------------------------------------------------------------------------------
// Particles and trails

TEST_F(SceneComponents, ParticlesFlyOutOfTheForwardConeFadeAndExpire) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Muzzle", "position": [0, 1, 0], "rotation": [0, 90, 0], "components": [
    {"type": "ParticleSystem", "startSpeed": 10, "lifetime": 0.5, "coneAngle": 10, "maxParticles": 5,
     "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0], "startSize": 0.2, "endSize": 0.0}]}]})"));
  auto* ps = get<ParticleSystem>("Muzzle");
  frames(1);
  ps->Emit(8);
  EXPECT_EQ(ps->particleCount(), 5);  // capped
  // Half of the 0.5 s lifetime has passed, so each particle has flown 10 * 0.25 = 2.5 units, its
  // alpha is halfway from 1 to 0 and its size halfway from 0.2 to 0.
  seconds(0.25);
  for (const Particle& p : ps->particles()) {
    const Vec3 d = p.position - Vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(d), 2.5f, 0.1f);
    // The cosine is compared without measuring the angle: a larger cosine means a smaller angle.
    // coneAngle is the angle from the axis to the cone's side, with half a degree allowed for
    // rounding.
    EXPECT_GT(d.x / glm::length(d), std::cos(glm::radians(10.5f)));  // forward is +x after the turn
    EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    EXPECT_NEAR(p.size, 0.1f, 0.01f);
  }
  // 0.25 + 0.3 s exceeds the 0.5 s lifetime, so every particle has expired, and with none left the
  // system also counts as stopped.
  seconds(0.3);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(SceneComponents, TrailsRecordMovesOverTheMinimumDistanceAndForgetOldPoints) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Bullet", "components": [
    {"type": "TrailRenderer", "time": 0.2, "minVertexDistance": 0.1}]}]})"));
  auto* trail = get<TrailRenderer>("Bullet");
  Transform& t = find("Bullet")->transform();
  frames(1);
  for (int i = 1; i <= 6; ++i) {  // 0.06 per frame: a point every second frame
    t.setPosition(Vec3(0, 0, 0.06f * i));
    frames(1);
  }
  // A point is added only when the object is more than 0.1 from the last one: 0.06 is too near and
  // 0.12 is far enough, which leaves points at 0, 0.12, 0.24 and 0.36.
  ASSERT_EQ(trail->points().size(), 4u);  // the start and three more
  for (size_t i = 1; i < trail->points().size(); ++i)
    EXPECT_GT(glm::distance(trail->points()[i].position, trail->points()[i - 1].position), 0.1f);
  EXPECT_VEC_NEAR(trail->drawPoints().front(), t.position(), 1e-6f);  // the head is where the object is
  seconds(0.3);  // standing still: the old points go, the last one stays
  EXPECT_EQ(trail->points().size(), 1u);
  trail->Clear();
  EXPECT_TRUE(trail->points().empty());
  // A recycled bullet starts a fresh trail where it is enabled.
  trail->setEnabled(false);
  t.setPosition(Vec3(50, 0, 0));
  // Enabling sets down the first point at once, without a frame, at the new position. A point left
  // from before the move would draw a streak across the whole 50 units.
  trail->setEnabled(true);
  ASSERT_EQ(trail->points().size(), 1u);
  EXPECT_VEC_NEAR(trail->points()[0].position, Vec3(50, 0, 0), 1e-6f);
}

TEST_F(SceneComponents, RenderersShareNamedMaterialsUntilOneAsksForItsOwn) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood", "color": "#ff0000"}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood", "color": "#00ff00"}]},
    {"name": "C", "components": [{"type": "MeshRenderer", "mesh": "crate", "color": "#0000ff"}]}
  ]})"));
  auto* a = get<MeshRenderer>("A");
  auto* b = get<MeshRenderer>("B");
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  // Both ask for "Wood" but with different colours. A comes first and creates it, so B's green is
  // ignored and B is drawn red.
  EXPECT_EQ(b->drawnMaterial().color, Color(1, 0, 0, 1));  // made from the first renderer's fields
  EXPECT_NE(get<MeshRenderer>("C")->sharedMaterial(), a->sharedMaterial());
  // A change made through the shared material shows on every renderer that uses it, B included.
  a->sharedMaterial()->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(b->drawnMaterial().GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 1));
  // Calling material() gives A a copy of its own, which keeps the tint set earlier; the texture
  // set on it therefore doesn't reach B.
  a->material().SetTexture("_mask3", "bark");  // a's own copy from now on
  EXPECT_EQ(a->drawnMaterial().GetTexture("_mask3"), "bark");
  EXPECT_EQ(b->drawnMaterial().GetTexture("_mask3"), "");
  EXPECT_EQ(a->drawnMaterial().GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 1));
}

// ---------------------------------------------------------------------------------------------
// Animations

TEST_F(SceneComponents, LegacyAnimationLoopsTakesATimeAndStopRestoresTheRestPose) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Rig", "components": [{"type": "Animation", "clip": "bob", "clips": {
      "bob": {"length": 1, "tracks": [{"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]},
      "spin": {"wrapMode": "Once", "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 90, 0]]}]},
      "bad": {"tracks": [{"path": "Arm", "property": "colour", "keys": [[0, 1, 1, 1]]}]}}}],
    "children": [{"name": "Arm", "position": [1, 2, 3]}]}]})"));
  // The unknown property "colour" costs only its own clip: it is logged with the object, clip and
  // track, and "bob" and "spin" are still usable.
  EXPECT_TRUE(Log::contains("Animation on 'Rig': clip 'bad': track 0: property must be", LogLevel::Error));
  auto* anim = get<Animation>("Rig");
  Transform& arm = find("Rig/Arm")->transform();
  frames(1);  // plays automatically from Start
  EXPECT_TRUE(anim->IsPlaying("bob"));
  seconds(0.5);
  // "bob" raises the arm from y = 0 to 1 in one second, so its height equals the clip time. The
  // tolerance leaves room for the frame that was already run.
  EXPECT_NEAR(arm.localPosition().y, 0.5f, 0.03f);
  seconds(0.75);  // 1.25 s in: wrapped round
  EXPECT_NEAR(arm.localPosition().y, 0.25f, 0.03f);
  // Writing the time doesn't move anything by itself; Sample() poses the arm at once, without
  // waiting for a frame.
  anim->state("bob")->time = 0.75f;
  anim->Sample();
  EXPECT_NEAR(arm.localPosition().y, 0.75f, 1e-4f);
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  // The clip holds the arm at x = 0 and z = 0, so getting (1, 2, 3) back shows that Stop restores
  // the pose from the scene data, not the clip's first key.
  EXPECT_VEC_NEAR(arm.localPosition(), Vec3(1, 2, 3), 1e-6f);

  // A clip that plays once ends and stops by itself.
  EXPECT_TRUE(anim->Play("spin"));
  seconds(0.6);
  EXPECT_FALSE(anim->IsPlaying("spin"));
  // A clip that ends by itself leaves its last pose in place, 90 degrees here, unlike Stop, which
  // goes back to the rest pose.
  EXPECT_NEAR(arm.localEulerAngles().y, 90, 0.5f);
  EXPECT_FALSE(anim->Play("missing"));
}

TEST_F(SceneComponents, CrossFadeBlendsIntoTheNewClipAndSpectatorClipsMoveTheLimbs) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Fan", "components": [{"type": "Animation", "playAutomatically": false, "clips": {
      "idle": {"procedural": "spectator", "clip": "idle"},
      "applause": {"procedural": "spectator", "clip": "applause"},
      "nope": {"procedural": "spectator", "clip": "moonwalk"}}}],
    "children": [{"name": "body", "children": [{"name": "leftUpperArm"}]}]}]})"));
  EXPECT_TRUE(Log::contains("clip 'nope': 'clip' must name a spectator clip", LogLevel::Error));
  auto* anim = get<Animation>("Fan");
  Transform& arm = find("Fan/body/leftUpperArm")->transform();
  frames(1);
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("idle");
  frames(10);
  anim->CrossFade("applause", 0.5f);
  seconds(0.25);
  EXPECT_TRUE(anim->IsPlaying("idle"));
  // Halfway through the 0.5 s fade the new clip has about half the weight, and the old one still
  // has to play for the two to blend.
  EXPECT_NEAR(anim->state("applause")->weight, 0.5f, 0.05f);
  seconds(0.3);
  EXPECT_FALSE(anim->IsPlaying("idle"));
  EXPECT_TRUE(anim->IsPlaying("applause"));
  // The arm is where the applause pose puts it.
  const float t = anim->state("applause")->time;
  // The state's time may run past the clip's length while it loops, so it is wrapped before the
  // expected pose is worked out.
  const Quat want = SpectatorMotion::pose("applause", std::fmod(t, SpectatorMotion::clipLength("applause"))).rotation("leftUpperArm");
  // A quaternion and its negative are the same rotation, hence the absolute value; a dot product
  // near 1 means that the two rotations agree.
  EXPECT_GT(std::abs(glm::dot(arm.localRotation(), want)), 0.9999f);
  EXPECT_LT(std::abs(glm::dot(arm.localRotation(), Quat(1, 0, 0, 0))), 0.999f);  // not the rest pose
}

// A spectator drawn as one: its limbs are objects that the animation moves, but they draw
// nothing; the merged mesh, in the spectator's own frame, follows them and is rebuilt only when
// one has moved. A copy merges its own limbs; a limb that is gone leaves nothing to draw.
TEST_F(SceneComponents, AModelDrawnAsOneMergesItsPartsWhereTheAnimationPutsThem) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Fan", "position": [3, 0, 5], "components": [
      {"type": "ModelRenderer", "kind": "spectator", "params": {"seed": 4}, "drawAsOne": true},
      {"type": "Animation", "playAutomatically": false, "clips": {"applause": {"procedural": "spectator", "clip": "applause"}}}]}]})"));
  auto* model = get<ModelRenderer>("Fan");
  EXPECT_TRUE(find("Fan")->GetComponentsInChildren<MeshRenderer>().empty());
  ASSERT_NE(find("Fan/body/leftUpperArm/leftForearm"), nullptr) << "the limbs are objects still";
  // Building the same model apart, with the same seed, gives the order and sizes of its parts. The
  // merged mesh places their vertices one after another, so arm becomes the index of the forearm's
  // first vertex.
  const Model parts = MeshLibrary::buildModel("spectator", {{"seed", 4}});
  size_t vertices = 0, arm = 0;
  for (const ModelPart& p : parts.parts) {
    if (p.name == "leftForearm") arm = vertices;
    vertices += p.mesh.vertices.size();
  }

  uint64_t v1 = 0, v2 = 0;
  const MeshData* rest = model->mergedMesh(v1);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->vertices.size(), vertices);
  // Copied by value, because a later mergedMesh() call may rebuild the mesh that rest points to.
  const Vec3 armAtRest = rest->vertices[arm].position;
  frames(3);
  find("Fan")->transform().setPosition({-2, 0, 1});  // the whole spectator: no vertex moves in its frame
  // mergedMesh() hands back a version number through its argument; an unchanged number means that
  // the mesh was not built again.
  model->mergedMesh(v2);
  EXPECT_EQ(v2, v1) << "nothing moved: nothing rebuilt";

  get<Animation>("Fan")->Play("applause");
  seconds(0.3);
  const MeshData* moved = model->mergedMesh(v2);
  EXPECT_NE(v2, v1);
  const Transform& forearm = find("Fan/body/leftUpperArm/leftForearm")->transform();
  // Follows one vertex by hand: from the forearm's frame to the world, then into the spectator's
  // frame through the inverse matrix, which is the frame the merged mesh is kept in.
  const Vec3 want = Vec3(glm::inverse(find("Fan")->transform().localToWorld()) * forearm.localToWorld() *
                         Vec4(parts.part("leftForearm")->mesh.vertices[0].position, 1.0f));
  EXPECT_VEC_NEAR(moved->vertices[arm].position, want, 1e-4f);
  EXPECT_GT(glm::length(want - armAtRest), 0.01f) << "the applause raised the arm";

  GameObject* copy = scene()->Instantiate(find("Fan"));
  ASSERT_NE(copy, nullptr);
  uint64_t vc = 0;
  const MeshData* copied = copy->GetComponent<ModelRenderer>()->mergedMesh(vc);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->vertices.size(), vertices);

  // Capturing starts just before the limb is destroyed, so the count below covers only what its
  // absence causes.
  Log::startCapture();
  scene()->Destroy(find("Fan/body/leftUpperArm/leftForearm"));
  frames(1);
  EXPECT_EQ(model->mergedMesh(v2), nullptr);
  // Asked a second time on purpose: the answer stays null, but the error must not be logged again.
  EXPECT_EQ(model->mergedMesh(v2), nullptr);
  int errors = 0;
  for (const Log::Line& l : Log::lines())
    if (l.text.find("the part object 'leftForearm' is gone") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1) << "one line, not one a frame";
  EXPECT_NE(copy->GetComponent<ModelRenderer>()->mergedMesh(vc), nullptr) << "the copy's own limbs are there";
  Log::stopCapture();
}

// Drawn as one, a spectator looks as it does part by part, in one draw call instead of eight.
TEST_F(SceneComponents, ASpectatorDrawnAsOneLooksTheSameInOneDrawCall) {
  grtest::GlHarness gl;
  if (!gl.open(200, 240, "drawn as one")) GTEST_SKIP() << gl.why();
  // Loads the whole scene anew for each way of drawing and runs the same 20 frames, so both
  // pictures show the same moment of the applause and can be compared pixel by pixel.
  auto draw = [&](bool asOne, int& calls) {
    const std::string json = std::string(R"({"objects": [
      {"name": "Cam", "position": [0, 1, -2.6], "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#203040"}]},
      {"name": "Sun", "rotation": [40, 20, 0], "components": [{"type": "Light"}]},
      {"name": "Fan", "rotation": [0, 180, 0], "components": [
        {"type": "ModelRenderer", "kind": "spectator", "params": {"seed": 9}, "drawAsOne": )") +
        (asOne ? "true" : "false") + R"(},
        {"type": "Animation", "clip": "applause", "playAutomatically": true, "clips": {"applause": {"procedural": "spectator", "clip": "applause"}}}]}]})";
    EXPECT_TRUE(load(json));
    frames(20);
    const grtest::Pixels p = gl.drawScene(*scene());
    calls = gl.renderer.stats().drawCalls;
    return p;
  };
  int partCalls = 0, oneCalls = 0;
  const grtest::Pixels parts = draw(false, partCalls), one = draw(true, oneCalls);
  ASSERT_TRUE(parts.ok() && one.ok());
  // Eight parts become one mesh, and 8 - 1 = 7. Anything else the scene draws is in both counts
  // and cancels out.
  EXPECT_EQ(partCalls - oneCalls, 7);
  int differ = 0, figure = 0;
  for (int y = 0; y < parts.height; ++y)
    for (int x = 0; x < parts.width; ++x) {
      const uint8_t *a = parts.at(x, y), *b = one.at(x, y);
      // The clear colour is #203040, so a pixel whose three channels differ from it by more than
      // 12 in total belongs to the spectator. The same margin decides whether the two pictures
      // differ.
      if (std::abs(a[0] - 0x20) + std::abs(a[1] - 0x30) + std::abs(a[2] - 0x40) > 12) ++figure;
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12) ++differ;
    }
  EXPECT_GT(figure, 2000) << "the spectator fills part of the view";
  // Fewer than one differing pixel for each hundred of the figure: with 2500 figure pixels, 24 may
  // differ but 25 may not.
  EXPECT_LT(differ * 100, figure) << differ << " of the figure's " << figure << " pixels differ";
}

TEST_F(SceneComponents, AnimatorTriggerPlaysTheShootStateOnceThenReturns) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Gun", "components": [{"type": "Animator", "clips": {
      "Shoot": {"length": 0.2, "tracks": [{"path": "Slide", "property": "position",
                                           "keys": [[0, 0, 0, 0], [0.1, 0, 0, -0.1], [0.2, 0, 0, 0]]}]}}}],
    "children": [{"name": "Slide", "position": [0, 0.1, 0]}]}]})"));
  auto* animator = get<Animator>("Gun");
  Transform& slide = find("Gun/Slide")->transform();
  frames(1);
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->SetTrigger("Shoot");
  animator->SetTrigger("Shoot");
  animator->SetTrigger("Reload");  // no such state: nothing happens
  // The count goes up with every SetTrigger call, even though the two calls before the next frame
  // start the state only once.
  EXPECT_EQ(animator->triggerCount("Shoot"), 2);
  frames(1);
  EXPECT_EQ(animator->currentState(), "Shoot");
  seconds(0.1);
  // The middle key, at 0.1 s, pulls the slide back to z = -0.1; the tolerance covers the frames
  // already spent in the state.
  EXPECT_NEAR(slide.localPosition().z, -0.1f, 0.02f);
  seconds(0.15);
  EXPECT_EQ(animator->currentState(), "Idle");  // played once (two sets before a frame are one)
  // The clip keeps y at 0, so the height of 0.1 shows that leaving the state puts the slide back
  // in its rest pose.
  EXPECT_VEC_NEAR(slide.localPosition(), Vec3(0, 0.1f, 0), 1e-6f);
  // Half a minute is not needed: these extra frames are enough to show that no second shot was
  // queued by the double trigger.
  frames(30);
  EXPECT_EQ(animator->currentState(), "Idle");
}

// ---------------------------------------------------------------------------------------------
// Audio

TEST_F(SceneComponents, AudioSourcesPlayOverlapFollowTheirVolumeAndStop) {
  // The device is shared by the whole test program, so it is reset here to begin with no voices
  // and fresh ids, and again at the end for the tests that follow.
  AudioDevice::reset();
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Pool", "components": [{"type": "AudioSource", "clip": "Click", "volume": 0.5}]},
    {"name": "Wind", "components": [{"type": "AudioSource", "clip": "ForestAmbient", "loop": true, "playOnAwake": true}]},
    {"name": "Off", "active": false, "components": [{"type": "AudioSource", "clip": "Click", "playOnAwake": true}]}
  ]})"));
  AudioDevice& dev = AudioDevice::get();
  auto* pool = get<AudioSource>("Pool");
  auto* wind = get<AudioSource>("Wind");
  EXPECT_TRUE(wind->isPlaying());  // from being enabled
  EXPECT_FALSE(pool->isPlaying());
  // Only Wind counts: Pool isn't set to play on awake, and Off is, but its object is inactive.
  EXPECT_EQ(dev.playingCount(), 1);

  pool->Play();
  pool->PlayOneShot("Shoot", 0.5f);
  pool->PlayOneShot("Shoot");  // overlaps: nothing is cut off
  EXPECT_EQ(dev.playingCount(), 4);
  EXPECT_TRUE(pool->isPlaying());
  // Changed while the three sounds play; the frame that follows carries the new volume to the
  // voices that are already running.
  pool->volume = 0.8f;
  frames(1);
  std::vector<float> volumes;
  for (VoiceId i = 0; i < 256; ++i)  // every id this fresh device has handed out
    if (dev.voiceVolume(i) > 0 && dev.voiceClip(i) != dev.loadClip("ForestAmbient")) volumes.push_back(dev.voiceVolume(i));
  std::sort(volumes.begin(), volumes.end());
  ASSERT_EQ(volumes.size(), 3u);
  // A voice plays at the source's volume times its own scale, so the one-shot started at 0.5 now
  // gives 0.8 * 0.5 = 0.4 and the other two give 0.8.
  EXPECT_NEAR(volumes[0], 0.4f, 1e-5f);  // the scaled one-shot keeps its scale
  EXPECT_NEAR(volumes[1], 0.8f, 1e-5f);
  EXPECT_NEAR(volumes[2], 0.8f, 1e-5f);

  // One-shots end after their length; the loop plays on.
  const float longest = std::max(dev.clipLength(dev.loadClip("Shoot")), pool->clipLength());
  seconds(longest + 0.1);
  EXPECT_FALSE(pool->isPlaying());
  EXPECT_TRUE(wind->isPlaying());
  Time::timeScale = 0;  // the game's pause does not stop sounds
  pool->PlayOneShot("Click");
  frames(2);
  EXPECT_TRUE(pool->isPlaying());
  // The time scale is global, so it has to be put back before anything else depends on time
  // passing.
  Time::timeScale = 1;

  pool->Stop();
  EXPECT_FALSE(pool->isPlaying());
  AudioListener::setVolume(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  wind->gameObject()->SetActive(false);  // a disabled source goes quiet and cannot play
  EXPECT_EQ(dev.playingCount(), 0);
  wind->Play();
  EXPECT_FALSE(wind->isPlaying());
  EXPECT_TRUE(Log::contains("Play on the disabled audio source of 'Wind' does nothing", LogLevel::Warning));
  AudioDevice::reset();
}

}  // namespace
