// Keeps a camera rig at a fixed horizontal place (offset.x, offset.z) while following the
// height of a target (its y plus offset.y). Runs after every frame's updates, so the target has
// already moved.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

class CameraController : public gr::Component {
 public:
  gr::TransformRef Target;
  gr::Vec3 offset{0, 0, 0};
  gr::TransformRef thisTrans;

  void Start() override;
  void LateUpdate() override;
};
