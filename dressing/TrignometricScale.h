// Breathes its object's scale: each axis moves on its own sine of scene time around the scale
// it had when the scene started.
#pragma once
#include "core/Ace.h"
#include "engine/Math.h"

class TrignometricScale : public Ace {
 public:
  gr::Vec3 ThisScale{0, 0, 0};
  gr::Vec3 Speed{0, 0, 0};  // amplitude per axis
  gr::Vec3 Frequency{0, 0, 0};
  gr::Vec3 startingScale{0, 0, 0};

  void OnEnable() override {}
  void OnDisable() override {}
  void Start() override;
  void Update() override;
};
