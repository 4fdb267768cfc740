// The physics of one scene: colliders (box, sphere, capsule, triangle mesh) on 32 layers, optional
// rigid bodies that fall under gravity, contact reporting (trigger and collision enter/exit) and
// the queries the game asks for (nearest ray hit, every ray hit, every contact along a sphere
// sweep, sphere overlap). Built over Bullet; nothing outside engine/physics includes Bullet.
//
// Frame: x right, y up, z forward; gravity is (0, -9.81, 0). Units are the scene's units.
//
// How it is driven:
//   - Colliders are added with a world pose and scale; the owner moves them with setTransform
//     (bounding boxes are refreshed at once, so queries see the new place without a step).
//   - step(dt) advances the simulation by exactly dt (the engine calls it on its fixed 0.02 s
//     clock), then rebuilds events(): the contacts that began or ended during that step.
//   - After a step the owner reads dynamic bodies back with getTransform.
//
// Contact rules (what reports and when):
//   - A pair can report only if at least one of the two has a rigid body (dynamic or kinematic).
//     A pair of plain colliders never reports, even when one is moved into the other.
//   - Trigger pairs (either side isTrigger) report TriggerEnter/TriggerExit; triggers never push.
//   - Collision pairs (neither is a trigger) need at least one dynamic body, and report
//     CollisionEnter/CollisionExit.
//   - Enter: the first step in which the two shapes touch (a contact at distance <= 0). The pair
//     then stays in contact while the shapes are within Bullet's small contact threshold, so a
//     body resting on the ground does not flicker; Exit: the first step they are apart.
//   - Each pair is reported once per change, with both ids and both users (a is the lower id).
//     Exits come before enters; each group is in ascending (a, b) order.
//   - Removing or disabling a collider drops its contacts silently (no Exit): its user may be
//     going away. Turning isTrigger on or off ends the old kind of contact (Exit) and starts the
//     new one (Enter) on the next step if the shapes still touch.
//
// Queries see enabled colliders only, filter by a layer mask (bit n = layer n) and skip triggers
// unless hitTriggers is set. Directions need not be unit length; distances are measured along
// them and capped at 1e6 units. Layers do not filter contacts.
//
// Not thread-safe: one thread (the main thread) owns a world.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace gr {

// Identifies one collider of a world. Ids are never reused within a world; 0 is "no collider".
using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Colliders on this layer are skipped by the default ray mask (everything else is hit).
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// The collider's shape in the object's own units; the collider's scale multiplies it.
//   Box: size (full edge lengths) around centre.
//   Sphere: radius around centre; scaled by the largest scale component.
//   Capsule: radius and total height (caps included) along axis (0 = x, 1 = y, 2 = z) around
//     centre; the radius is scaled by the larger of the two other scale components, the height
//     by the axis' component. A height below 2 * radius makes a sphere.
//   Mesh: triangles (three indices each) over vertices in the object's local space (centre is not
//     used). A mesh is hollow: a query or body inside it touches nothing. A dynamic body cannot
//     carry a hollow mesh, so a mesh on a dynamic body collides as the convex hull of its
//     vertices (convex = true asks for that everywhere).
struct ColliderShape {
  ShapeType type = ShapeType::Box;
  Vec3 centre{0.0f};
  Vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int axis = 1;
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  bool convex = false;

  static ColliderShape box(Vec3 size, Vec3 centre = Vec3(0.0f));
  static ColliderShape sphere(float radius, Vec3 centre = Vec3(0.0f));
  static ColliderShape capsule(float radius, float height, int axis = 1, Vec3 centre = Vec3(0.0f));
  static ColliderShape mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices,
                            bool convex = false);
};

// mass > 0 makes a dynamic body (falls, is pushed); isKinematic makes a body that only the owner
// moves (setTransform) but that still pushes dynamic bodies and reports contacts. A non-kinematic
// body with mass <= 0 is an authoring error: it is made kinematic, with a warning. A body turns
// about its object's origin, whatever the shape's centre.
struct RigidBodyDesc {
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float linearDamping = 0.0f;    // fraction of velocity lost per second, 0..1
  float angularDamping = 0.05f;  // likewise for spin
};

struct ColliderDesc {
  ColliderShape shape;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  int layer = 0;  // 0..31
  bool isTrigger = false;
  bool enabled = true;
  float friction = 0.6f;
  float restitution = 0.0f;
  void* user = nullptr;  // the owner's handle, handed back in hits and events
  std::optional<RigidBodyDesc> body;
};

