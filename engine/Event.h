// Multicast events with the game's raise rules:
//  - handlers run synchronously, in subscription order, inside raise();
//  - the list is taken when the raise begins: a handler added during a raise first runs on the
//    next raise, and one removed during a raise still runs in this one;
//  - a handler subscribed twice runs twice; remove() takes away one subscription, the most
//    recent one;
//  - raising with no subscribers does nothing.
// Subscriptions are copy-on-write, so a raise allocates nothing.
#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Variant.h"

namespace gr {

// The argument record of the game's events; every raiser passes none.
struct EventArgs {};

class Event {
 public:
  using Fn = std::function<void(const Variant&, const EventArgs*)>;

  // A member function of an object as handler: the pair (object, member) identifies it.
  template <class C>
  void add(C* obj, void (C::*m)(const Variant&, const EventArgs*)) {
    Entry e;
    e.target = obj;
    static_assert(sizeof(m) <= sizeof(e.key));
    std::memcpy(e.key.data(), &m, sizeof(m));
    e.thunk = [](void* t, const Key& k, const Variant& s, const EventArgs* a) {
      void (C::*mm)(const Variant&, const EventArgs*);
      std::memcpy(&mm, k.data(), sizeof(mm));
      (static_cast<C*>(t)->*mm)(s, a);
    };
    push(std::move(e));
  }
  template <class C>
  void remove(C* obj, void (C::*m)(const Variant&, const EventArgs*)) {
    Key k{};
    std::memcpy(k.data(), &m, sizeof(m));
    erase(obj, k);
  }

  // A free handler, identified by `owner` and `tag` for removal.
  void add(const void* owner, int tag, Fn fn);
  void remove(const void* owner, int tag);

  void raise(const Variant& sender = {}, const EventArgs* args = nullptr) const;
  // The game's rule for every raiser: raise only when someone listens. With no subscriber the
  // sender is not even built.
  template <class... A>
  void raiseIfSubscribed(A&&... a) const {
    if (hasSubscribers()) raise(std::forward<A>(a)...);
  }
  bool hasSubscribers() const { return list_ && !list_->empty(); }
  size_t subscriberCount() const { return list_ ? list_->size() : 0; }
  void clear() { list_.reset(); }

 private:
  using Key = std::array<uintptr_t, 2>;
  struct Entry {
    const void* target = nullptr;
    Key key{};
    void (*thunk)(void*, const Key&, const Variant&, const EventArgs*) = nullptr;
    std::shared_ptr<Fn> fn;
  };
  void push(Entry e);
  void erase(const void* target, const Key& key);
  std::shared_ptr<const std::vector<Entry>> list_;
};

}  // namespace gr
