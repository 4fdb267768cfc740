// A loaded scene: the objects built from its file (and those made while it runs), their
// components in creation order, and the queue of objects to destroy at the end of the frame.
#pragma once
#include <memory>
#include <optional>
#include <string>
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

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && visible(c, includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && visible(c, includeInactive)) out.push_back(t);
    return out;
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
  void collectDestroy(GameObject* g, std::vector<GameObject*>& out);
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingStarts_;
  std::vector<Object*> destroyQueue_;
};

}  // namespace gr
