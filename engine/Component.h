// The component base and the lifecycle contract of the engine.
//
// What runs when, per component (the engine calls these; a component never calls them itself):
//   Awake       once, when its object is first active in the hierarchy (at scene load, at
//               creation from a template, or at the first activation of an inactive object).
//   OnEnable    every time it becomes enabled and active in the hierarchy (right after Awake
//               the first time).
//   OnDisable   every time it stops being enabled and active (component disabled, object or a
//               parent deactivated, or before OnDestroy).
//   Start       once, before its first Update; a component that appears during a frame starts
//               on the next frame.
//   FixedUpdate on each fixed step of 0.02 s of game time (zero or more per frame).
//   Update      once per frame, while enabled and active.
//   LateUpdate  once per frame, after every Update, delayed call and timed routine.
//   OnDestroy   at the end of the frame in which Destroy was called (after OnDisable).
// When a scene loads (or a template is copied), the whole tree is built and its fields bound
// first; then Awake and OnEnable run for every component, component by component in
// depth-first order (parents before children, components in their listed order), before any
// Start. OnEnable order is therefore the order of event subscriptions.
// The order of one frame is written once, in Engine::frame (engine/Engine.h).
//
// A hook that throws is caught: the error goes to the developer log with the component and
// object named, and only that call is abandoned.
#pragma once
#include "engine/Coroutine.h"
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Variant.h"

namespace gr {

class Collider;
struct Collision;
struct PointerEventData;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const { return gameObject_->transform(); }
  const std::string& tag() const { return gameObject_->tag; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

  // The registered kind of this component (set when it was created through the registry).
  const TypeInfo* type() const { return type_; }
  const std::string& typeName() const;

  // Lifecycle hooks (see above).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void FixedUpdate() { noFixedUpdate_ = true; }
  virtual void OnDestroy() {}

  // Physics notifications (to the components of both objects).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}

  // UI notifications for this object (see engine/UI.h). A component that wants them returns
  // true from wantsPointerEvents.
  virtual bool wantsPointerEvents() const { return false; }
  // A finger that goes down on this object keeps to it and never becomes the primary pointer
  // (buttons: a second finger presses SHOOT while the first one aims).
  virtual bool keepsPointer() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnSubmit() {}

  // Delayed calls by registered method name, on the game clock. They keep running while the
  // component is disabled or its object inactive; they end when the component is destroyed.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;

  // Timed routines. The routine runs at once up to its first wait. It stops when this
  // component's object is deactivated or destroyed. Starting one on an inactive object logs an
  // error and does nothing.
  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // Calls a registered method by name on this component; false if it has none.
  bool callMethod(const std::string& method);

  // Finds components anywhere in the active scene.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  // Engine-internal state.
  bool& enabledRaw() { return enabled_; }  // set without hooks (while building)
  bool awoken_ = false;
  bool enabledCalled_ = false;
  bool started_ = false;
  bool noUpdate_ = false, noLateUpdate_ = false, noFixedUpdate_ = false;
  uint64_t order_ = 0;  // creation order in its scene

 protected:
  friend class GameObject;
  friend class Scene;
  friend class Registry;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
};

}  // namespace gr

#include "engine/Scene.h"

namespace gr {
template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
  return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
  return out;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren<T>(out, includeInactive);
  return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject()->template GetComponent<T>()) return c;
  return nullptr;
}
template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
  for (Transform* c : transform_.children()) c->gameObject()->collectInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::FindObjectOfType(bool includeInactive) {
  Scene* s = Scene::active();
  return s ? s->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::FindObjectsOfType(bool includeInactive) {
  Scene* s = Scene::active();
  return s ? s->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
}  // namespace gr
