#include "engine/scene/ProceduralMotion.h"

#include <map>

namespace gr {

namespace {

// Filled while the program's statics start, so it must exist before any of them. A map: its
// entries never move, so find()'s pointers stay valid.
std::map<std::string, ProceduralMotion>& motions() {
  static std::map<std::string, ProceduralMotion> table;
  return table;
}

}  // namespace

void ProceduralMotion::define(const std::string& kind, ProceduralMotion motion) { motions()[kind] = std::move(motion); }

const ProceduralMotion* ProceduralMotion::find(const std::string& kind) {
  auto it = motions().find(kind);
  return it == motions().end() ? nullptr : &it->second;
}

std::vector<std::string> ProceduralMotion::kinds() {
  std::vector<std::string> out;
  for (const auto& [name, motion] : motions()) out.push_back(name);
  return out;
}

}  // namespace gr
