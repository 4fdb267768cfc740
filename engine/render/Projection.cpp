/*
 * Converts between world space and target pixels for a camera, building view and projection
 * matrices afresh on each call. The pixel rectangle comes first, since its aspect ratio shapes the
 * projection and its edges map to -1 and 1. Out-of-range camera values are clamped, and an empty
 * rectangle falls back to aspect 1 and the centre.
 */
#include "engine/render/Projection.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gr {

Mat4 cameraViewMatrix(const RenderCamera& c) {
  // The transpose of a rotation is its inverse, which holds only for a unit quaternion.
  const glm::mat3 rt = glm::transpose(glm::mat3_cast(glm::normalize(c.rotation)));
  Mat4 v(rt);
  v[3] = Vec4(-(rt * c.position), 1.0f);
  return v;
}

float cameraVerticalFieldOfView(const RenderCamera& c, float aspect) {
  float fov = std::clamp(c.fieldOfView, 0.01f, 179.0f);
  if (c.minHorizontalFieldOfView > 0) {
    const float h = glm::radians(std::clamp(c.minHorizontalFieldOfView, 0.01f, 179.0f));
    // Widens the vertical angle on narrow views: a 90 degree minimum at aspect 0.5 needs 2 *
    // atan(1 / 0.5), about 127 degrees. At aspect 2 it needs about 53, so a field of view of 60
    // stands.
    const float v = glm::degrees(2.0f * std::atan(std::tan(h / 2) / std::max(aspect, 1e-6f)));
    fov = std::clamp(std::max(fov, v), 0.01f, 179.0f);
  }
  return fov;
}

Mat4 cameraProjectionMatrix(const RenderCamera& c, float aspect) {
  aspect = std::max(aspect, 1e-6f);
  const float n = std::max(c.nearClip, 1e-4f);
  // Keeps far beyond near, as the projection divides by their difference.
  const float f = std::max(c.farClip, n * 1.0001f);
  if (c.orthographic) {
    // Half the height: 5 at aspect 2 shows 20 by 10 units.
    const float h = c.orthographicSize;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, n, f);
  }
  const float fov = glm::radians(cameraVerticalFieldOfView(c, aspect));
  return glm::perspectiveLH_NO(fov, aspect, n, f);
}

Rect cameraPixelRect(const RenderCamera& c, int w, int h) {
  const float x0 = std::clamp(c.viewport.x, 0.0f, 1.0f), y0 = std::clamp(c.viewport.y, 0.0f, 1.0f);
  // Edges are clamped, not the width: x -0.25 with width 0.75 covers 0 to 0.5.
  const float x1 = std::clamp(c.viewport.x + c.viewport.width, 0.0f, 1.0f);
  const float y1 = std::clamp(c.viewport.y + c.viewport.height, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

static Mat4 viewProjection(const RenderCamera& c, const Rect& px) {
  return cameraProjectionMatrix(c, px.height > 0 ? px.width / px.height : 1.0f) * cameraViewMatrix(c);
}

static Vec2 toNdc(Vec2 p, const Rect& px) {
  return {px.width > 0 ? (p.x - px.x) / px.width * 2.0f - 1.0f : 0.0f,
          px.height > 0 ? (p.y - px.y) / px.height * 2.0f - 1.0f : 0.0f};
}

CameraRay screenPointToRay(const RenderCamera& c, Vec2 p, int w, int h) {
  const Rect px = cameraPixelRect(c, w, h);
  const Mat4 inv = glm::inverse(viewProjection(c, px));
  const Vec2 ndc = toNdc(p, px);
  // Depths -1 and 1 are the near and far planes, so the ray starts on the near plane.
  Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
  const Vec3 na = Vec3(a) / a.w, nb = Vec3(b) / b.w;
  CameraRay r;
  r.origin = na;
  const Vec3 d = nb - na;
  const float len = glm::length(d);
  r.direction = len > 0 ? d / len : c.rotation * Vec3(0, 0, 1);
  return r;
}

Vec3 worldToScreenPoint(const RenderCamera& c, Vec3 world, int w, int h) {
  const Rect px = cameraPixelRect(c, w, h);
  const Vec4 view = cameraViewMatrix(c) * Vec4(world, 1.0f);
  const Vec4 clip = cameraProjectionMatrix(c, px.height > 0 ? px.width / px.height : 1.0f) * view;
  // In perspective, w is 0 in the camera's own plane. Points behind the camera still get x and y;
  // their negative z tells them apart.
  const float iw = clip.w != 0 ? 1.0f / clip.w : 0.0f;
  return {px.x + (clip.x * iw * 0.5f + 0.5f) * px.width, px.y + (clip.y * iw * 0.5f + 0.5f) * px.height,
          view.z};
}

Vec3 screenToWorldPoint(const RenderCamera& c, Vec3 s, int w, int h) {
  const Rect px = cameraPixelRect(c, w, h);
  const Vec2 ndc = toNdc({s.x, s.y}, px);
  const float aspect = px.height > 0 ? px.width / px.height : 1.0f;
  const Mat4 proj = cameraProjectionMatrix(c, aspect);
  // Camera-space point at depth z whose projection lands on ndc.
  Vec3 cam;
  if (c.orthographic) {
    cam = {ndc.x / proj[0][0] - proj[3][0] / proj[0][0], ndc.y / proj[1][1] - proj[3][1] / proj[1][1], s.z};
  } else {
    // Perspective divides by depth, so this multiplies it back: ndc 0.5 at depth 10 with scale 1
    // gives 5.
    cam = {ndc.x * s.z / proj[0][0], ndc.y * s.z / proj[1][1], s.z};
  }
  return Vec3(glm::inverse(cameraViewMatrix(c)) * Vec4(cam, 1.0f));
}

}  // namespace gr
