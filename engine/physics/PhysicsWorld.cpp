/*
 * Keeps a Bullet world behind plain ids. addCollider() checks a description, makes a Body that
 * owns the Bullet shape and object, and puts it in the world; each Bullet object's user pointer
 * leads back to its Body. step() notes the velocities, simulates, and compares the pairs now
 * touching with those of the step before to fill the enter and exit events. Queries go through
 * collectors that filter by layer and trigger and keep one hit per collider. Changes to a collider
 * follow one order: wake its neighbours, take it out, change it, put it back.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/Log.h"

namespace gr {

namespace {

// Bullet's boxes keep their outer size and put the collision margin inside, but a margin larger
// than the box turns it inside out; tiny shapes get a proportionally small margin.
constexpr float kDefaultMargin = 0.04f;
// The lower bound for scales, radii and box half sizes, so a description with zeros still gives
// Bullet a shape with some volume.
constexpr float kMinExtent = 1e-4f;
// Rays are cut at this length: a float fraction of anything longer loses too much precision.
constexpr float kMaxQueryDistance = 1e6f;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 gv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Quat takes w first while btQuaternion takes it last; these two conversions are where the order
// is swapped.
Quat gq(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

// Bullet expects unit rotations. A quaternion too short to have a direction, such as all zeros,
// becomes the identity and is not divided by almost nothing.
Quat normalised(Quat q) {
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// A scale component of exactly zero would flatten a shape to nothing; keep the sign, bound the size.
Vec3 usableScale(Vec3 s) {
  // Touches only components close to zero: -0.00001 becomes -0.0001 and 0 becomes 0.0001, while -2
  // stays as it is.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(s[i]) < kMinExtent) s[i] = s[i] < 0 ? -kMinExtent : kMinExtent;
  return s;
}

}  // namespace

// The makers store what they are given without checking it; validate() judges the values when the
// collider is added.
ColliderShape ColliderShape::box(Vec3 size, Vec3 centre) {
  ColliderShape s;
  s.type = ShapeType::Box;
  s.size = size;
  s.centre = centre;
  return s;
}

ColliderShape ColliderShape::sphere(float radius, Vec3 centre) {
  ColliderShape s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.centre = centre;
  return s;
}

// `height` runs from tip to tip with both round ends included: radius 0.5 and height 2 leave a
// straight part of 1.
ColliderShape ColliderShape::capsule(float radius, float height, int axis, Vec3 centre) {
  ColliderShape s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.axis = axis;
  s.centre = centre;
  return s;
}

ColliderShape ColliderShape::mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, bool convex) {
  ColliderShape s;
  s.type = ShapeType::Mesh;
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  s.convex = convex;
  return s;
}

struct PhysicsWorld::Impl {
  // Must keep its address for life, because the Bullet object's user pointer and `dynamicBodies`
  // both point at it.
  struct Body {
    BodyId id = kNoBody;
    void* user = nullptr;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    bool inWorld = false;
    bool dynamic = false;
    bool kinematic = false;
    float mass = 0.0f;
    Vec3 velocityBeforeStep{0.0f};  // dynamic bodies: for the relative velocity of a new contact
    ColliderShape shapeDesc;
    Vec3 scale{1.0f};

    // Bullet objects; a mesh keeps its scaled vertex copy alive for the triangle shape.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    // Holds pointers into the two vectors above, not copies. Members are destroyed in reverse, so
    // the object goes first, then the compound, the shape and this, and each outlives whatever
    // points at it.
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> compound;  // only when the centre is off the origin
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when the collider has a body

    // The shape the Bullet object must use. When there is a compound it wraps `shape` by raw
    // pointer, so both have to stay alive.
    btCollisionShape* rootShape() const { return compound ? compound.get() : shape.get(); }
    // Null for a collider without a body, which is a plain btCollisionObject; callers use that to
    // choose between the two kinds.
    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    bool hasBody() const { return dynamic || kinematic; }
    // A kinematic body's velocity is the one Bullet derived from its last move.
    Vec3 impactVelocity() const {
      if (dynamic) return velocityBeforeStep;
      return kinematic ? gv(rigid()->getLinearVelocity()) : Vec3(0.0f);
    }
  };

  // Which pairs the broadphase hands to the narrowphase: exactly the ones that can report.
  struct PairFilter : btOverlapFilterCallback {
    // Stands in for Bullet's own group and mask test. Two colliders without bodies never pair; a
    // trigger pairs with anything as long as one side has a body; two solid ones need a dynamic
    // side, so a kinematic platform sliding through a wall gives no contact.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const Body* a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
      const Body* b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
      if (!a || !b || a == b) return false;
      if (!a->hasBody() && !b->hasBody()) return false;
      if (a->trigger || b->trigger) return true;
      return a->dynamic || b->dynamic;
    }
  };

  // `a` is the smaller id, so a pair has one key whichever way round Bullet reports it. `trigger`
  // is part of the key: a pair whose flag changes ends one contact and begins another. The map's
  // order by key also gives events a steady order.
  struct PairKey {
    BodyId a, b;
    bool trigger;
    auto operator<=>(const PairKey&) const = default;
  };
  struct PairContact {
    float depth = 0.0f;  // the smallest distance seen (negative: penetration)
    Vec3 point{0.0f};
    Vec3 normal{0.0f};   // on b, towards a
  };

  // Declared in the order Bullet needs them built; destroyed in reverse.
  PairFilter pairFilter;
  // A level has tens of colliders, not thousands: small pools instead of Bullet's 4096 slots.
  static btDefaultCollisionConstructionInfo smallPools() {
    // When a pool is full Bullet falls back to the heap, so the sizes bound cheap allocation and
    // not the number of contacts.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{smallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Bodies sit behind pointers so that a rehash moves the pointers and not the bodies themselves.
  std::unordered_map<BodyId, std::unique_ptr<Body>> bodies;
  std::vector<Body*> dynamicBodies;  // what a step reads velocities of: not the still scenery
  // Counts up and does not take back removed ids, so an old id finds nothing rather than a newer
  // collider.
  BodyId nextId = 1;
  std::map<PairKey, PairContact> touching;  // pairs in contact after the last step
  std::vector<ContactEvent> events;

  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Every placement refreshes its own bounding box (setTransform), so the step only needs to
    // refresh the bodies that moved by themselves.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  }

  ~Impl() {
    // `bodies` is declared after `world` and so destroyed before it. Without this the world would
    // still list objects that are gone when its own destructor runs.
    for (auto& [id, body] : bodies) detach(*body);
  }

  static Body* bodyOf(const btCollisionObject* o) {
    return o ? static_cast<Body*>(o->getUserPointer()) : nullptr;
  }

  Body* find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }

  // --- shapes ---------------------------------------------------------------------------------

  static std::string validate(const ColliderDesc& d) {
    const ColliderShape& s = d.shape;
    // The bound matches the 32 bits of a query's layer mask, which is shifted by the layer.
    if (d.layer < 0 || d.layer >= kLayerCount) return "layer " + std::to_string(d.layer) + " is outside 0..31";
    if (!finite(d.position) || !finite(d.rotation) || !finite(d.scale)) return "position, rotation or scale is not finite";
    if (!finite(s.centre)) return "shape centre is not finite";
    switch (s.type) {
      case ShapeType::Box:
        if (!finite(s.size) || s.size.x < 0 || s.size.y < 0 || s.size.z < 0) return "box size must be finite and not negative";
        break;
      case ShapeType::Sphere:
        if (!std::isfinite(s.radius) || s.radius < 0) return "sphere radius must be finite and not negative";
        break;
      case ShapeType::Capsule:
        if (!std::isfinite(s.radius) || s.radius < 0 || !std::isfinite(s.height) || s.height < 0)
          return "capsule radius and height must be finite and not negative";
        if (s.axis < 0 || s.axis > 2) return "capsule axis " + std::to_string(s.axis) + " is not 0, 1 or 2";
        break;
      case ShapeType::Mesh: {
        if (s.indices.empty()) return "mesh has no triangles";
        if (s.indices.size() % 3 != 0)
          return "mesh has " + std::to_string(s.indices.size()) + " indices, not a multiple of 3";
        // Checked once here, since Bullet reads vertices through these indices without looking at
        // their range.
        for (std::size_t i = 0; i < s.indices.size(); ++i)
          if (s.indices[i] >= s.vertices.size())
            return "mesh index " + std::to_string(i) + " is " + std::to_string(s.indices[i]) + " but there are only " +
                   std::to_string(s.vertices.size()) + " vertices";
        for (const Vec3& v : s.vertices)
          if (!finite(v)) return "mesh has a vertex that is not finite";
        break;
      }
    }
    if (d.body && (!std::isfinite(d.body->mass) || !std::isfinite(d.body->linearDamping) ||
                   !std::isfinite(d.body->angularDamping)))
      return "rigid body mass or damping is not finite";
    return {};
  }

  // Builds the Bullet shape for the body's description at its current scale, baking the scale in.
  static void buildShape(Body& b) {
    const ColliderShape& s = b.shapeDesc;
    const Vec3 scale = usableScale(b.scale);
    const Vec3 mag = glm::abs(scale);
    // Freed from the outside in: the compound points at the shape and the shape at the mesh data.
    // The Bullet object still names the old shape until the end of this method, so the body must
    // be out of the world when this is called.
    b.compound.reset();
    b.shape.reset();
    b.meshData.reset();

    switch (s.type) {
      case ShapeType::Box: {
        // Bullet takes half sizes. Size (2, 1, 0) at scale 1 gives (1, 0.5, 0.0001).
        const Vec3 half = glm::max(s.size * mag * 0.5f, Vec3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(bt(half));
        // A quarter of the smallest half size, at most the default: 0.1 gives a margin of 0.025,
        // and 1 gives 0.04.
        box->setMargin(std::min(kDefaultMargin, 0.25f * std::min({half.x, half.y, half.z})));
        b.shape = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        b.shape = std::make_unique<btSphereShape>(std::max(kMinExtent, s.radius * std::max({mag.x, mag.y, mag.z})));
        break;
      case ShapeType::Capsule: {
        // The two axes across the capsule; for axis 1 they are 2 and 0. The larger scale of the
        // two sets the radius, and the scale along the axis stretches the height.
        const int u = (s.axis + 1) % 3, v = (s.axis + 2) % 3;
        const float radius = std::max(kMinExtent, s.radius * std::max(mag[u], mag[v]));
        // The radius is already scaled here. Radius 0.5 and height 2 at scale (1, 2, 1) give 4 - 1
        // = 3. A height below twice the radius gives 0, which leaves a sphere.
        const float cylinder = std::max(0.0f, s.height * mag[s.axis] - 2.0f * radius);
        if (s.axis == 0) b.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (s.axis == 2) b.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else b.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
      }
      case ShapeType::Mesh: {
        b.meshVertices.clear();
        b.meshVertices.reserve(s.vertices.size() * 3);
        Vec3 lo(INFINITY), hi(-INFINITY);
        for (const Vec3& p : s.vertices) {
          // Uses the signed scale, so a negative component mirrors the mesh; the other shapes are
          // symmetric and take the absolute one.
          const Vec3 q = p * scale;
          lo = glm::min(lo, q);
          hi = glm::max(hi, q);
          b.meshVertices.insert(b.meshVertices.end(), {q.x, q.y, q.z});
        }
        // Bullet's triangle mesh shape is meant for things that do not move under simulation, so a
        // dynamic body gets the convex hull even when the description did not ask for one.
        if (s.convex || b.dynamic) {
          auto hull = std::make_unique<btConvexHullShape>(b.meshVertices.data(), int(s.vertices.size()),
                                                          int(3 * sizeof(btScalar)));
          const Vec3 ext = hi - lo;
          // A tenth of the thinnest side within bounds: 0.2 gives 0.02, 1 is cut to 0.04, and a
          // flat mesh with a side of 0 gets 0.001.
          hull->setMargin(std::clamp(0.1f * std::min({ext.x, ext.y, ext.z}), 0.001f, kDefaultMargin));
          b.shape = std::move(hull);
        } else {
          b.meshIndices.assign(s.indices.begin(), s.indices.end());
          // Strides are in bytes: three ints to a triangle, three scalars to a vertex.
          b.meshData = std::make_unique<btTriangleIndexVertexArray>(
              int(b.meshIndices.size() / 3), b.meshIndices.data(), int(3 * sizeof(int)), int(s.vertices.size()),
              b.meshVertices.data(), int(3 * sizeof(btScalar)));
          b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
        }
        break;
      }
    }

    // A mesh carries its offset in its vertices, so its centre is not applied. For the rest the
    // centre scales with sign: (1, 0, 0) at scale -2 moves the shape to x = -2.
    const Vec3 offset = s.type == ShapeType::Mesh ? Vec3(0.0f) : s.centre * scale;
    if (offset != Vec3(0.0f)) {
      // Room for one child and no tree to search it. The object's origin stays where it was, so a
      // dynamic body still turns about its origin and not about the shape's centre.
      b.compound = std::make_unique<btCompoundShape>(false, 1);
      b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(offset)), b.shape.get());
    }

    if (btRigidBody* rb = b.rigid()) {
      btVector3 inertia(0, 0, 0);
      // Inertia depends on the shape and its size, so it is worked out again on each rebuild.
      // Kinematic bodies keep zero mass and zero inertia, which Bullet reads as not moved by
      // forces.
      if (b.dynamic) b.rootShape()->calculateLocalInertia(b.mass, inertia);
      rb->setCollisionShape(b.rootShape());
      rb->setMassProps(b.dynamic ? b.mass : 0.0f, inertia);
      rb->updateInertiaTensor();
    } else if (b.object) {
      b.object->setCollisionShape(b.rootShape());
    }
  }

  // --- world membership -----------------------------------------------------------------------

  void attach(Body& b) {
    // Does nothing for a disabled body, so callers can put one back without asking. It also keeps
    // an object from being added twice.
    if (b.inWorld || !b.enabled) return;
    if (btRigidBody* rb = b.rigid()) {
      // Group 1 and mask -1 let everything through on paper; PairFilter makes the real choice.
      world.addRigidBody(rb, 1, -1);
      if (b.dynamic) rb->activate(true);
    } else {
      world.addCollisionObject(b.object.get(), 1, -1);
    }
    b.inWorld = true;
  }

  // Taking an object out also drops its broadphase pairs, so anything that reads them,
  // wakeNeighbours() above all, has to run before this.
  void detach(Body& b) {
    if (!b.inWorld) return;
    if (btRigidBody* rb = b.rigid()) world.removeRigidBody(rb);
    else world.removeCollisionObject(b.object.get());
    b.inWorld = false;
  }

  // A static collider that moves or vanishes would leave sleeping bodies hanging in the air:
  // wake every dynamic body whose bounding box meets this one.
  void wakeNeighbours(Body& b) {
    // A trigger holds nothing up, so its leaving changes nothing for the bodies around it.
    if (!b.inWorld || b.trigger) return;
    btBroadphaseProxy* proxy = b.object->getBroadphaseHandle();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    // Walks the whole pair list, so its cost grows with all the pairs in the world and not just
    // this collider's.
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphaseProxy* other = nullptr;
      if (pairs[i].m_pProxy0 == proxy) other = pairs[i].m_pProxy1;
      else if (pairs[i].m_pProxy1 == proxy) other = pairs[i].m_pProxy0;
      if (!other) continue;
      Body* ob = bodyOf(static_cast<const btCollisionObject*>(other->m_clientObject));
      if (ob && ob->dynamic) ob->object->activate(true);
    }
  }

  // Drops the pairs without an exit event. A collider that is disabled and enabled again in the
  // same place therefore reports a fresh enter.
  void forgetContacts(BodyId id) {
    for (auto it = touching.begin(); it != touching.end();) {
      if (it->first.a == id || it->first.b == id) it = touching.erase(it);
      else ++it;
    }
  }

  // --- contacts -------------------------------------------------------------------------------

  void collectContacts() {
    events.clear();
    std::map<PairKey, PairContact> now;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      Body* b0 = bodyOf(m->getBody0());
      Body* b1 = bodyOf(m->getBody1());
      if (!b0 || !b1) continue;
      // With Bullet's body0 as id 7 and body1 as id 3 the key is (3, 7): `a` is then body1, and
      // the point and the normal below have to change sides with it.
      const bool swapped = b1->id < b0->id;
      const PairKey key{swapped ? b1->id : b0->id, swapped ? b0->id : b1->id, b0->trigger || b1->trigger};

      int deepest = 0;
      for (int p = 1; p < points; ++p)
        if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = p;
      const btManifoldPoint& cp = m->getContactPoint(deepest);
      // A new contact needs the shapes to touch; a known one holds while the manifold keeps points
      // (Bullet drops them once the shapes are a little apart), so resting bodies do not flicker.
      if (cp.getDistance() > 0 && !touching.count(key) && !now.count(key)) continue;

      PairContact c;
      c.depth = cp.getDistance();
      // Bullet's normal lies on body1 pointing towards body0; ours lies on b pointing towards a.
      c.point = gv(swapped ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB());
      c.normal = gv(swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB);
      // A pair can own several manifolds. The first makes the entry, and a later one replaces it
      // only when it is deeper.
      auto [it, inserted] = now.emplace(key, c);
      if (!inserted && c.depth < it->second.depth) it->second = c;
    }

    // Exits go out before enters, so a pair whose trigger flag changed reports the end of the old
    // contact before the start of the new one.
    for (const auto& [key, c] : touching) {
      if (now.count(key)) continue;
      events.push_back(makeEvent(key, key.trigger ? ContactType::TriggerExit : ContactType::CollisionExit, nullptr));
    }
    for (const auto& [key, c] : now) {
      if (touching.count(key)) continue;
      // Trigger events carry no contact, so their point, normal and relative velocity stay at the
      // event's defaults.
      events.push_back(makeEvent(key, key.trigger ? ContactType::TriggerEnter : ContactType::CollisionEnter,
                                 key.trigger ? nullptr : &c));
    }
    touching = std::move(now);
  }

  ContactEvent makeEvent(const PairKey& key, ContactType type, const PairContact* c) const {
    ContactEvent e;
    e.type = type;
    e.a = key.a;
    e.b = key.b;
    if (const Body* a = find(key.a)) e.userA = a->user;
    if (const Body* b = find(key.b)) e.userB = b->user;
    if (c) {
      e.point = c->point;
      e.normal = c->normal;
      const Body* a = find(key.a);
      const Body* b = find(key.b);
      // The velocity of a as seen from b, from before the solver changed it: a falling at 5 onto a
      // still b gives (0, -5, 0), where the velocity after the step might already be near zero.
      if (a && b) e.relativeVelocity = a->impactVelocity() - b->impactVelocity();
    }
    return e;
  }

  // --- queries --------------------------------------------------------------------------------

  struct Filter {
    std::uint32_t mask;
    bool triggers;
    bool accepts(const btBroadphaseProxy* proxy) const {
      const Body* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      // Layer 3 passes when bit 3 of the mask is set, so mask 8 accepts it and mask 7 does not.
      // Triggers also need the query to ask for them.
      return b && ((mask >> b->layer) & 1u) && (triggers || !b->trigger);
    }
  };

  // Hits keyed by collider, keeping the nearest one of each (a mesh reports every triangle).
  struct HitSet {
    std::vector<RayHit> hits;
    std::unordered_map<BodyId, std::size_t> index;
    void add(const RayHit& h) {
      auto [it, inserted] = index.emplace(h.id, hits.size());
      if (inserted) hits.push_back(h);
      else if (h.distance < hits[it->second].distance) hits[it->second] = h;
    }
    // Uses the set up: the hits are moved out and `index` no longer matches, so it can be called
    // on an rvalue only. Equal distances fall back to the id, which keeps the order the same from
    // run to run.
    std::vector<RayHit> sorted() && {
      std::stable_sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.id < y.id;
      });
      return std::move(hits);
    }
  };

  static RayHit makeHit(const btCollisionObject* o, Vec3 point, Vec3 normal, float distance) {
    const Body* b = bodyOf(o);
    RayHit h;
    h.point = point;
    const float len = glm::length(normal);
    // A normal too short to have a direction is returned as zero and not divided by its length.
    h.normal = len > 1e-6f ? normal / len : Vec3(0.0f);
    h.distance = distance;
    // Reads the body without a null test. The collectors' filters turn away objects that have
    // none, and OverlapCollector looks before it calls.
    h.id = b->id;
    h.user = b->user;
    return h;
  }

  struct RayCollector : btCollisionWorld::RayResultCallback {
    Filter filter;
    bool all;
    Vec3 origin, dir;
    float length;
    HitSet set;
    RayCollector(Filter f, bool all_, Vec3 o, Vec3 d, float len) : filter(f), all(all_), origin(o), dir(d), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const Vec3 normal = gv(normalInWorldSpace ? r.m_hitNormalLocal
                                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      // Bullet gives the hit as a fraction of the whole ray: 0.25 on a ray of 40 is a distance of
      // 10.
      const float distance = r.m_hitFraction * length;
      set.add(makeHit(r.m_collisionObject, origin + dir * distance, normal, distance));
      m_collisionObject = r.m_collisionObject;
      // The nearest-hit query narrows the ray as it goes; the all-hits one keeps it whole.
      if (!all) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
      return m_closestHitFraction;
    }
  };

  struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    float length;
    Vec3 dir;
    HitSet set;
    SweepCollector(Filter f, float len, Vec3 d) : filter(f), length(len), dir(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      Vec3 normal = gv(normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      // Turned to face against the sweep, so callers get the side that was hit from.
      if (glm::dot(normal, dir) > 0) normal = -normal;
      // m_hitPointLocal is a world point, whatever its name says.
      set.add(makeHit(r.m_hitCollisionObject, gv(r.m_hitPointLocal), normal, r.m_hitFraction * length));
      return 1;  // keep sweeping: every contact counts, not just the nearest
    }
  };

  struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* self;
    std::map<BodyId, std::pair<float, RayHit>> found;  // deepest contact per collider
    OverlapCollector(Filter f, const btCollisionObject* s) : filter(f), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // Bullet also reports points where the shapes are near but still apart; those are not
      // overlaps.
      if (cp.getDistance() > 0) return 0;
      // The probe can come back as either side. The point is taken on the other collider and the
      // normal made to point from it towards the probe in both cases.
      const bool selfFirst = w0->getCollisionObject() == self;
      const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      if (!bodyOf(other)) return 0;
      const Vec3 point = gv(selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
      const Vec3 normal = gv(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
      const RayHit hit = makeHit(other, point, normal, 0.0f);
      auto [it, inserted] = found.try_emplace(hit.id, cp.getDistance(), hit);
      if (!inserted && cp.getDistance() < it->second.first) it->second = {cp.getDistance(), hit};
      return 0;
    }
  };

  // Uses a probe that is never added to the world, so the test leaves pairs, contacts and sleeping
  // bodies alone. The map hands the results back in order of id.
  std::map<BodyId, std::pair<float, RayHit>> overlaps(Vec3 centre, float radius, Filter filter) {
    btSphereShape sphere(std::max(kMinExtent, radius));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
    OverlapCollector collector(filter, &probe);
    world.contactTest(&probe, collector);
    return std::move(collector.found);
  }
};

// --- PhysicsWorld --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Returns kNoBody and adds nothing when the description is faulty. The world is touched last, once
// the Body is fully built.
BodyId PhysicsWorld::addCollider(const ColliderDesc& desc) {
  if (const std::string fault = Impl::validate(desc); !fault.empty()) {
    Log::error("physics: collider not added: " + fault);
    return kNoBody;
  }
  auto body = std::make_unique<Impl::Body>();
  Impl::Body& b = *body;
  b.id = impl_->nextId++;
  b.user = desc.user;
  b.layer = desc.layer;
  b.trigger = desc.isTrigger;
  b.enabled = desc.enabled;
  b.shapeDesc = desc.shape;
  b.scale = desc.scale;
  if (desc.body) {
    // Bullet treats zero mass as immovable, so a mass of 0 or less cannot be dynamic and the body
    // is driven by setTransform() instead.
    b.kinematic = desc.body->isKinematic || desc.body->mass <= 0;
    b.dynamic = !b.kinematic;
    b.mass = b.dynamic ? desc.body->mass : 0.0f;
    if (!desc.body->isKinematic && desc.body->mass <= 0)
      Log::warning("physics: rigid body mass " + std::to_string(desc.body->mass) +
                   " is not positive; the body is made kinematic");
  }

  const btTransform pose(bt(normalised(desc.rotation)), bt(desc.position));
  if (desc.body) {
    // Mass and shape are left empty here because buildShape() sets both, together with the inertia
    // that follows from them.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
    info.m_startWorldTransform = pose;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = std::clamp(desc.body->linearDamping, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(desc.body->angularDamping, 0.0f, 1.0f);
    auto rb = std::make_unique<btRigidBody>(info);
    if (b.kinematic) {
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // A kinematic body moves by having its transform set, not by forces, so Bullet must not put
      // it to sleep between moves.
      rb->setActivationState(DISABLE_DEACTIVATION);
    } else if (!desc.body->useGravity) {
      // Adding a body to the world gives it the world's gravity; the flag prevents that, and the
      // zero below is what it keeps.
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
    b.object = std::move(rb);
  } else {
    b.object = std::make_unique<btCollisionObject>();
    b.object->setWorldTransform(pose);
    b.object->setFriction(desc.friction);
    b.object->setRestitution(desc.restitution);
    b.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Asleep until it first moves: the step refreshes the bounds of every awake object, and a
    // range of still scenery would cost every step. One that moves stays awake from then on,
    // so it meets sleeping bodies (a trigger carried over them) as before.
    b.object->setActivationState(ISLAND_SLEEPING);
  }
  if (b.trigger)
    b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  b.object->setUserPointer(&b);
  // Needs the Bullet object to exist already, since it also gives that object the shape and the
  // mass.
  Impl::buildShape(b);

  const BodyId id = b.id;
  if (b.dynamic) impl_->dynamicBodies.push_back(&b);
  // Moving the pointer does not move the Body, so `b` and the pointers stored above stay good.
  impl_->bodies.emplace(id, std::move(body));
  impl_->attach(b);
  return id;
}

void PhysicsWorld::removeCollider(BodyId id) {
  Impl::Body* b = impl_->find(id);
  if (!b) return;
  // Has to come while the collider is still in the world; afterwards its pairs are gone and a body
  // resting on it would sleep on in mid-air.
  impl_->wakeNeighbours(*b);
  impl_->detach(*b);
  impl_->forgetContacts(id);
  if (b->dynamic) {
    auto& d = impl_->dynamicBodies;
    // Taken off the list before the Body is destroyed, as the next step() reads through these
    // pointers.
    d.erase(std::remove(d.begin(), d.end(), b), d.end());
  }
  impl_->bodies.erase(id);
}

bool PhysicsWorld::contains(BodyId id) const { return impl_->find(id) != nullptr; }
std::size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }

void PhysicsWorld::setTransform(BodyId id, Vec3 position, Quat rotation) {
  if (Impl::Body* b = impl_->find(id)) setTransform(id, position, rotation, b->scale);
}

void PhysicsWorld::setTransform(BodyId id, Vec3 position, Quat rotation, Vec3 scale) {
  Impl::Body* b = impl_->find(id);
  if (!b) return;
  if (!finite(position) || !finite(rotation) || !finite(scale)) {
    Log::warning("physics: collider " + std::to_string(id) + " not moved: position, rotation or scale is not finite");
    return;
  }
  const btTransform pose(bt(normalised(rotation)), bt(position));
  const bool rescale = glm::any(glm::greaterThan(glm::abs(scale - b->scale), Vec3(1e-6f)));
  const bool moved = rescale || !(pose == b->object->getWorldTransform());
  // Setting the same pose again ends here, so a caller may do it every frame without waking the
  // bodies around. Scale changes up to 0.000001 count as none.
  if (!moved) return;

  impl_->wakeNeighbours(*b);  // the bodies it leaves behind
  if (rescale) {
    // Collision algorithms cache the old shape: take the collider out while it is rebuilt.
    const bool wasIn = b->inWorld;
    impl_->detach(*b);
    b->scale = scale;
    Impl::buildShape(*b);
    if (wasIn) impl_->attach(*b);
  }
  b->object->setWorldTransform(pose);
  if (b->dynamic) {
    // Brings Bullet's interpolation pose along with a dynamic body. A kinematic one is left out,
    // because Bullet derives its velocity from the gap between that old pose and the new one, and
    // impactVelocity() reads the result.
    b->object->setInterpolationWorldTransform(pose);
    b->object->activate(true);
  } else if (!b->hasBody()) {
    b->object->activate(true);
  }
  if (b->inWorld) {
    // Refreshes the bounds and pairs at the new place first, since the second wakeNeighbours()
    // finds the bodies there through the pair list.
    impl_->world.updateSingleAabb(b->object.get());
    impl_->wakeNeighbours(*b);  // the bodies it arrives at
  }
}

std::optional<BodyPose> PhysicsWorld::getTransform(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  if (!b) return std::nullopt;
  const btTransform& t = b->object->getWorldTransform();
  return BodyPose{gv(t.getOrigin()), gq(t.getRotation())};
}

// A disabled collider keeps its id, shape and settings and can still be moved; it is only out of
// the world.
void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  Impl::Body* b = impl_->find(id);
  if (!b || b->enabled == enabled) return;
  if (enabled) {
    // Set before attach(), which refuses a body that is not enabled.
    b->enabled = true;
    impl_->attach(*b);
  } else {
    impl_->wakeNeighbours(*b);
    impl_->detach(*b);
    impl_->forgetContacts(id);
    b->enabled = false;
  }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b && b->enabled;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  Impl::Body* b = impl_->find(id);
  if (!b) return;
  if (layer < 0 || layer >= kLayerCount) {
    Log::warning("physics: collider " + std::to_string(id) + " keeps layer " + std::to_string(b->layer) + ": layer " +
                 std::to_string(layer) + " is outside 0..31");
    return;
  }
  b->layer = layer;  // layers filter queries only, so the broadphase needs no refresh
}

int PhysicsWorld::layer(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->layer : -1;
}

void PhysicsWorld::setTrigger(BodyId id, bool isTrigger) {
  Impl::Body* b = impl_->find(id);
  if (!b || b->trigger == isTrigger) return;
  // The pair filter depends on the flag: re-enter the broadphase so pairs are judged again.
  const bool wasIn = b->inWorld;
  if (!isTrigger || wasIn) impl_->wakeNeighbours(*b);
  impl_->detach(*b);
  // Changed while the collider is out of the world, so attach() forms its pairs under the new
  // rule. Contacts are not forgotten here: a pair that still overlaps gives a CollisionExit and a
  // TriggerEnter after the next step, or the reverse.
  b->trigger = isTrigger;
  int flags = b->object->getCollisionFlags();
  flags = isTrigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE) : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  b->object->setCollisionFlags(flags);
  if (wasIn) impl_->attach(*b);
}

bool PhysicsWorld::isTrigger(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b && b->trigger;
}

void* PhysicsWorld::user(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->user : nullptr;
}

void PhysicsWorld::setUser(BodyId id, void* user) {
  if (Impl::Body* b = impl_->find(id)) b->user = user;
}

// Ignored for anything but a dynamic body. The wake is needed because Bullet does not move a
// sleeping body, whatever its velocity.
void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
  Impl::Body* b = impl_->find(id);
  if (!b || !b->dynamic || !finite(v)) return;
  b->rigid()->setLinearVelocity(bt(v));
  b->rigid()->activate(true);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b && b->dynamic ? gv(b->rigid()->getLinearVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
  Impl::Body* b = impl_->find(id);
  if (!b || !b->dynamic || !finite(w)) return;
  b->rigid()->setAngularVelocity(bt(w));
  b->rigid()->activate(true);
}

void PhysicsWorld::addImpulse(BodyId id, Vec3 impulse) {
  Impl::Body* b = impl_->find(id);
  if (!b || !b->dynamic || !finite(impulse)) return;
  b->rigid()->applyCentralImpulse(bt(impulse));
  b->rigid()->activate(true);
}

void PhysicsWorld::addImpulseAtPoint(BodyId id, Vec3 impulse, Vec3 worldPoint) {
  Impl::Body* b = impl_->find(id);
  if (!b || !b->dynamic || !finite(impulse) || !finite(worldPoint)) return;
  // Bullet wants the point relative to the body's origin. For a body at (1, 0, 0), the point (1,
  // 2, 0) becomes (0, 2, 0); the further an impulse passes from the origin, the more spin it
  // gives.
  const btVector3 rel = bt(worldPoint) - b->object->getWorldTransform().getOrigin();
  b->rigid()->applyImpulse(bt(impulse), rel);
  b->rigid()->activate(true);
}

bool PhysicsWorld::isDynamic(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b && b->dynamic;
}

bool PhysicsWorld::isSleeping(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  // Colliders without a body are put in this same state when they are made, so the dynamic test
  // keeps still scenery from counting as asleep.
  return b && b->dynamic && b->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::step(float dt) {
  // Written as a negation so that NaN is caught too. The events are cleared so the last step's are
  // not handled twice, while the touching pairs stay for the next real step.
  if (!(dt > 0) || !std::isfinite(dt)) {
    impl_->events.clear();
    return;
  }
  // Must come before the simulation: the solver changes these velocities on impact, and
  // makeEvent() reports the ones from before it.
  for (Impl::Body* b : impl_->dynamicBodies) b->velocityBeforeStep = gv(b->rigid()->getLinearVelocity());
  // No sub-steps: one call is one simulation step of exactly dt, so contacts are judged per step.
  impl_->world.stepSimulation(dt, 0);
  impl_->collectContacts();
}

// Refers to the live list, which the next step() clears and refills; copy what has to last longer.
const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                            bool hitTriggers) const {
  const float len = glm::length(direction);
  // The negated tests also turn away NaN. An infinite maxDistance passes and is cut to the query
  // limit below.
  if (!(len > 1e-9f) || !(maxDistance > 0) || !finite(origin) || !finite(direction)) return std::nullopt;
  // The direction need not have unit length: (0, 0, -5) becomes (0, 0, -1), and distances come out
  // in world units.
  const Vec3 dir = direction / len;
  const float reach = std::min(maxDistance, kMaxQueryDistance);
  Impl::RayCollector rc({layerMask, hitTriggers}, false, origin, dir, reach);
  impl_->world.rayTest(bt(origin), bt(origin + dir * reach), rc);
  // The collector can hold several hits even here, because the ray narrows only as nearer ones
  // turn up; sorting puts the nearest first.
  std::vector<RayHit> hits = std::move(rc.set).sorted();
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RayHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                             bool hitTriggers) const {
  const float len = glm::length(direction);
  if (!(len > 1e-9f) || !(maxDistance > 0) || !finite(origin) || !finite(direction)) return {};
  const Vec3 dir = direction / len;
  const float reach = std::min(maxDistance, kMaxQueryDistance);
  // Passing true keeps the ray at full length, so colliders behind the first are found too, each
  // one once with its nearest hit.
  Impl::RayCollector rc({layerMask, hitTriggers}, true, origin, dir, reach);
  impl_->world.rayTest(bt(origin), bt(origin + dir * reach), rc);
  return std::move(rc.set).sorted();
}

std::vector<RayHit> PhysicsWorld::sphereSweepAll(Vec3 from, float radius, Vec3 direction, float distance,
                                                 std::uint32_t layerMask, bool hitTriggers) const {
  if (!finite(from) || !finite(direction) || !std::isfinite(radius)) return {};
  const Impl::Filter filter{layerMask, hitTriggers};
  Impl::HitSet set;
  // A sweep reports nothing for what it starts inside, so those come from an overlap test first.
  for (auto& [id, entry] : impl_->overlaps(from, radius, filter)) set.add(entry.second);

  const float len = glm::length(direction);
  // A zero direction, or a distance that is not positive and finite, skips the sweep and leaves
  // the colliders the sphere already overlaps.
  if (len > 1e-9f && distance > 0 && std::isfinite(distance)) {
    const Vec3 dir = direction / len;
    const float reach = std::min(distance, kMaxQueryDistance);
    btSphereShape sphere(std::max(kMinExtent, radius));
    Impl::SweepCollector sc(filter, reach, dir);
    impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), bt(from)),
                                 btTransform(btQuaternion::getIdentity(), bt(from + dir * reach)), sc);
    // A collider found by the overlap test stands at distance 0, and add() replaces an entry only
    // with a smaller distance, so the sweep cannot push it further away.
    for (const RayHit& h : sc.set.hits) set.add(h);
  }
  return std::move(set).sorted();
}

std::vector<RayHit> PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                                bool hitTriggers) const {
  if (!finite(centre) || !std::isfinite(radius)) return {};
  std::vector<RayHit> out;
  // The hits come in order of id, and their distances are all 0, so they say nothing about which
  // is nearest.
  for (auto& [id, entry] : impl_->overlaps(centre, radius, {layerMask, hitTriggers})) out.push_back(entry.second);
  return out;
}

}  // namespace gr
