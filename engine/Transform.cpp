/*
 * Works out world values on demand from local ones by walking up the parent chain; no world matrix
 * is stored. World setters convert into the parent's space, store the local value and call
 * moved(), which reports the subtree to onMoved. The hierarchy is linked both ways, by parent
 * pointer and child list, and SetParent() changes the two together; an object without a parent is
 * listed by its scene instead.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace gr {

Mat4 Transform::localToWorld() const {
  // Applied right to left: scale, then rotation, then translation, and last the parent's own
  // matrix.
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Transform::position() const {
  return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(Vec3 p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
  moved();
}

void Transform::moved() {
  if (!onMoved) return;
  // This object and everything under it: no recursion, however deep the tree.
  static std::vector<Transform*> stack;
  const size_t base = stack.size();  // onMoved never moves a transform, but be safe
  stack.push_back(this);
  // The stack is shared between calls, so entries below base belong to an outer call and are left
  // for it.
  while (stack.size() > base) {
    Transform* t = stack.back();
    stack.pop_back();
    // An unwatched object is skipped, but its children are still visited, as a child may be
    // watched on its own.
    if (t->owner_->movesWatched_ > 0) onMoved(t->owner_);
    for (Transform* c : t->children_) stack.push_back(c);
  }
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(Quat q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  moved();
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }

void Transform::Translate(Vec3 d, bool worldSpace) {
  if (worldSpace)
    setPosition(position() + d);
  else
    setPosition(position() + TransformDirection(d));
}

void Transform::Rotate(Vec3 degrees, bool worldSpace) {
  const Quat r = eulerToQuat(degrees);
  // A world turn goes on the left of the world rotation, an own-axis turn on the right of the
  // local one.
  if (worldSpace)
    setRotation(r * rotation());
  else
    setLocalRotation(localRotation_ * r);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 f = target - position();
  if (glm::length(f) < 1e-6f) return;
  f = glm::normalize(f);
  Vec3 r = glm::cross(worldUp, f);
  // Looking straight up or down, the cross product with the default up vanishes, so the x axis
  // stands in; straight up then gives the object a y axis of (0, 0, -1).
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: the object's x, y and z axes in world space
  setRotation(glm::quat_cast(m));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // The world pose is worked out through the parent chain, so it has to be read before the links
  // change.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();
  Scene* scene = owner_->scene();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  } else if (scene) {
    scene->removeRoot(owner_);
  }
  parent_ = parent;
  GameObject::activationChanged();
  if (parent_)
    parent_->children_.push_back(this);
  else if (scene)
    scene->addRoot(owner_);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // Dividing by the parent's scale keeps the product: a world scale of 2 under a parent scaled
    // by 4 gives 0.5. An axis where the parent's scale is 0 takes the world value undivided.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  moved();
  owner_->hierarchyActivationChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  std::vector<Transform*> roots;
  if (parent_) {
    list = &parent_->children_;
  } else if (owner_->scene()) {
    for (GameObject* g : owner_->scene()->roots()) roots.push_back(&g->transform());
    list = &roots;
  }
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  // Clamped after the removal, so the index counts the other children: moving A to 2 in A, B, C
  // gives B, C, A, and a larger index does the same.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    // Each part is matched against direct children only; the first of that name wins, and a later
    // namesake is not tried if the rest of the path fails.
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

// Also true for the object itself, which SetParent() has already ruled out; a null other gives
// false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace gr
