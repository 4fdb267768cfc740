// Colliders, rigid bodies and the physics queries of the running scene. Colliders join the
// scene's physics world while they are enabled on an active object, on the layer of their
// object; their place follows their transform. Trigger and collision notifications go to the
// components of both objects (OnTriggerEnter/Exit, OnCollisionEnter/Exit) after each fixed step.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

class Collider;
class PhysicsWorld;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Transform* transform() const;
};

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
  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;
  uint32_t bodyId() const { return body_; }
  // Engine-internal: the world's shape for this collider, and keeping it in place.
  virtual void describe(struct ColliderDesc& d) const = 0;
  void sync(PhysicsWorld& w);
  void detach();

 protected:
  uint32_t body_ = 0;
  PhysicsWorld* world_ = nullptr;
  Mat4 lastPose_{0.0f};
  int lastLayer_ = -1;
  bool lastTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  void describe(ColliderDesc& d) const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  void describe(ColliderDesc& d) const override;
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  void describe(ColliderDesc& d) const override;
};

// A collider of triangles: the mesh of the object's MeshRenderer, unless `mesh` names a made-by-
// code mesh kind of its own (with `meshParams`).
class MeshCollider : public Collider {
 public:
  std::string mesh;
  nlohmann::json meshParams;
  bool convex = false;
  void describe(ColliderDesc& d) const override;
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  void AddForce(Vec3 impulse);  // an impulse, applied at once
  void AddTorque(Vec3 radiansPerSecond);
};

class Physics {
 public:
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e9f,
                      uint32_t layerMask = LayerMask::DefaultRaycastLayers, bool hitTriggers = false);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e9f,
                      uint32_t layerMask = LayerMask::DefaultRaycastLayers, bool hitTriggers = false) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, hitTriggers);
  }
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e9f,
                                            uint32_t layerMask = LayerMask::DefaultRaycastLayers);
  // Every collider touched by a sphere of `radius` moved from `origin` along `direction` for
  // `maxDistance`, nearest first; those already touching it at the start come first.
  static std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               uint32_t layerMask = LayerMask::DefaultRaycastLayers);
  static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask = LayerMask::Everything);

  // Engine-internal: the world of the running scene.
  static PhysicsWorld& world();
  static void resetWorld();
  static void step(float dt);
  static void syncAll();
};

}  // namespace gr
