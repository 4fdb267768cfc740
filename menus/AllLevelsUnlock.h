// A testing build's switch: when the build's product name (the setting "ProductName") contains
// "allLevels", every enable stores 3 under "ForestLevel", "StreetLevel" and "AirportLevel" + i
// for i from 0 to 15. The shipped name does not contain it, so a player's build stores nothing.
#pragma once
#include "engine/Component.h"

class AllLevelsUnlock : public gr::Component {
 public:
  static constexpr int kLevels = 16;
  void OnEnable() override;
};
