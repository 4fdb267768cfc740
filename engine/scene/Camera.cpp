/*
 * Turns a camera component into the plain RenderCamera the projection functions take, and finds
 * the cameras of the active scene. The conversions and matrices build a new RenderCamera on each
 * call, so they follow the transform and fields at once and nothing cached can go stale. The
 * static lists split cameras by whether they name a target texture, and main() falls back on the
 * sorted on-screen list.
 */
#include "engine/scene/Camera.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/render/Projection.h"

namespace gr {

RenderCamera Camera::renderCamera() const {
  RenderCamera c;
  c.position = transform().position();
  c.rotation = transform().rotation();
  c.fieldOfView = fieldOfView;
  c.minHorizontalFieldOfView = minHorizontalFieldOfView;
  c.nearClip = nearClipPlane;
  c.farClip = farClipPlane;
  c.viewport = rect;
  // A new CameraClear value needs its own case here; without one, c.clear keeps whatever
  // RenderCamera starts with.
  switch (clearFlags) {
    case CameraClear::Skybox: c.clear = ClearMode::Sky; break;
    case CameraClear::SolidColor: c.clear = ClearMode::SolidColor; break;
    case CameraClear::DepthOnly: c.clear = ClearMode::DepthOnly; break;
    case CameraClear::Nothing: c.clear = ClearMode::Nothing; break;
  }
  c.background = backgroundColor;
  c.depth = depth;
  c.cullingMask = cullingMask;
  return c;
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
  const CameraRay r = screenPointToRay(renderCamera(), px, Screen::width, Screen::height);
  return {r.origin, r.direction};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return worldToScreenPoint(renderCamera(), world, Screen::width, Screen::height);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return screenToWorldPoint(renderCamera(), screen, Screen::width, Screen::height);
}

Mat4 Camera::viewMatrix() const { return cameraViewMatrix(renderCamera()); }

Mat4 Camera::projectionMatrix() const { return cameraProjectionMatrix(renderCamera(), aspect()); }

float Camera::aspect() const {
  const Rect px = cameraPixelRect(renderCamera(), Screen::width, Screen::height);
  // On a 1920x1080 screen a rect covering the left half gives 960 / 1080, about 0.89. A rectangle
  // without height gives 1 instead of a division by zero.
  return px.height > 0 ? px.width / px.height : 1.0f;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Scene* s = Scene::active();
  if (!s) return out;
  for (Camera* c : s->FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && c->targetTexture.empty()) out.push_back(c);
  // The stable sort keeps cameras of equal depth in the order they were found: depths 0, -1, 0
  // come out as the second, the first, the third.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

std::vector<Camera*> Camera::targetCameras() {
  std::vector<Camera*> out;
  Scene* s = Scene::active();
  if (!s) return out;
  // Disabled cameras are kept in, because Render() can ask one of them for a single picture.
  for (Camera* c : s->FindObjectsOfType<Camera>())
    if (!c->targetTexture.empty()) out.push_back(c);
  return out;
}

Camera* Camera::main() {
  Scene* s = Scene::active();
  if (!s) return nullptr;
  for (Camera* c : s->FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && c->targetTexture.empty() && c->gameObject()->CompareTag("MainCamera")) return c;
  // With no tagged camera the front of the depth-sorted list is the lowest; null means no enabled
  // on-screen camera exists.
  const std::vector<Camera*> cams = allCameras();
  return cams.empty() ? nullptr : cams.front();
}

GR_REGISTER(Camera, [](TypeBuilder<Camera>& t) {
  GR_FIELDS(t, fieldOfView, minHorizontalFieldOfView, nearClipPlane, farClipPlane, allowHDR, depth, clearFlags, backgroundColor,
            cullingMask, targetTexture, targetSize);
  t.method("Render", &Camera::Render);
})

}  // namespace gr
