// A linear range map and a search of a hierarchy by name.
#pragma once
#include <string>

namespace gr {
class Transform;
}

class Extensions {
 public:
  // Maps `value` from from1..to1 onto from2..to2 in single precision; extrapolates unless
  // clamped to the first range. Ranges may run downwards.
  static float Remap(float value, float from1, float to1, float from2, float to2, bool isClamped = false);
  // Depth-first by exact name: the target itself, then each child's subtree in order. A missing
  // target fails with an error.
  static gr::Transform* Search(gr::Transform* target, const std::string& name);
};
