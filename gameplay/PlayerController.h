// Mouse look: turns its object left and right with the horizontal pointer axis and tilts the
// main camera with the vertical one, never more than UpDownRange degrees up or down.
#pragma once
#include "engine/Component.h"

class PlayerController : public gr::Component {
 public:
  float UpDownRange = 60;
  float VerticalRotation = 0;

  void Update() override;
};
