#include "engine/ads/HouseAdCard.h"

#include <map>
#include <utility>

namespace gr {

namespace {

// Filled while the program's statics start, so it must exist before any of them.
std::map<HouseAdCardKind, HouseAdCard::Build>& cards() {
  static std::map<HouseAdCardKind, HouseAdCard::Build> table;
  return table;
}

}  // namespace

void HouseAdCard::define(HouseAdCardKind kind, Build build) { cards()[kind] = std::move(build); }

const HouseAdCard::Build* HouseAdCard::find(HouseAdCardKind kind) {
  auto it = cards().find(kind);
  return it == cards().end() || !it->second ? nullptr : &it->second;
}

}  // namespace gr
