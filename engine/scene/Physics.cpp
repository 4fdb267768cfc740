/*
 * Connects Collider and Rigidbody components to a PhysicsWorld belonging to the active scene. An
 * enabled collider describes its shape and joins the world; from then on moves of its object put
 * it on a queue. Each step and each query first sends the queued changes to the world, so both see
 * the transforms as they are now. A step then writes the poses of dynamic bodies back and passes
 * contact events to component hooks. All of it shares one PhysicsState, whose generation number
 * tells body ids of the present world from those of a dropped one.
 */
#include "engine/scene/Physics.h"

#include "engine/Time.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/Engine.h"
#include "engine/Hooks.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Renderers.h"

namespace gr {

namespace {

// The world of the active scene and the colliders in it. Never freed: colliders of a scene that
// is torn down at exit still find it.
struct PhysicsState {
  std::unique_ptr<PhysicsWorld> world;
  Scene* scene = nullptr;
  // Goes up whenever the world is replaced or dropped. A body id means something only in the world
  // that gave it, so colliders remember the generation they joined in and compare it before using
  // the id.
  uint64_t generation = 0;
  // Each collider keeps its index here in slot_, so reordering this list means updating slot_ too.
  std::vector<Collider*> colliders;
  std::vector<Collider*> dynamicColliders;  // those whose pose a step writes back
  // The colliders whose object (or a parent) moved since the last sync: the only ones a sync
  // looks at, so a query costs what moved, not what the world holds.
  std::vector<Collider*> moved;
  uint64_t flagsCheckedFrame = ~0ull;  // layers and trigger flags are compared once a frame
};

PhysicsState& state() {
  static PhysicsState* s = new PhysicsState;
  return *s;
}

// Handler for Transform::onMoved. The queued_ flag puts a collider on the list once, however often
// its object moves before the next sync. One without a body is passed over, since attach() reads
// the pose itself.
void objectMoved(GameObject* g) {
  for (auto& c : g->components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->bodyId() && !col->queued_) {
      col->queued_ = true;
      state().moved.push_back(col);
    }
}

// Run by detach(), and so by the destructor too, to keep a destroyed collider's pointer from
// staying on the list.
void unqueue(Collider* c) {
  if (!c->queued_) return;
  auto& m = state().moved;
  m.erase(std::remove(m.begin(), m.end(), c), m.end());
  c->queued_ = false;
}

std::string where(const Component* c) {
  return c->typeName() + " on '" + (c->gameObject() ? c->gameObject()->name : std::string("?")) + "'";
}

// The enabled Rigidbody on this object, if any.
Rigidbody* rigidbodyOf(const GameObject* g) {
  Rigidbody* rb = g->GetComponent<Rigidbody>();
  return (rb && rb->enabled()) ? rb : nullptr;
}

// The collider that carries its object's body: the first enabled one, in component order.
Collider* carrierOf(const GameObject* g) {
  for (const auto& c : g->components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->destroyRequested() && col->isActiveAndEnabled())
      return col;
  return nullptr;
}

RaycastHit toHit(const RayHit& h) {
  RaycastHit r;
  r.point = h.point;
  r.normal = h.normal;
  r.distance = h.distance;
  // This cast holds because attach() stores the Collider pointer as the user value of what it
  // adds.
  r.collider = static_cast<Collider*>(h.user);
  return r;
}

template <class F>
void notifyObject(GameObject* g, const char* hook, F&& f) {
  if (!g || g->destroyRequested() || !g->activeInHierarchy()) return;
  // The hooks run over a copy because a handler may add components and so reallocate the object's
  // own list. The flags are read again before each call, as an earlier handler may have
  // deactivated the object or asked for a component's destruction. The copy holds plain pointers,
  // so components must not be freed while the hooks run.
  std::vector<Component*> snapshot;
  snapshot.reserve(g->components().size());
  for (const auto& c : g->components()) snapshot.push_back(c.get());
  for (Component* c : snapshot) {
    if (g->destroyRequested() || !g->activeInHierarchy()) return;
    if (c->destroyRequested()) continue;
    callHook(c, hook, [&] { f(c); });
  }
}

void deliver(const ContactEvent& e) {
  auto* a = static_cast<Collider*>(e.userA);
  auto* b = static_cast<Collider*>(e.userB);
  if (!a || !b) return;
  GameObject* ga = a->gameObject();
  GameObject* gb = b->gameObject();
  switch (e.type) {
    case ContactType::TriggerEnter:
      notifyObject(ga, "OnTriggerEnter", [&](Component* c) { c->OnTriggerEnter(b); });
      notifyObject(gb, "OnTriggerEnter", [&](Component* c) { c->OnTriggerEnter(a); });
      break;
    case ContactType::TriggerExit:
      notifyObject(ga, "OnTriggerExit", [&](Component* c) { c->OnTriggerExit(b); });
      notifyObject(gb, "OnTriggerExit", [&](Component* c) { c->OnTriggerExit(a); });
      break;
    case ContactType::CollisionEnter:
    case ContactType::CollisionExit: {
      const bool enter = e.type == ContactType::CollisionEnter;
      // Each side is told about the other, with normal and velocity seen from its own side: if A
      // gets the normal (0, 1, 0), B gets (0, -1, 0).
      Collision toA{b, gb, e.point, e.normal, e.relativeVelocity};
      Collision toB{a, ga, e.point, -e.normal, -e.relativeVelocity};
      if (enter) {
        notifyObject(ga, "OnCollisionEnter", [&](Component* c) { c->OnCollisionEnter(toA); });
        notifyObject(gb, "OnCollisionEnter", [&](Component* c) { c->OnCollisionEnter(toB); });
      } else {
        notifyObject(ga, "OnCollisionExit", [&](Component* c) { c->OnCollisionExit(toA); });
        notifyObject(gb, "OnCollisionExit", [&](Component* c) { c->OnCollisionExit(toB); });
      }
      break;
    }
  }
}

}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() { detach(); }

void Collider::OnEnable() {
  // The step hook is set here, so a game that never enables a collider runs no physics step.
  Physics::install();
  attach();
}

void Collider::OnDisable() {
  // Must come before detach(), which gives up the body the velocity is read from.
  saveVelocity();
  detach();
}

// Takes the Rigidbody whether it is enabled or not, so that one just being disabled still receives
// the velocity. attach() hands it back when the next dynamic body is made.
void Collider::saveVelocity() {
  // A dynamic body's velocity waits on its Rigidbody for when the body comes back.
  if (body_ && dynamic_ && worldGen_ == state().generation && state().world)
    if (Rigidbody* rb = gameObject()->GetComponent<Rigidbody>()) rb->pendingVelocity_ = state().world->velocity(body_);
}

// Shape, friction, bounciness and the Rigidbody's settings are read only in attach(), while sync()
// carries over pose, layer and trigger flag. A change to the former therefore needs this leaving
// and joining again. Without a body there is nothing to redo.
void Collider::refresh() {
  if (!body_) return;
  detach();
  attach();
}

// Only the collider carrying the body reports the Rigidbody; others on the same object get null,
// even those that ride along with a kinematic one.
Rigidbody* Collider::attachedRigidbody() const {
  if (!body_ || !gameObject()) return nullptr;
  Rigidbody* rb = rigidbodyOf(gameObject());
  return (rb && carrierOf(gameObject()) == this) ? rb : nullptr;
}

// Records what the world has just been told, so the first sync() after joining finds no difference
// to send.
void Collider::cachePose() {
  const Transform& t = transform();
  lastPosition_ = t.position();
  lastRotation_ = t.rotation();
  lastScale_ = t.lossyScale();
  lastLayer_ = gameObject()->layer;
  lastTrigger_ = isTrigger;
}

// Does nothing for a collider that already has a body. Each failure leaves body_ at 0 and the
// collider out of the lists, so a later call can try again.
void Collider::attach() {
  if (body_ || !gameObject() || destroyRequested()) return;
  ColliderDesc d;
  std::string err;
  if (!describe(d, err)) {
    Log::error(where(this) + ": " + err);
    return;
  }
  GameObject* g = gameObject();
  if (g->layer < 0 || g->layer >= kLayerCount) {
    Log::error(where(this) + ": layer " + std::to_string(g->layer) + " is outside 0..31; the collider stays out of the physics world");
    return;
  }
  const Transform& t = transform();
  d.position = t.position();
  d.rotation = t.rotation();
  d.scale = t.lossyScale();
  d.layer = g->layer;
  d.isTrigger = isTrigger;
  d.friction = friction;
  d.restitution = bounciness;
  d.user = this;
  bool dynamic = false;
  Rigidbody* rb = rigidbodyOf(g);
  // Three cases follow. The first enabled collider takes the Rigidbody's settings; further ones
  // stay out if the body is dynamic, or get a kinematic body of their own if it is kinematic. A
  // crate with a box, then a sphere, and a dynamic Rigidbody therefore collides as the box alone.
  // Without an enabled Rigidbody the collider joins with no body description.
  if (rb) {
    if (carrierOf(g) == this) {
      RigidBodyDesc b;
      b.mass = rb->mass;
      b.isKinematic = rb->isKinematic;
      b.useGravity = rb->useGravity;
      // Damping is held to 0..1, so a drag of 5 acts as 1.
      b.linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
      b.angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
      d.body = b;
      dynamic = !rb->isKinematic;
    } else if (!rb->isKinematic) {
      Log::warning(where(this) + ": only the first collider of an object with a Rigidbody joins the physics world");
      return;
    } else {
      d.body = RigidBodyDesc{1.0f, true, false, 0.0f, 0.0f};  // rides along with the kinematic body
    }
  }
  // Has to run before the state is read below: it may replace the world, which empties the lists
  // and raises the generation stored in worldGen_.
  PhysicsWorld& w = Physics::world();
  const BodyId id = w.addCollider(d);
  if (id == kNoBody) {
    Log::error(where(this) + ": couldn't join the physics world");
    return;
  }
  PhysicsState& s = state();
  body_ = id;
  worldGen_ = s.generation;
  // The world has the last word: a body it does not report as dynamic gets no pose written back.
  dynamic_ = dynamic && w.isDynamic(id);
  slot_ = s.colliders.size();
  s.colliders.push_back(this);
  if (dynamic_) s.dynamicColliders.push_back(this);
  cachePose();
  watchMoves(true);
  if (dynamic_ && rb) {
    // Motion set while there was no dynamic body is applied now and then cleared, or it would be
    // applied again at the next joining. The spin is optional, so a spin of zero can be asked for
    // and still differ from none.
    if (rb->pendingVelocity_ != Vec3(0.0f)) w.setVelocity(id, rb->pendingVelocity_);
    if (rb->pendingSpin_) w.setAngularVelocity(id, *rb->pendingSpin_);
    rb->pendingVelocity_ = Vec3(0.0f);
    rb->pendingSpin_.reset();
  }
}

void Collider::watchMoves(bool on) {
  if (on == watching_ || !gameObject()) return;
  watching_ = on;
  // A count and not a flag, because an object can hold several colliders: with two watching it
  // stands at 2, and one leaving still keeps the object watched. The check against watching_ lets
  // each collider count once at most.
  gameObject()->movesWatched_ += on ? 1 : -1;
  if (on) Transform::onMoved = &objectMoved;
}

void Collider::detach() {
  // These two come before the body check because world() can zero body_ while the collider is
  // still watching or queued.
  watchMoves(false);
  unqueue(this);
  if (!body_) return;
  PhysicsState& s = state();
  if (worldGen_ == s.generation && s.world) {
    s.world->removeCollider(body_);
    // Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C]
    // leaves [C, B], with C's slot_ now 0. If this collider is the last one, it is simply popped.
    if (slot_ < s.colliders.size() && s.colliders[slot_] == this) {
      Collider* last = s.colliders.back();
      s.colliders[slot_] = last;
      last->slot_ = slot_;
      s.colliders.pop_back();
    }
    if (dynamic_) {
      auto& d = s.dynamicColliders;
      d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
  }
  body_ = 0;
  dynamic_ = false;
}

void Collider::sync(PhysicsWorld& w) {
  if (!body_) return;
  const Transform& t = transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  const Vec3 sc = t.lossyScale();
  // Only differences are sent, and the scale goes along only when it changed. The exact
  // comparisons work because the last values were read from this same transform.
  if (sc != lastScale_) {
    w.setTransform(body_, p, q, sc);
  } else if (p != lastPosition_ || q != lastRotation_) {
    w.setTransform(body_, p, q);
  }
  lastPosition_ = p, lastRotation_ = q, lastScale_ = sc;
  const int layer = gameObject()->layer;
  if (layer != lastLayer_) {
    if (layer >= 0 && layer < kLayerCount) w.setLayer(body_, layer);
    // Recorded even when the layer is out of range: the world then keeps the previous layer, and
    // the same bad value is not queued again every frame.
    lastLayer_ = layer;
  }
  if (isTrigger != lastTrigger_) {
    w.setTrigger(body_, isTrigger);
    lastTrigger_ = isTrigger;
  }
}

void Collider::pullPose(PhysicsWorld& w) {
  // A sleeping body has not moved, so its transform is left alone.
  if (!body_ || !dynamic_ || w.isSleeping(body_)) return;
  const auto pose = w.getTransform(body_);
  if (!pose || (pose->position == lastPosition_ && pose->rotation == lastRotation_)) return;
  Transform& t = transform();
  // Writing the transform can queue this collider again through objectMoved().
  t.setPosition(pose->position);
  t.setRotation(pose->rotation);
  // What the transform holds now (a parent may round it), so the next sync sees no change.
  lastPosition_ = t.position();
  lastRotation_ = t.rotation();
}

bool BoxCollider::describe(ColliderDesc& d, std::string&) const {
  d.shape = ColliderShape::box(size, center);
  return true;
}

bool SphereCollider::describe(ColliderDesc& d, std::string&) const {
  d.shape = ColliderShape::sphere(radius, center);
  return true;
}

bool CapsuleCollider::describe(ColliderDesc& d, std::string&) const {
  d.shape = ColliderShape::capsule(radius, height, direction, center);
  return true;
}

// Takes its triangles from its own mesh field, or else from the MeshRenderer on the same object,
// including the single part that one draws. An error text with a false result makes attach() log
// it and leave the collider out.
bool MeshCollider::describe(ColliderDesc& d, std::string& error) const {
  std::string kind = mesh;
  nlohmann::json params = meshParams;
  std::string part;
  if (kind.empty()) {
    const MeshRenderer* mr = gameObject()->GetComponent<MeshRenderer>();
    if (!mr || mr->mesh.empty()) {
      error = "no mesh: set 'mesh' or put a MeshRenderer with a mesh on the object";
      return false;
    }
    kind = mr->mesh;
    params = mr->meshParams;
    part = mr->part;
  }
  // Triangles by kind, part and parameters, built once (templates are copied many times).
  struct Triangles {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
  };
  static std::map<std::string, Triangles>* cache = new std::map<std::string, Triangles>;
  // JSON objects are written with sorted keys, so equal parameters share an entry in whatever
  // order they were given. The convex flag is not in the key, as it is applied afterwards to the
  // same triangles.
  const std::string key = kind + "|" + part + "|" + params.dump();
  auto it = cache->find(key);
  if (it == cache->end()) {
    std::string err;
    MeshData m;
    if (part.empty()) {
      m = MeshLibrary::build(kind, params, &err);
    } else {
      Model model = MeshLibrary::buildModel(kind, params, &err);
      if (const ModelPart* p = model.part(part))
        m = p->mesh;
      else if (err.empty())
        err = "mesh '" + kind + "' has no part '" + part + "'";
    }
    // A failed build is not stored, so the next describe() tries again.
    if (m.empty()) {
      error = err.empty() ? "mesh '" + kind + "' has no triangles" : err;
      return false;
    }
    Triangles t;
    t.vertices.reserve(m.vertices.size());
    // Collision needs positions only; the other vertex data is dropped.
    for (const Vertex& v : m.vertices) t.vertices.push_back(v.position);
    t.indices = std::move(m.indices);
    it = cache->emplace(key, std::move(t)).first;
  }
  d.shape = ColliderShape::mesh(it->second.vertices, it->second.indices, convex);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

void Rigidbody::OnEnable() { rebuildColliders(); }
// Whether a collider gets a dynamic, kinematic or no body is settled in attach(), so switching the
// Rigidbody on or off makes the colliders join again.
void Rigidbody::OnDisable() { rebuildColliders(); }

void Rigidbody::rebuildColliders() {
  // An object going inactive or away takes its colliders out by itself.
  GameObject* g = gameObject();
  if (!g || g->destroyRequested() || !g->activeInHierarchy()) return;
  std::vector<Collider*> cols = g->GetComponents<Collider>();
  bool any = false;
  // The velocity is saved first, since detach() gives up the body that holds it.
  for (Collider* c : cols)
    if (c->bodyId()) c->saveVelocity(), c->detach(), any = true;
  if (!any) return;  // the colliders join by themselves when they are enabled
  // Goes over all colliders and not only those that had a body: when a dynamic Rigidbody is
  // switched off, the extra ones it kept out can join as well. Those whose OnEnable has not run
  // yet are left to join from there.
  for (Collider* c : cols)
    if (c->enabledCalled_ && c->isActiveAndEnabled()) c->attach();
}

Collider* Rigidbody::bodyCollider() const {
  if (!gameObject()) return nullptr;
  Collider* c = carrierOf(gameObject());
  // Null for a kinematic body too, so the methods below then work on the pending values, which
  // wait for a dynamic body.
  return (c && c->bodyId() && c->dynamic()) ? c : nullptr;
}

Vec3 Rigidbody::velocity() const {
  if (Collider* c = bodyCollider()) return Physics::world().velocity(c->bodyId());
  return pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  if (Collider* c = bodyCollider())
    Physics::world().setVelocity(c->bodyId(), v);
  else
    pendingVelocity_ = v;
}

// The argument is an impulse, applied once and not over time. Without a dynamic body it becomes
// velocity here: an impulse of (0, 10, 0) on mass 2 adds (0, 5, 0). A mass of 0 or less adds
// nothing, which avoids the division.
void Rigidbody::AddForce(Vec3 impulse) {
  if (Collider* c = bodyCollider())
    Physics::world().addImpulse(c->bodyId(), impulse);
  else if (mass > 0)
    pendingVelocity_ += impulse / mass;
}

// Sets the spin outright, so a second call replaces the first and does not add to it.
void Rigidbody::AddTorque(Vec3 radiansPerSecond) {
  if (Collider* c = bodyCollider())
    Physics::world().setAngularVelocity(c->bodyId(), radiansPerSecond);
  else
    pendingSpin_ = radiansPerSecond;
}

bool Rigidbody::IsSleeping() const {
  Collider* c = bodyCollider();
  return c ? Physics::world().isSleeping(c->bodyId()) : false;
}

// ---------------------------------------------------------------------------------------------
// The world and the queries

PhysicsWorld& Physics::world() {
  PhysicsState& s = state();
  Scene* active = Scene::active();
  // The world is made at first need and replaced when another scene has become active. The old
  // colliders just forget their ids, since the bodies go with the world and the ids would mean
  // nothing in the new one.
  if (!s.world || s.scene != active) {
    for (Collider* c : s.colliders) c->body_ = 0, c->dynamic_ = false;
    s.colliders.clear();
    s.dynamicColliders.clear();
    s.world = std::make_unique<PhysicsWorld>();
    s.scene = active;
    ++s.generation;
  }
  return *s.world;
}

void Physics::resetWorld() {
  PhysicsState& s = state();
  for (Collider* c : s.colliders) {
    // The queued_ flag must fall together with the moved list: a collider still marked as queued
    // would not be put on the list again.
    c->body_ = 0, c->dynamic_ = false, c->queued_ = false;
    c->watchMoves(false);
  }
  s.colliders.clear();
  s.dynamicColliders.clear();
  s.moved.clear();
  s.world.reset();
  s.scene = nullptr;
  ++s.generation;
}

void Physics::install() {
  FrameHooks& h = Engine::get().hooks();
  // A step hook that is already set stays in place.
  if (!h.physicsStep) h.physicsStep = &Physics::step;
}

size_t Physics::colliderCount() { return state().colliders.size(); }

void Physics::syncAll() {
  PhysicsState& s = state();
  // Returns before world() is called, so a scene without colliders makes no world here.
  if (s.colliders.empty()) return;
  PhysicsWorld& w = world();
  // Layers and trigger flags are plain fields: a cheap comparison of each, once a frame.
  if (s.flagsCheckedFrame != Time::frameCount) {
    // A layer or trigger flag changed after the frame's first sync is picked up in the next frame,
    // unless the object also moves, since sync() compares both each time.
    s.flagsCheckedFrame = Time::frameCount;
    for (Collider* c : s.colliders)
      if (!c->queued_ && (c->gameObject()->layer != c->lastLayer_ || c->isTrigger != c->lastTrigger_)) {
        c->queued_ = true;
        s.moved.push_back(c);
      }
  }
  // Then only what moved. The list is taken first: a sync never moves a transform, but a
  // collider may be queued again by what follows.
  std::vector<Collider*> moved;
  moved.swap(s.moved);
  for (Collider* c : moved) {
    c->queued_ = false;
    c->sync(w);
  }
  if (s.moved.empty()) {
    moved.clear();
    s.moved.swap(moved);  // keep the capacity
  }
}

void Physics::step(float dt) {
  PhysicsState& s = state();
  if (!s.world && s.colliders.empty()) return;
  // Changes made by game code go in before the world steps, and the results come out after it. In
  // the other order, pullPose() could overwrite a transform the game has just set.
  syncAll();
  PhysicsWorld& w = world();
  w.step(dt);
  for (size_t i = 0; i < s.dynamicColliders.size(); ++i) s.dynamicColliders[i]->pullPose(w);
  // The events stay put until the next step; a handler may add or remove colliders (those
  // removed since are skipped), or even replace the world (then the rest is dropped).
  const uint64_t generation = s.generation;
  const std::vector<ContactEvent>& events = w.events();
  for (size_t i = 0; i < events.size(); ++i) {
    if (s.generation != generation) break;
    const ContactEvent& e = events[i];
    if (!w.contains(e.a) || !w.contains(e.b)) continue;
    deliver(e);
  }
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  // Brings in this frame's moves, so a query sees an object where it stands now without waiting
  // for a step. On a miss, hit is left as it was.
  syncAll();
  if (state().colliders.empty()) return false;
  const auto h = world().raycast(origin, direction, maxDistance, layerMask, hitTriggers);
  if (!h) return false;
  hit = toHit(*h);
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  syncAll();
  // Checked after the sync, because syncAll() can empty the list when the active scene has
  // changed.
  if (state().colliders.empty()) return out;
  for (const RayHit& h : world().raycastAll(origin, direction, maxDistance, layerMask, hitTriggers)) out.push_back(toHit(h));
  return out;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance, uint32_t layerMask,
                                               bool hitTriggers) {
  std::vector<RaycastHit> out;
  syncAll();
  if (state().colliders.empty()) return out;
  for (const RayHit& h : world().sphereSweepAll(origin, radius, direction, maxDistance, layerMask, hitTriggers))
    out.push_back(toHit(h));
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, bool hitTriggers) {
  std::vector<Collider*> out;
  syncAll();
  if (state().colliders.empty()) return out;
  for (const RayHit& h : world().overlapSphere(centre, radius, layerMask, hitTriggers)) out.push_back(static_cast<Collider*>(h.user));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Scene-file kinds

GR_REGISTER_ABSTRACT(Collider, [](TypeBuilder<Collider>& t) {
  GR_FIELDS(t, isTrigger, friction, bounciness);
})
GR_REGISTER(BoxCollider, [](TypeBuilder<BoxCollider>& t) {
  // Brings in the fields shared by all colliders; what each kind lists for itself is what its
  // describe() reads.
  t.base<Collider>();
  GR_FIELDS(t, center, size);
})
GR_REGISTER(SphereCollider, [](TypeBuilder<SphereCollider>& t) {
  t.base<Collider>();
  GR_FIELDS(t, center, radius);
})
GR_REGISTER(CapsuleCollider, [](TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>();
  GR_FIELDS(t, center, radius, height, direction);
})
GR_REGISTER(MeshCollider, [](TypeBuilder<MeshCollider>& t) {
  t.base<Collider>();
  GR_FIELDS(t, mesh, meshParams, convex);
})
GR_REGISTER(Rigidbody, [](TypeBuilder<Rigidbody>& t) {
  GR_FIELDS(t, mass, isKinematic, useGravity, drag, angularDrag);
})

}  // namespace gr
