// A loaded scene: the objects built from its file (and those made while it runs), their
// components in creation order, and the queue of objects to destroy at the end of the frame.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace gr {

class Component;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();

  // The scene that is running now (none between scenes).
  static Scene* active();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  std::string file;  // the data file it was built from

  // A new, empty, active object (live at once).
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }

  // An active object by name, or by a path "Root/Child/Leaf" from a top-level object.
  GameObject* Find(const std::string& nameOrPath) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  // Any object by name, active or not (scene-authoring lookups and tests).
  GameObject* FindAny(const std::string& nameOrPath) const;

  // Components of a kind (its subclasses included), in creation order. The scene keeps a list
  // per kind asked for, made on the first question and kept up as components come and go, so
  // asking costs what the answer holds, not the whole scene.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : ofKind<T>())
      if (visible(c, includeInactive)) return static_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : ofKind<T>())
      if (visible(c, includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  template <class T>
  const std::vector<Component*>& ofKind() const {
    return kindList(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }

  // Copies a template (a data file) or a live object, with its subtree, into this scene.
  // The copy's creation and enable hooks run before this returns; it starts next frame.
  GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
  GameObject* Instantiate(const TemplateRef& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
  GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
  GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);

  // Destroys an object (with its subtree) or a component at the end of this frame.
  void Destroy(Object* o);
  size_t objectCount() const { return objects_.size(); }
  const std::vector<Component*>& components() const { return components_; }
  // The started components that may have a per-frame hook of a pass (Engine::runUpdates), in
  // creation order: a component joins when it starts, unless its kind is known to have no such
  // hook, and leaves once it shows it has none.
  std::vector<Component*>& passList(int pass) { return passLists_[pass]; }

  // Engine-internal.
  GameObject* newObject(const std::string& name);  // not live until makeLive
  void makeLive(GameObject* root);                 // runs the creation and enable hooks
  void markLive(GameObject* root);                 // only marks the tree as built (no hooks)
  void activateLive(GameObject* root);             // the hooks of a tree already marked
  void registerComponent(Component* c);
  void addRoot(GameObject* g);
  void removeRoot(GameObject* g);
  void flushDestroyed();
  void unloadAll();  // disable and destroy hooks of everything, then free it
  std::vector<Component*>& pendingStarts() { return pendingStarts_; }

 private:
  static bool visible(const Component* c, bool includeInactive);
  struct KindList {
    std::function<bool(const Component*)> test;
    std::vector<Component*> list;
  };
  const std::vector<Component*>& kindList(std::type_index kind, bool (*test)(const Component*)) const;
  void collectDestroy(GameObject* g, std::vector<GameObject*>& out);
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> passLists_[3];
  uint64_t nextOrder_ = 0;
  mutable std::unordered_map<std::type_index, KindList> kinds_;
  std::vector<Object*> destroyQueue_;
};

}  // namespace gr
