// Spins its object at a constant rate (degrees per second of game time about each axis of the
// world or of the object itself).
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

class ObjectRotate : public gr::Component {
 public:
  enum class Space { World, Self };
  gr::Vec3 speedVector{0, 0, 0};
  Space space = Space::Self;

  void Update() override;
};
GR_ENUM_NAMES(ObjectRotate::Space, "World", "Self")
