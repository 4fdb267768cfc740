/*
 * Keeps a subscriber list that is never altered once published: adding and removing swap in a
 * changed copy, while raising walks the list it took at the start.
 */
#include "engine/Event.h"

namespace gr {

void Event::push(Entry e) {
  auto next = list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
  next->push_back(std::move(e));
  list_ = std::move(next);
}

void Event::erase(const void* target, const Key& key) {
  if (!list_) return;
  // Searching from the back finds the newest match: with subscriptions A, B, A, removing A leaves
  // A, B.
  for (size_t i = list_->size(); i-- > 0;) {
    const Entry& e = (*list_)[i];
    if (e.target == target && e.key == key) {
      auto next = std::make_shared<std::vector<Entry>>(*list_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      list_ = std::move(next);
      return;
    }
  }
}

void Event::add(const void* owner, int tag, Fn fn) {
  Entry e;
  e.target = owner;
  e.key = {static_cast<uintptr_t>(tag), ~uintptr_t(0)};
  e.fn = std::make_shared<Fn>(std::move(fn));
  push(std::move(e));
}

void Event::remove(const void* owner, int tag) { erase(owner, {static_cast<uintptr_t>(tag), ~uintptr_t(0)}); }

void Event::raise(const Variant& sender, const EventArgs* args) const {
  // Hold the list of this moment: changes made by handlers build a new list.
  std::shared_ptr<const std::vector<Entry>> snapshot = list_;
  if (!snapshot) return;
  for (const Entry& e : *snapshot) {
    // Tagged handlers carry a stored function; member handlers leave fn empty and go through the
    // thunk, which rebuilds the member pointer from the key.
    if (e.fn)
      (*e.fn)(sender, args);
    else
      e.thunk(const_cast<void*>(e.target), e.key, sender, args);
  }
}

}  // namespace gr
