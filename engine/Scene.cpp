/*
 * Keeps a scene's objects alive and runs their life cycle. objects_ owns the objects, while the
 * root, component, kind, pass and start lists hold plain pointers, so whatever is freed has to
 * leave those lists first. New objects are made in two steps: the tree is put together without
 * hooks, then makeLive marks it whole and activates it. Destroying is split too: Destroy only
 * flags and queues, and flushDestroyed later runs the hooks, unlinks the dead and frees them.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Hooks.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace gr {
namespace {
Scene* g_active = nullptr;
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) { g_active = this; }

// Clears the pointer only if it is still this scene, so destroying an old scene after its
// successor was constructed leaves the successor active.
Scene::~Scene() {
  if (g_active == this) g_active = nullptr;
}

Scene* Scene::active() { return g_active; }

// With includeInactive the live test is skipped too, so components of a tree still being built are
// found; those flagged for destruction are hidden either way.
bool Scene::visible(const Component* c, bool includeInactive) {
  if (c->destroyRequested()) return false;
  if (includeInactive) return true;
  return c->gameObject()->live() && c->gameObject()->activeInHierarchy();
}

GameObject* Scene::newObject(const std::string& name) {
  objects_.push_back(std::make_unique<GameObject>(name, this));
  GameObject* g = objects_.back().get();
  roots_.push_back(g);
  return g;
}

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
  GameObject* g = newObject(name);
  if (parent) g->transform().SetParent(parent, false);
  makeLive(g);
  return g;
}

// Marks the whole tree before any of its hooks run, so a hook of the first object can already find
// the last one by tag. The explicit stack keeps deep trees off the call stack.
void Scene::markLive(GameObject* root) {
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->live_ = true;
    for (Transform* c : g->transform().children()) stack.push_back(c->gameObject());
  }
}

void Scene::activateLive(GameObject* root) {
  if (!root->destroyRequested() && root->activeInHierarchy()) root->activateTree();
}

void Scene::makeLive(GameObject* root) {
  markLive(root);
  activateLive(root);
}

// Appending on registration is what keeps the lists in creation order. Kinds not asked for yet
// need no entry here, because kindList scans components_ on their first request.
void Scene::registerComponent(Component* c) {
  c->order_ = nextOrder_++;
  components_.push_back(c);
  for (auto& [kind, k] : kinds_)
    if (k.test(c)) k.list.push_back(c);
}

// The first request for a kind costs one pass over components_; later ones are a lookup. The
// returned reference survives the adding of other kinds, as unordered_map does not move its
// elements, but registering a component of this kind can reallocate the vector under a running
// loop.
const std::vector<Component*>& Scene::kindList(std::type_index kind, bool (*test)(const Component*)) const {
  auto it = kinds_.find(kind);
  if (it == kinds_.end()) {
    KindList k{test, {}};
    for (Component* c : components_)
      if (test(c)) k.list.push_back(c);
    it = kinds_.emplace(kind, std::move(k)).first;
  }
  return it->second.list;
}

void Scene::addRoot(GameObject* g) { roots_.push_back(g); }
void Scene::removeRoot(GameObject* g) { roots_.erase(std::remove(roots_.begin(), roots_.end(), g), roots_.end()); }

// A name with a slash is taken as a path: "Room/Shelf/Cup" picks the roots named Room and asks
// each for Shelf/Cup, going on to the next root of that name when one has no match. Other names
// are searched through the whole tree.
static GameObject* findIn(const std::vector<GameObject*>& roots, const std::string& nameOrPath, bool activeOnly) {
  const auto slash = nameOrPath.find('/');
  if (slash != std::string::npos) {
    const std::string first = nameOrPath.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->name != first || r->destroyRequested()) continue;
      Transform* t = r->transform().Find(nameOrPath.substr(slash + 1));
      if (t && (!activeOnly || t->gameObject()->activeInHierarchy())) return t->gameObject();
    }
    return nullptr;
  }
  // Pushed in reverse so that the stack yields them in order: roots A and B, with A1 and A2 under
  // A, are visited as A, A1, A2, B, and the first match wins.
  std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g->destroyRequested()) continue;
    // activeSelf is enough here: the walk starts at the roots and drops an inactive object with
    // its subtree, so an object that is reached has only active ancestors.
    if (activeOnly && !g->activeSelf()) continue;
    if (g->name == nameOrPath) return g;
    const auto& kids = g->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  return nullptr;
}

GameObject* Scene::Find(const std::string& nameOrPath) const { return findIn(roots_, nameOrPath, true); }
GameObject* Scene::FindAny(const std::string& nameOrPath) const { return findIn(roots_, nameOrPath, false); }

GameObject* Scene::FindWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyRequested() && o->live() && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyRequested() && o->live() && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Scene::Instantiate(const TemplateRef& t, Transform* parent) {
  if (t.empty()) {
    Log::error("Instantiate: the template reference is empty");
    return nullptr;
  }
  GameObject* g = SceneLoader::buildTemplate(*this, t.name, parent);
  if (g) makeLive(g);
  return g;
}

GameObject* Scene::Instantiate(const TemplateRef& t, Vec3 position, Quat rotation, Transform* parent) {
  if (t.empty()) {
    Log::error("Instantiate: the template reference is empty");
    return nullptr;
  }
  GameObject* g = SceneLoader::buildTemplate(*this, t.name, parent);
  if (!g) return nullptr;
  // Set before makeLive so the creation hooks already see this placement, which replaces the one
  // from the template's file.
  g->transform().setPosition(position);
  g->transform().setRotation(rotation);
  makeLive(g);
  return g;
}

GameObject* Scene::Instantiate(GameObject* original, Transform* parent) {
  if (!original) {
    Log::error("Instantiate: the object to copy is missing");
    return nullptr;
  }
  return Instantiate(original, original->transform().position(), original->transform().rotation(), parent);
}

GameObject* Scene::Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
  if (!original) {
    Log::error("Instantiate: the object to copy is missing");
    return nullptr;
  }
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // Build the copy's tree first, so references inside it can follow it.
  std::function<GameObject*(const GameObject*, Transform*)> copyTree = [&](const GameObject* src, Transform* p) {
    GameObject* g = newObject(src->name);
    if (p) g->transform().SetParent(p, false);
    g->tag = src->tag;
    g->layer = src->layer;
    g->activeSelf_ = src->activeSelf_;
    GameObject::activationChanged();
    g->transform().setLocalPosition(src->transform().localPosition());
    g->transform().setLocalRotation(src->transform().localRotation());
    g->transform().setLocalScale(src->transform().localScale());
    map.map[src] = g;
    for (auto& c : src->components()) {
      if (c->destroyRequested()) continue;
      if (!c->type() || !c->type()->create) {
        Log::error("Instantiate: component '" + c->typeName() + "' on '" + src->name + "' cannot be copied");
        continue;
      }
      auto copy = Registry::create(c->type()->name);
      copy->enabled_ = c->enabled_;
      Component* raw = g->addComponent(std::move(copy));
      map.map[c.get()] = raw;
      pairs.emplace_back(c.get(), raw);
    }
    for (Transform* k : src->transform().children()) copyTree(k->gameObject(), &g->transform());
    return g;
  };
  GameObject* root = copyTree(original, parent);
  root->name = original->name + "(Clone)";
  // A second pass, because a field may point at an object later in the tree, whose entry in map
  // exists only now. The copy was created by the source's type name, so one field list serves
  // both.
  for (auto& [src, dst] : pairs)
    for (const FieldInfo* f : src->type()->allFields()) f->copy(dst, src, map);
  root->transform().setPosition(position);
  root->transform().setRotation(rotation);
  makeLive(root);
  return root;
}

// The flag keeps an object from being queued twice. Only o itself is flagged; its subtree and
// components follow in flushDestroyed.
void Scene::Destroy(Object* o) {
  if (!o || o->destroyRequested_) return;
  o->destroyRequested_ = true;
  destroyQueue_.push_back(o);
}

void Scene::collectDestroy(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* c : g->transform().children()) collectDestroy(c->gameObject(), out);
}

void Scene::flushDestroyed() {
  while (!destroyQueue_.empty()) {
    std::vector<Object*> queue;
    queue.swap(destroyQueue_);
    std::vector<GameObject*> collected, deadObjects;
    std::vector<Component*> deadComponents;
    // Serves twice: it drops duplicates while collecting, such as a child queued along with its
    // parent, and afterwards it is the set of everything dying in this round.
    std::unordered_set<const Object*> seen;
    for (Object* o : queue) {
      if (auto* g = dynamic_cast<GameObject*>(o))
        collectDestroy(g, collected);
      else if (auto* c = dynamic_cast<Component*>(o); c && seen.insert(c).second)
        deadComponents.push_back(c);
    }
    for (GameObject* g : collected)
      if (seen.insert(g).second) deadObjects.push_back(g);
    for (GameObject* g : deadObjects)
      for (auto& c : g->components_)
        if (seen.insert(c.get()).second) deadComponents.push_back(c.get());
    // Hooks first, while every object is still in place.
    for (Component* c : deadComponents) {
      // Flagged before its hooks, so a Destroy of itself from inside them is ignored.
      c->destroyRequested_ = true;
      Engine::get().stopRoutines(c);
      Engine::get().cancelInvoke(c, nullptr);
      // OnDisable goes only to a component whose enabling was recorded, and the record is cleared
      // before the call so that it is not repeated. OnDestroy likewise needs a component that was
      // awoken.
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        callHook(c, "OnDisable", [&] { c->OnDisable(); });
      }
      if (c->awoken_) callHook(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // Then free them.
    auto isDead = [&](Component* c) { return seen.count(c) != 0; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), isDead), components_.end());
    for (auto& l : passLists_) l.erase(std::remove_if(l.begin(), l.end(), isDead), l.end());
    for (auto& [kind, k] : kinds_) k.list.erase(std::remove_if(k.list.begin(), k.list.end(), isDead), k.list.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), isDead), pendingStarts_.end());
    // Only components destroyed on their own are erased here, which frees them; those of a dying
    // object go when the object does.
    for (Component* c : deadComponents) {
      GameObject* g = c->gameObject();
      if (seen.count(g)) continue;
      auto& list = g->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
    // All flags are set before the next loop, which relies on them to unlink only the top of a
    // dying subtree from a surviving parent.
    for (GameObject* g : deadObjects) g->destroyRequested_ = true;
    for (GameObject* g : deadObjects) {
      Transform& t = g->transform();
      if (t.parent_ && !t.parent_->gameObject()->destroyRequested_) {
        auto& kids = t.parent_->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), &t), kids.end());
      }
    }
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* g) { return g->destroyRequested_; }), roots_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& g) { return g->destroyRequested_; }), objects_.end());
  }
}

void Scene::unloadAll() {
  for (auto& o : objects_)
    if (!o->destroyRequested_) Destroy(o.get());
  flushDestroyed();
  roots_.clear();
  components_.clear();
  pendingStarts_.clear();
  for (auto& l : passLists_) l.clear();
  kinds_.clear();
}

}  // namespace gr
