// The game's guns, in browsing order, as assets/guns.json lists them (read when the game is
// built): gun i is the mesh {"kind": "gun", "index": i} and the template "Gun<i>". The number
// of guns is stated there and nowhere else.
#pragma once
#include <string>

#include "content/GunRosterNames.h"  // generated

namespace gr {

struct GunRoster {
  static constexpr int kCount = static_cast<int>(kGunRosterNames.size());
  static constexpr int count() { return kCount; }
  // "Pistol", "Revolver", ...; "" outside 0..count() - 1.
  static constexpr const char* name(int index) {
    return index >= 0 && index < kCount ? kGunRosterNames[static_cast<size_t>(index)] : "";
  }
  // "Gun0", "Gun1", ...
  static std::string templateName(int index) { return "Gun" + std::to_string(index); }
};

}  // namespace gr
