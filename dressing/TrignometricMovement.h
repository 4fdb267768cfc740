// Moves its object on sine waves around where it stood when the scene started: across the
// ground (x and z), up and down (y) or diagonally (x and y). Frequencies are radians per second
// of scene time, so the motion freezes in a pause and restarts its phase with the scene.
#pragma once
#include "core/Ace.h"
#include "engine/Math.h"

class TrignometricMovement : public Ace {
 public:
  enum class MovementMode { Horizontal, Vertical, Diagonal };
  MovementMode movementMode = MovementMode::Horizontal;
  gr::Vec3 StartPosition{0, 0, 0};
  gr::Vec3 Frequency{0, 0, 0};
  gr::Vec3 Distance{0, 0, 0};
  gr::Vec3 Position{0, 0, 0};

  void OnEnable() override {}
  void OnDisable() override {}
  void Start() override;
  void Update() override;
  // Where the object is at scene time t (the same rule Update applies).
  gr::Vec3 positionAt(float t) const;
};
GR_ENUM_NAMES(TrignometricMovement::MovementMode, "Horizontal", "Vertical", "Diagonal")
