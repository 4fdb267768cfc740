#include "menus/GunStageFit.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/ui/RectTransform.h"

using gr::Rect;
using gr::Vec3;

namespace {

// Points around the cylinder a turning gun sweeps, in the stage's frame.
template <class F>
void eachCylinderPoint(float radius, float halfHeight, F f) {
  constexpr int kAround = 16;
  for (int i = 0; i < kAround; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kAround;
    for (float y : {-halfHeight, halfHeight}) f(Vec3(radius * std::cos(a), y, radius * std::sin(a)));
  }
}

struct Bounds {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void add(float x, float y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

GunStageFit::Turning GunStageFit::centreGun(gr::GameObject& gun) {
  Turning t;
  auto* model = gun.GetComponent<gr::ModelRenderer>();
  Vec3 lo, hi;
  if (!model || !model->restBounds(lo, hi)) return t;
  const Vec3 s = gun.transform().localScale();
  const Vec3 mid = (lo + hi) * 0.5f;
  // The gun's middle on the turntable's axis, at the stage's height.
  gun.transform().setLocalPosition(-mid * s);
  const float hx = (hi.x - lo.x) * 0.5f * s.x, hz = (hi.z - lo.z) * 0.5f * s.z;
  t.radius = std::sqrt(hx * hx + hz * hz);
  t.halfHeight = (hi.y - lo.y) * 0.5f * s.y;
  t.ok = t.radius > 0 && t.halfHeight > 0;
  return t;
}

void GunStageFit::Start() {
  turning_.clear();
  for (const auto& g : guns) turning_.push_back(g ? centreGun(*g) : Turning{});
  if (!viewCamera) gr::Log::error("GunStageFit on '" + gameObject()->name + "': no viewCamera");
}

int GunStageFit::shownGun() const {
  for (size_t i = 0; i < guns.size(); ++i)
    if (guns[i] && guns[i]->activeInHierarchy()) return static_cast<int>(i);
  return -1;
}

uint64_t GunStageFit::signature(int gun) const {
  // FNV-1a over what the fit depends on, in whole pixels.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](int64_t v) {
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  };
  mix(gr::Screen::width), mix(gr::Screen::height), mix(gun);
  auto rect = [&](const gr::RectTransform* rt) {
    if (!rt) return mix(-1);
    const Rect r = rt->screenRect();
    mix(std::lround(r.x)), mix(std::lround(r.y)), mix(std::lround(r.width)), mix(std::lround(r.height));
  };
  for (const auto& k : keepClearOf) rect(k.get());
  rect(ceiling.get());
  rect(floor.get());
  return h;
}

void GunStageFit::LateUpdate() {
  gr::Camera* cam = viewCamera.get();
  if (!cam) return;
  const int gun = shownGun();
  if (gun >= 0 && gun < static_cast<int>(turning_.size()) && turning_[gun].ok) {
    const uint64_t sig = signature(gun);
    if (!fitted_ || sig != signature_) {
      signature_ = sig;
      fit(gun);
    }
  }
  if (fitted_) transform().setPosition(cam->transform().TransformPoint(local_));
}

void GunStageFit::fit(int gun) {
  gr::Camera* cam = viewCamera.get();
  const float W = static_cast<float>(gr::Screen::width), H = static_cast<float>(gr::Screen::height);
  if (W <= 0 || H <= 0) return;
  const Turning& t = turning_[gun];
  const float m = margin * std::min(W, H);

  // The free area: between the ceiling's bottom and the floor's top, the screen's width.
  float top = H - m, bottom = m;
  if (ceiling) top = std::min(top, ceiling->screenRect().y - m);
  if (floor) {
    const Rect f = floor->screenRect();
    bottom = std::max(bottom, f.y + f.height + m);
  }
  if (top <= bottom) return;
  std::vector<Rect> blocks;
  for (const auto& k : keepClearOf)
    if (k) {
      const Rect r = k->screenRect();
      blocks.push_back({r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m});
    }

  // Where a stage point at `screen` (pixels) and `distance` ahead stands, and the box its
  // turning gun covers on screen at scale `s`.
  auto place = [&](float sx, float sy) { return cam->ScreenToWorldPoint(Vec3(sx, sy, distance)); };
  auto covered = [&](const Vec3& at, float s) {
    Bounds b;
    eachCylinderPoint(t.radius * s, t.halfHeight * s, [&](const Vec3& p) {
      const Vec3 q = cam->WorldToScreenPoint(at + p);
      b.add(q.x, q.y);
    });
    return b;
  };
  const Bounds unit = covered(place(W / 2, H / 2), 1.0f);
  if (unit.w() <= 0 || unit.h() <= 0) return;

  // The largest rectangle of the free area clear of every block, measured by the gun it holds;
  // of ones within a tenth of each other, the one nearest the floor's middle (on an upright phone the band over
  // the guns' row, not the sky over the plates).
  std::vector<float> xs{m, W - m}, ys{bottom, top};
  for (const Rect& b : blocks) {
    for (float x : {b.x, b.x + b.width})
      if (x > m && x < W - m) xs.push_back(x);
    for (float y : {b.y, b.y + b.height})
      if (y > bottom && y < top) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  Rect best{0, 0, 0, 0};
  float bestScale = 0, bestOff = 0;
  for (size_t a = 0; a < xs.size(); ++a)
    for (size_t b = a + 1; b < xs.size(); ++b)
      for (size_t c = 0; c < ys.size(); ++c)
        for (size_t d = c + 1; d < ys.size(); ++d) {
          const Rect r{xs[a], ys[c], xs[b] - xs[a], ys[d] - ys[c]};
          if (r.x > W / 2 || r.x + r.width < W / 2) continue;  // between the panels, not beside them
          if (std::any_of(blocks.begin(), blocks.end(), [&](const Rect& k) { return overlaps(r, k); })) continue;
          const float s = std::min(r.width / unit.w(), r.height / unit.h());
          const float off = std::hypot(r.x + r.width / 2 - W / 2, r.y + r.height / 2 - bottom);
          if (s > bestScale * 1.1f) {
            best = r, bestScale = s, bestOff = off;
          } else if (s > bestScale * 0.9f && off < bestOff) {
            best = r, bestOff = off;
          }
        }
  if (bestScale <= 0) return;

  // Into the middle of that rectangle: the perspective makes the box a little lopsided, so the
  // place and the scale are put right a few times.
  float s = std::min(bestScale, maxScale);
  float sx = best.x + best.width / 2, sy = best.y + best.height / 2;
  for (int i = 0; i < 24; ++i) {
    const Bounds b = covered(place(sx, sy), s);
    if (b.w() <= 0 || b.h() <= 0) break;
    const float k = std::min(best.width / b.w(), best.height / b.h());
    const float dx = best.x + best.width / 2 - (b.x0 + b.x1) / 2, dy = best.y + best.height / 2 - (b.y0 + b.y1) / 2;
    if ((k >= 1.0f && (k < 1.01f || s >= maxScale)) && std::fabs(dx) < 0.5f && std::fabs(dy) < 0.5f) break;
    s = std::min(maxScale, s * (k < 1.0f ? k * 0.995f : k));
    sx += dx, sy += dy;
  }
  const Vec3 at = place(sx, sy);
  transform().setLocalScale(Vec3(s));
  local_ = cam->transform().InverseTransformPoint(at);
  free_ = best;
  scale_ = s;
  fitted_ = true;
}

GR_REGISTER(GunStageFit, [](gr::TypeBuilder<GunStageFit>& t) {
  GR_FIELDS(t, viewCamera, guns, keepClearOf, ceiling, floor, distance, margin, maxScale);
})
