// The loading spinner: turns its UI rectangle clockwise at 100 degrees a second of game time.
#pragma once
#include "engine/Component.h"

class LoadingRotate : public gr::Component {
 public:
  void Update() override;
};
