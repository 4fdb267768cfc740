// Swings its object back and forth about one of its local axes: the angle follows a sine of
// scene time between -Angle and +Angle degrees; the other two angles are left as they are.
#pragma once
#include "core/Ace.h"

class TrignometricRotation : public Ace {
 public:
  enum class RotateAxis { X, Y, Z };
  RotateAxis selectedAxis = RotateAxis::Z;
  float Angle = 45;
  float Speed = 0.5f;
  float counter = 0;

  void OnEnable() override {}
  void OnDisable() override {}
  void Update() override;
};
GR_ENUM_NAMES(TrignometricRotation::RotateAxis, "X", "Y", "Z")
