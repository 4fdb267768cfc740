// Base of everything that lives in a scene (game objects and components), and Ref<T>, the
// reference that scene data and components hold to each other. A Ref turns empty when its
// target is destroyed, so a component can always ask "is it still there?" before using it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace gr {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  uint64_t instanceId() const { return id_; }
  // False once the object has been destroyed (at the end of the frame it was asked to go).
  bool alive() const { return *life_; }
  // True from the Destroy call on, before the object is actually gone.
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  friend class Scene;
  template <class T>
  friend class Ref;
  std::shared_ptr<bool> life_;
  uint64_t id_;
  bool destroyRequested_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { reset(o.get()); }

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p)
      life_ = static_cast<const Object*>(p)->life_;
    else
      life_.reset();
  }
  T* get() const {
    if (!ptr_) return nullptr;
    auto l = life_.lock();
    return (l && *l) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // True when a target was set and has since been destroyed.
  bool dangling() const { return ptr_ && !get(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<bool> life_;
};

}  // namespace gr
