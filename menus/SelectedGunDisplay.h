// Shows the gun the player plays with ("PlayerIndex") among the guns of a menu display and
// hides the others, each time the display is enabled.
#pragma once
#include <vector>

#include "engine/Component.h"

class SelectedGunDisplay : public gr::Component {
 public:
  std::vector<gr::Ref<gr::GameObject>> guns;  // by gun index

  void OnEnable() override;
};
