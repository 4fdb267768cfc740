// Position, rotation and scale of a game object, relative to its parent, and the hierarchy
// itself (ordered children). Every game object has exactly one transform.
#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

namespace gr {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  GameObject* gameObject() const { return owner_; }

  // Local values (relative to the parent).
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    moved();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    moved();
  }
  Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) {
    localRotation_ = eulerToQuat(degrees);
    moved();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    moved();
  }

  // World values.
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
  Vec3 lossyScale() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(Vec3 delta, bool worldSpace = false);
  // Rotates by Euler degrees about the object's own axes (or the world's).
  void Rotate(Vec3 degrees, bool worldSpace = false);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Finds a descendant by a path of names separated by '/', e.g. "Panel/Shoot".
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;
  Transform* root();

  // Told of every object whose world pose may have changed (itself or a parent moved) that
  // asked to be told (GameObject::watchMoves): physics keeps only those colliders up to date.
  static inline void (*onMoved)(GameObject*) = nullptr;

 private:
  friend class Scene;
  friend class GameObject;
  void moved();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace gr
