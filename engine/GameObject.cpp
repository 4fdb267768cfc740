/*
 * Runs component hooks as an object's active state or component list changes, and delivers
 * messages by method name. Each object's answer to "active in the hierarchy?" is cached and holds
 * while its epoch equals a shared counter, so raising the counter makes all cached answers stale.
 * SetActive takes the old answer, changes the flag, raises the counter and compares; only a real
 * change walks the subtree, parents first. Hooks and messages go through callHook, so one that
 * throws is logged and the next still runs.
 */
#include "engine/GameObject.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Hooks.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"

namespace gr {

void logHookFailure(const Component* c, const char* hook, const char* what) {
  Log::error("Exception in " + c->typeName() + "." + hook + " on '" +
             (c->gameObject() ? c->gameObject()->name : std::string("?")) + "': " + what);
}

LayerValue& LayerValue::operator=(int v) {
  // Assigning the same layer returns here, so watchers hear only of real changes.
  if (v == value_) return *this;
  value_ = v;
  if (owner_->movesWatched_ > 0 && Transform::onMoved) Transform::onMoved(owner_);
  return *this;
}

GameObject::GameObject(std::string n, Scene* scene) : transform_(this), scene_(scene) { name = std::move(n); }
GameObject::~GameObject() = default;

bool GameObject::computeActiveInHierarchy() const {
  // Up to the first ancestor whose answer is known (or the top), then down again, filling in
  // each one's answer: no recursion, however deep the tree.
  static std::vector<const GameObject*> chain;
  chain.clear();
  bool above = true;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    if (g->activeEpoch_ == activationEpoch_) {
      above = g->cachedActive_;
      break;
    }
    chain.push_back(g);
  }
  // The chain holds the nearest ancestor first, so it is walked backwards from the top. With an
  // inactive grandparent above an active parent, the grandparent stores false, then the parent
  // stores false too, although its own flag is true.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    above = above && (*it)->activeSelf_;
    (*it)->cachedActive_ = above;
    (*it)->activeEpoch_ = activationEpoch_;
  }
  return above && activeSelf_;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // The old answer must be read before the flag changes. Under an inactive parent it is false both
  // before and after, so no hook runs.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  activationChanged();
  hierarchyActivationChanged(was);
}

void GameObject::hierarchyActivationChanged(bool wasActive) {
  if (!live_) return;
  const bool now = activeInHierarchy();
  if (now && !wasActive)
    activateTree();
  else if (!now && wasActive)
    deactivateTree();
}

void GameObject::activateTree() {
  // Index loop: a hook may add components or children; they get their hooks from their own
  // creation path.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested()) continue;
    // A hook that has just run may have switched this object off; the remaining components are
    // then left for the next activation.
    if (!activeInHierarchy()) return;
    if (!c->awoken_) {
      // Set before the call, so an Awake that throws or reactivates this object does not run a
      // second time.
      c->awoken_ = true;
      callHook(c, "Awake", [&] { c->Awake(); });
    }
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
      c->enabledCalled_ = true;
      // Queued before OnEnable runs, so an exception there does not cost the component its start.
      if (!c->started_ && scene_) scene_->pendingStarts().push_back(c);
      callHook(c, "OnEnable", [&] { c->OnEnable(); });
    }
  }
  // A copy, because hooks in the subtree may add, remove or reparent children while the loop runs.
  const std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) {
    GameObject* g = k->gameObject();
    if (g->activeSelf_ && g->live_ && activeInHierarchy()) g->activateTree();
  }
}

void GameObject::deactivateTree() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    Engine::get().stopRoutines(c);
    if (c->enabledCalled_) {
      // Cleared first, so a nested deactivation from inside OnDisable does not call it again. The
      // flag pairs each OnDisable with an earlier OnEnable.
      c->enabledCalled_ = false;
      callHook(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  const std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids)
    if (k->gameObject()->activeSelf_) k->gameObject()->deactivateTree();
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  if (!raw->type_) {
    // Kinds made in code (AddComponent<T>) find their registration by their C++ type.
    raw->type_ = Registry::find(Registry::nameOf(typeid(*raw)));
  }
  components_.push_back(std::move(c));
  if (scene_) scene_->registerComponent(raw);
  // On an object that is not live or not active no hook runs now; awoken_ stays false, and
  // activateTree makes up for it later.
  if (live_ && activeInHierarchy()) {
    raw->awoken_ = true;
    callHook(raw, "Awake", [&] { raw->Awake(); });
    if (raw->enabled_ && !raw->enabledCalled_ && activeInHierarchy()) {
      raw->enabledCalled_ = true;
      if (scene_) scene_->pendingStarts().push_back(raw);
      callHook(raw, "OnEnable", [&] { raw->OnEnable(); });
    }
  }
  return raw;
}

Component* GameObject::AddComponent(const std::string& typeName) {
  auto c = Registry::create(typeName);
  if (!c) {
    Log::error("AddComponent: no component kind named '" + typeName + "' (on '" + name + "')");
    return nullptr;
  }
  return addComponent(std::move(c));
}

Component* GameObject::GetComponent(const std::string& typeName) const {
  for (auto& c : components_)
    if (!c->destroyRequested() && c->type() && c->type()->isA(typeName)) return c.get();
  return nullptr;
}

int GameObject::sendMessageHere(const std::string& method) {
  int called = 0;
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested() || !c->type()) continue;
    if (const MethodInfo* m = c->type()->method(method)) {
      // Counted before the call, so a receiver that throws still counts as one.
      ++called;
      callHook(c, method.c_str(), [&] { m->call(c); });
    }
  }
  return called;
}

void GameObject::SendMessage(const std::string& method, bool requireReceiver) {
  if (sendMessageHere(method) == 0 && requireReceiver)
    Log::error("SendMessage " + method + " has no receiver on '" + name + "'");
}

void GameObject::BroadcastMessage(const std::string& method, bool requireReceiver) {
  int called = 0;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Children are pushed only after this check, so an inactive object cuts off its whole subtree.
    if (!g->activeInHierarchy()) continue;
    called += g->sendMessageHere(method);
    const auto& kids = g->transform_.children();
    // Pushed in reverse because the stack pops the last one first: for children A and B, A and all
    // its descendants are served before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  if (called == 0 && requireReceiver) Log::error("BroadcastMessage " + method + " has no receiver on '" + name + "'");
}

}  // namespace gr
