// A perspective camera. The main camera is the enabled one tagged "MainCamera", else the
// enabled one with the lowest depth. Cameras draw in depth order (lower first).
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/scene/Physics.h"

namespace gr {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;
  float depth = 0;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.35f, 0.55f, 0.8f, 1};
  Rect rect{0, 0, 1, 1};  // viewport in screen fractions

  // The ray from the camera through a screen pixel (lower-left origin).
  Ray ScreenPointToRay(Vec2 px) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;  // x, y pixels; z distance in front
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  float aspect() const;

  static Camera* main();
  static std::vector<Camera*> allCameras();  // enabled ones, in depth order
};

}  // namespace gr

GR_ENUM_NAMES(gr::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing")