struct RayHit {
  Vec3 point{0.0f};   // world point of the hit
  Vec3 normal{0.0f};  // world surface normal at the hit, unit length, facing the query
  float distance = 0.0f;
  BodyId id = kNoBody;
  void* user = nullptr;
};

enum class ContactType { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

struct ContactEvent {
  ContactType type = ContactType::TriggerEnter;
  BodyId a = kNoBody, b = kNoBody;  // a < b
  void* userA = nullptr;
  void* userB = nullptr;
  // CollisionEnter only (zero otherwise): the deepest contact point, the contact normal on b
  // pointing towards a, and the velocity of a relative to b as they met (before the step pushed
  // them apart).
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 relativeVelocity{0.0f};

  bool isEnter() const { return type == ContactType::TriggerEnter || type == ContactType::CollisionEnter; }
  bool isTrigger() const { return type == ContactType::TriggerEnter || type == ContactType::TriggerExit; }
};

struct BodyPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds a collider; returns kNoBody (and logs an error naming the fault) for an invalid desc:
  // a layer outside 0..31, a non-finite pose or scale, a negative size or radius, a capsule axis
  // outside 0..2, a mesh with no triangles, an index count not divisible by 3 or an index out of
  // range.
  BodyId addCollider(const ColliderDesc& desc);
  // Unknown ids are ignored by every call below (queries simply find nothing for them).
  void removeCollider(BodyId id);
  bool contains(BodyId id) const;
  std::size_t colliderCount() const;

  // Places the collider (for a dynamic body: teleports it, keeping its velocity). A new scale
  // rebuilds the shape. Non-finite values are refused with a warning.
  void setTransform(BodyId id, Vec3 position, Quat rotation, Vec3 scale);
  void setTransform(BodyId id, Vec3 position, Quat rotation);
  // The current pose: for a dynamic body, where the last step left it.
  std::optional<BodyPose> getTransform(BodyId id) const;

  // A disabled collider is hit by no query and reports no contact; a dynamic body stops moving
  // while disabled and carries on from the same place and velocity once enabled again.
  void setEnabled(BodyId id, bool enabled);
  bool isEnabled(BodyId id) const;
  void setLayer(BodyId id, int layer);  // 0..31; anything else is refused with a warning
  int layer(BodyId id) const;           // -1 for an unknown id
  void setTrigger(BodyId id, bool isTrigger);
  bool isTrigger(BodyId id) const;
  void* user(BodyId id) const;
  void setUser(BodyId id, void* user);

  // Dynamic bodies only (ignored for others); each wakes a sleeping body.
  void setVelocity(BodyId id, Vec3 velocity);
  Vec3 velocity(BodyId id) const;
  void setAngularVelocity(BodyId id, Vec3 radiansPerSecond);
  void addImpulse(BodyId id, Vec3 impulse);                    // at the body's origin
  void addImpulseAtPoint(BodyId id, Vec3 impulse, Vec3 worldPoint);
  bool isDynamic(BodyId id) const;
  bool isSleeping(BodyId id) const;

  // Advances the simulation by dt seconds in one step (dt <= 0 does nothing and clears events()).
  void step(float dt);
  // The contacts that began or ended during the last step; replaced by the next step only, so
  // it is safe to add or remove colliders while walking it (check contains() for ids removed
  // since).
  const std::vector<ContactEvent>& events() const;

  // Nearest hit along the ray within maxDistance (a zero direction finds nothing). A ray that
  // starts inside a convex collider does not hit that collider.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                std::uint32_t layerMask = kDefaultRaycastLayers,
                                bool hitTriggers = false) const;
  // Every collider the ray crosses within maxDistance, once each (at its nearest hit), nearest
  // first.
  std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                 std::uint32_t layerMask = kDefaultRaycastLayers,
                                 bool hitTriggers = false) const;
  // Every collider touched by a sphere of the radius moved from `from` along direction for
  // distance, once each, nearest first. Colliders that already overlap the sphere at `from` come
  // first, at distance 0, with the contact normal (from the collider towards the sphere). A zero
  // direction or distance tests only the overlap at `from`. The sweep's own hits have the
  // collider's surface normal, turned against the direction of travel.
  std::vector<RayHit> sphereSweepAll(Vec3 from, float radius, Vec3 direction, float distance,
                                     std::uint32_t layerMask = kAllLayers,
                                     bool hitTriggers = false) const;
  // Every collider that overlaps the sphere (touching counts), in ascending id order; distance is
  // 0, point is the deepest contact point on the collider, normal points from it towards the
  // centre.
  std::vector<RayHit> overlapSphere(Vec3 centre, float radius,
                                    std::uint32_t layerMask = kAllLayers,
                                    bool hitTriggers = false) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gr
