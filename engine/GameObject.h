// A thing in a scene: a name, a tag, a layer, an active flag, a transform (and through it a
// place in the hierarchy) and an ordered list of components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace gr {

class Component;
class Scene;
struct TypeInfo;

// An object's layer (0..31): reads as an int; assigning a new one tells whoever watches the
// object's moves (its colliders), so the next physics query sees the layer at once.
class LayerValue {
 public:
  explicit LayerValue(GameObject* owner) : owner_(owner) {}
  LayerValue(const LayerValue&) = delete;
  operator int() const { return value_; }
  LayerValue& operator=(int v);
  LayerValue& operator=(const LayerValue& other) { return *this = static_cast<int>(other); }

 private:
  GameObject* owner_;
  int value_ = 0;
};

class GameObject : public Object {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  std::string tag = "Untagged";
  LayerValue layer{this};

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active. Cached: any change of an active flag or a parent
  // anywhere makes every object work it out again once.
  bool activeInHierarchy() const {
    if (activeEpoch_ != activationEpoch_) {
      cachedActive_ = computeActiveInHierarchy();
      activeEpoch_ = activationEpoch_;
    }
    return cachedActive_;
  }
  // Some object's active flag or parent changed.
  static void activationChanged() { ++activationEpoch_; }
  // Runs the disable hooks (and stops timed routines) or the creation/enable hooks of the
  // components in the subtree whose state in the hierarchy changes, parents first.
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  // Adds a component of a registered kind (by type or by name). On a live active object its
  // creation and enable hooks run at once; its start hook runs before its first update.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>()));
  }
  Component* AddComponent(const std::string& typeName);
  Component* addComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponent(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the method registered under `name` on every component of this object that has one
  // (with DontRequireReceiver semantics unless requireReceiver, which logs when none has it).
  void SendMessage(const std::string& method, bool requireReceiver = false);
  // The same on this object and all its descendants.
  void BroadcastMessage(const std::string& method, bool requireReceiver = false);

  // Engine-internal.
  void hierarchyActivationChanged(bool wasActive);
  bool live() const { return live_; }
  // Counts those that want to hear when this object's world pose may have changed (its
  // colliders); Transform::onMoved is called for it while the count is above zero.
  int movesWatched_ = 0;
  bool& activeSelfRaw() {  // set without hooks (while building)
    activationChanged();
    return activeSelf_;
  }

 private:
  friend class Scene;
  friend class Engine;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const;
  void activateTree();
  void deactivateTree();
  int sendMessageHere(const std::string& method);
  bool computeActiveInHierarchy() const;
  static inline uint64_t activationEpoch_ = 1;
  mutable uint64_t activeEpoch_ = 0;
  mutable bool cachedActive_ = true;

  Transform transform_;
  Scene* scene_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool live_ = false;  // false while a scene or template is still being built
};

}  // namespace gr
