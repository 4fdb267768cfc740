// A perspective camera. The main camera is the enabled one on an active object tagged
// "MainCamera" (the first such in creation order), else the enabled one with the lowest depth.
// Cameras draw in depth order (lower first).
//
// Frames and conventions (the renderer's, engine/render/Projection.h):
//   - The camera looks along its object's +z, with +y up and +x to the right on screen; the
//     world frame is left-handed (x right, y up, z forward).
//   - viewMatrix() maps world to camera space keeping that handedness: the camera's forward is
//     +z of view space (no mirroring). projectionMatrix() is a left-handed OpenGL perspective:
//     view depth nearClipPlane..farClipPlane maps to clip depth -1..1 (+z forward goes into the
//     screen), vertical field of view `fieldOfView`, aspect of the camera's pixel rectangle.
//   - Screen points are pixels of the whole screen (Screen::width x Screen::height) with the
//     origin at the lower-left corner, y up; `rect` is the camera's part of it in fractions.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/RenderList.h"  // RenderCamera
#include "engine/scene/Physics.h"      // Ray

namespace gr {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  // On a narrow screen the vertical field widens so that at least this much (degrees) is seen
  // across: a portrait phone sees as far sideways as a square one. 0: off.
  float minHorizontalFieldOfView = 0;
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;
  bool allowHDR = false;  // high-dynamic-range rendering allowed (the quality setting decides)
  float depth = 0;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.35f, 0.55f, 0.8f, 1};
  Rect rect{0, 0, 1, 1};  // viewport in screen fractions
  uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn (bit n = layer n)
  // An offscreen target by name: "" draws to the screen; a name draws into the target of that
  // name and size (pixels), which UI images show by naming it (Image::renderTexture). Such a
  // camera is never the main camera; it draws every frame while enabled, and once after each
  // Render() while disabled (a picture made once and kept).
  std::string targetTexture;
  Vec2 targetSize{256, 256};

  // The ray from the camera through a screen pixel (lower-left origin); it starts on the near
  // plane and its direction has unit length. A Vec3's z is ignored.
  Ray ScreenPointToRay(Vec2 px) const;
  Ray ScreenPointToRay(Vec3 px) const { return ScreenPointToRay(Vec2(px.x, px.y)); }
  // x, y: screen pixels; z: distance in front of the camera along its forward (negative behind).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world point at screen pixels (x, y), z in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // Width over height of the camera's pixel rectangle.
  float aspect() const;
  // The camera as the renderer takes it (pose from the transform, fields as they are now).
  RenderCamera renderCamera() const;

  // Asks for one draw into the target at the next frame drawn (nothing without a target). The
  // headless runner draws nothing: the request stays until a renderer takes it.
  void Render() { if (!targetTexture.empty()) ++renderRequests_; }
  int pendingRenders() const { return renderRequests_; }
  // The presenter, having drawn the target: the pending request is met.
  void takeRender() { renderRequests_ = 0; }
  // Cameras with a target on active objects, enabled or not.
  static std::vector<Camera*> targetCameras();

  static Camera* main();
  static std::vector<Camera*> allCameras();  // enabled ones on active objects, in depth order

 private:
  int renderRequests_ = 0;
};

}  // namespace gr

GR_ENUM_NAMES(gr::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing")
