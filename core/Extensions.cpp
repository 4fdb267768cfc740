#include "core/Extensions.h"

#include <algorithm>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Transform.h"

float Extensions::Remap(float value, float from1, float to1, float from2, float to2, bool isClamped) {
  if (isClamped) {
    // from1 is the lower bound and to1 the upper, as written (a downward range clamps oddly).
    if (value < from1)
      value = from1;
    else if (value > to1)
      value = to1;
  }
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

gr::Transform* Extensions::Search(gr::Transform* target, const std::string& name) {
  if (!target) throw std::invalid_argument("Extensions.Search: the target is missing");
  if (target->gameObject()->name == name) return target;
  for (gr::Transform* child : target->children())
    if (gr::Transform* found = Search(child, name)) return found;
  return nullptr;
}
