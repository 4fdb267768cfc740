// Camera maths shared by the renderer and by gameplay (rays from a screen point for aiming and
// picking). Pure functions, no GL: they work the same headless.
//
// Camera space is the world's own handedness: x right, y up, z forward (left-handed), so the
// projection maps +z forward into the depth range without mirroring anything.
// Screen points are in pixels of the whole target with the origin at the bottom-left, y up.
#pragma once
#include "engine/Math.h"
#include "engine/render/RenderList.h"

namespace gr {

struct CameraRay {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

// World to camera space.
Mat4 cameraViewMatrix(const RenderCamera& camera);
// The vertical field of view (degrees) the camera draws with at this aspect: its own, or wider
// where its minimum horizontal field asks for it.
float cameraVerticalFieldOfView(const RenderCamera& camera, float aspect);
// Camera space to clip space, for a viewport of this width / height.
Mat4 cameraProjectionMatrix(const RenderCamera& camera, float aspect);
// The camera's viewport in pixels of a target of this size.
Rect cameraPixelRect(const RenderCamera& camera, int targetWidth, int targetHeight);

// A ray from the camera through a screen point; it starts on the near plane.
CameraRay screenPointToRay(const RenderCamera& camera, Vec2 screenPoint, int targetWidth, int targetHeight);
// Screen pixels (x, y) of a world point, and z = its depth in front of the camera (world units;
// negative when behind).
Vec3 worldToScreenPoint(const RenderCamera& camera, Vec3 world, int targetWidth, int targetHeight);
// The world point at screen pixels (x, y) and depth z in front of the camera.
Vec3 screenToWorldPoint(const RenderCamera& camera, Vec3 screen, int targetWidth, int targetHeight);

}  // namespace gr
