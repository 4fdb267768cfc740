// Colliders, rigid bodies and the physics queries of the running scene.
//
// - A collider is in the scene's physics world while it is enabled on an active object: it
//   joins in OnEnable (shape from its fields, pose from its transform's world position,
//   rotation and lossy scale, layer from its object) and leaves in OnDisable. Its place, layer
//   and trigger flag follow the object: every query and every physics step first pushes what
//   changed (a moved object is found at its new place at once). After changing a shape field
//   (size, radius, ...) at run time, call refresh().
// - A Rigidbody on the collider's object makes the first collider of that object a dynamic body
//   (falls under gravity, is pushed) or, with isKinematic, a kinematic one (moved only by its
//   transform, pushes dynamic bodies). Further colliders on an object with a dynamic body stay
//   out of the world (a warning says so). After each step a dynamic body's pose is written back
//   to its transform.
// - The physics step runs on the engine's fixed clock, after the FixedUpdates of that step
//   (colliders install it when they are first enabled). Then trigger and collision
//   notifications go to the components of both objects: OnTriggerEnter/OnTriggerExit with the
//   other collider, OnCollisionEnter/OnCollisionExit with a Collision about the other one.
//   Components of inactive or destroyed objects are skipped; a disabled component on an
//   active object still hears them (so it can enable itself in response). A pair only reports
//   when one of the two has a Rigidbody; a collider that is disabled or destroyed while
//   touching reports no exit.
// - The world belongs to the active scene: when another scene becomes active, a fresh world
//   replaces the old one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Math.h"

namespace gr {

class Collider;
class PhysicsWorld;
class Rigidbody;
struct ColliderDesc;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform() const;
};

// What a collision notification tells the receiver about the other side. On enter: the deepest
// contact point, the contact normal pointing from the other collider towards the receiver, and
// the receiver's velocity relative to the other. On exit only collider and gameObject are set.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  Vec3 relativeVelocity{0, 0, 0};
};

// Layer masks: bit n is layer n.
struct LayerMask {
  static constexpr uint32_t Everything = 0xFFFFFFFFu;
  static constexpr int IgnoreRaycast = 2;
  static constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  float friction = 0.6f;
  float bounciness = 0.0f;

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;
  // Rebuilds the collider in the world after a shape field changed (no-op while not in it).
  void refresh();
  // The world's id of this collider while it is in the world, else 0.
  uint32_t bodyId() const { return body_; }
  // The Rigidbody whose body this collider carries, if any.
  Rigidbody* attachedRigidbody() const;

  // Engine-internal: the world's shape for this collider (false when it has none, with `error`
  // set), joining and leaving the world, and pushing a changed pose, layer or trigger flag.
  virtual bool describe(ColliderDesc& d, std::string& error) const = 0;
  void attach();
  void detach();
  void sync(PhysicsWorld& w);
  void pullPose(PhysicsWorld& w);  // a dynamic body's pose after a step, to the transform
  void saveVelocity();             // before leaving: a dynamic body's velocity to its Rigidbody
  bool dynamic() const { return dynamic_; }
  size_t slot_ = 0;  // index in the world's list of colliders
  bool queued_ = false;  // in the list of colliders whose object moved since the last sync

 protected:
  friend class Physics;
  void cachePose();
  void watchMoves(bool on);
  bool watching_ = false;
  uint32_t body_ = 0;
  uint64_t worldGen_ = 0;
  bool dynamic_ = false;
  Vec3 lastPosition_{0, 0, 0};
  Quat lastRotation_{1, 0, 0, 0};
  Vec3 lastScale_{1, 1, 1};
  int lastLayer_ = -1;
  bool lastTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  bool describe(ColliderDesc& d, std::string& error) const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  bool describe(ColliderDesc& d, std::string& error) const override;
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  bool describe(ColliderDesc& d, std::string& error) const override;
};

// A collider of triangles: the mesh of the object's MeshRenderer, unless `mesh` names a made-by-
// code mesh kind of its own (with `meshParams`).
class MeshCollider : public Collider {
 public:
  std::string mesh;
  JsonValue meshParams;
  bool convex = false;
  // The triangles are built once per kind and parameters, and shared by every MeshCollider.
  bool describe(ColliderDesc& d, std::string& error) const override;
};

// Mass, gravity and damping are read when the body is made (when the collider joins the world,
// or when the Rigidbody is enabled or disabled, which rebuilds its object's colliders).
class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // fraction of velocity lost per second (0..1)
  float angularDrag = 0.05f;  // likewise for spin

  void OnEnable() override;
  void OnDisable() override;
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  void AddForce(Vec3 impulse);          // an impulse (mass x velocity change), applied at once
  void AddTorque(Vec3 radiansPerSecond);  // sets the spin
  bool IsSleeping() const;
  // The collider that carries this body, if it is in the world.
  Collider* bodyCollider() const;

  // Engine-internal: what was set before the body existed, applied when it is made.
  Vec3 pendingVelocity_{0, 0, 0};
  std::optional<Vec3> pendingSpin_;

 private:
  void rebuildColliders();
};

class Physics {
 public:
  // Nearest hit along the ray within maxDistance (triggers only when asked).
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e9f,
                      uint32_t layerMask = LayerMask::DefaultRaycastLayers, bool hitTriggers = false);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e9f,
                      uint32_t layerMask = LayerMask::DefaultRaycastLayers, bool hitTriggers = false) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, hitTriggers);
  }
  // Every collider the ray crosses, once each, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e9f,
                                            uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                                            bool hitTriggers = false);
  // Every collider touched by a sphere of `radius` moved from `origin` along `direction` for
  // `maxDistance`, nearest first; those already touching it at the start come first (at
  // distance 0).
  static std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                                               bool hitTriggers = false);
  // Every collider overlapping the sphere (touching counts).
  static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask = LayerMask::Everything,
                                              bool hitTriggers = false);

  // Engine-internal.
  // The world of the active scene (made on first use, replaced when the active scene changes).
  static PhysicsWorld& world();
  // Drops the world; colliders still in it are forgotten (they rejoin when enabled again).
  static void resetWorld();
  // Makes the engine's fixed step call step() (idempotent; colliders call it when enabled).
  static void install();
  // Pushes changed poses, steps the world by dt, writes dynamic bodies back to their
  // transforms and delivers the contact notifications.
  static void step(float dt);
  // Pushes every collider's changed pose, layer and trigger flag to the world.
  static void syncAll();
  // How many colliders are in the world now.
  static size_t colliderCount();
};

}  // namespace gr
