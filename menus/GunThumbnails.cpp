/*
 * Aims one camera at each gun and renders it once. Start pairs cameras and guns by index and
 * renders a camera only after frame() has placed it, so a missing gun or model costs one error
 * line while the remaining thumbnails still draw.
 */
#include "menus/GunThumbnails.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ModelRenderer.h"

using gr::Vec3;

bool GunThumbnails::frame(size_t i) {
  gr::Camera* cam = i < cameras.size() ? cameras[i].get() : nullptr;
  gr::GameObject* gun = i < guns.size() ? guns[i].get() : nullptr;
  auto* model = gun ? gun->GetComponent<gr::ModelRenderer>() : nullptr;
  Vec3 lo, hi;
  if (!cam || !model || !model->restBounds(lo, hi)) return false;
  // The model's box in the world, and the sphere around it: any turn of the view keeps it whole.
  Vec3 mid(0), corners[8];
  for (int c = 0; c < 8; ++c) {
    // Bits 0, 1 and 2 of c pick the high x, y and z: c = 5 gives (hi.x, lo.y, hi.z).
    corners[c] = gun->transform().TransformPoint(Vec3(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z));
    mid += corners[c] / 8.0f;
  }
  float radius = 0;
  for (const Vec3& p : corners) radius = std::max(radius, glm::length(p - mid));
  const float half = glm::radians(std::max(5.0f, cam->fieldOfView) / 2);
  // The sine makes the view cone touch the sphere: a 60 degree field, radius 1 and fill 1 give a
  // distance of 2.
  const float away = radius / (std::sin(half) * std::max(0.1f, fill));
  const Vec3 dir = glm::length(lookFrom) > 0 ? glm::normalize(lookFrom) : Vec3(1, 0, 0);
  cam->transform().setPosition(mid + dir * away);
  cam->transform().LookAt(mid);
  // That same example gives 2 - 2 = 0 here, so the floor keeps the near plane positive.
  cam->nearClipPlane = std::max(0.01f, away - 2 * radius);
  cam->farClipPlane = away + 2 * radius;
  return true;
}

void GunThumbnails::Start() {
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (!frame(i)) {
      gr::Log::error("GunThumbnails on '" + gameObject()->name + "': no camera or gun model for thumbnail " + std::to_string(i));
      continue;
    }
    cameras[i]->Render();
  }
}

GR_REGISTER(GunThumbnails, [](gr::TypeBuilder<GunThumbnails>& t) { GR_FIELDS(t, cameras, guns, lookFrom, fill); })
