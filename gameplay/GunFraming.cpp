#include "gameplay/GunFraming.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/render/Projection.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/scene/Physics.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Target.h"

using gr::Vec2;
using gr::Vec3;

namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull, counter-clockwise (Andrew's monotone chain).
std::vector<Vec2> convexHull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

}  // namespace

void GunFraming::collectBottles() {
  bottles_.clear();
  gr::Scene* s = gameObject()->scene();
  if (!s) return;
  for (Target* t : s->FindObjectsOfType<Target>()) {
    auto* c = t->gameObject()->GetComponent<gr::CapsuleCollider>();
    if (!c) continue;
    const float r = c->radius, hh = std::max(c->height / 2, r);
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 p = t->transform().TransformPoint(c->center + Vec3(i & 1 ? r : -r, i & 2 ? hh : -hh, i & 4 ? r : -r));
      lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    bottles_.push_back({lo, hi});
  }
}

std::vector<GunFraming::Box> GunFraming::obstacles(const Vec3& camera, bool withBottles) const {
  std::vector<Box> out;
  const int W = gr::Screen::width, H = gr::Screen::height;
  const float m = margin * static_cast<float>(std::min(W, H));
  gr::Scene* s = gameObject()->scene();
  for (const std::string& name : keepClearOf) {
    gr::GameObject* g = s ? s->Find(name) : nullptr;
    auto* rt = g && g->activeInHierarchy() ? g->GetComponent<gr::RectTransform>() : nullptr;
    if (!rt) continue;
    const gr::Rect r = rt->screenRect();
    out.push_back({r.x - m, r.y - m, r.x + r.width + m, r.y + r.height + m});
  }
  if (!withBottles) return out;
  // Every bottle where it stands on screen while the gun points at each bottle in turn.
  gr::RenderCamera rc = view->renderCamera();
  rc.viewport = {0, 0, 1, 1};
  const Vec3 pivot = transform().position();
  for (const auto& [alo, ahi] : bottles_) {
    const Vec3 aim = (alo + ahi) * 0.5f;
    gr::Quat turn = transform().rotation();
    for (int i = 0; i < 4; ++i) {  // the camera sits off the pivot: a few rounds settle it
      const Vec3 d = aim - (pivot + turn * camera);
      const float yaw = glm::degrees(std::atan2(d.x, d.z));
      const float pitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
      turn = gr::eulerToQuat(Vec3(pitch, yaw, 0));
    }
    rc.position = pivot + turn * camera;
    rc.rotation = turn;
    for (const auto& [lo, hi] : bottles_) {
      Box b{1e30f, 1e30f, -1e30f, -1e30f};
      bool front = true;
      for (int i = 0; i < 8 && front; ++i) {
        const Vec3 q = gr::worldToScreenPoint(rc, Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z), W, H);
        front = q.z > 0;
        b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
      }
      if (!front || b.x1 < 0 || b.y1 < 0 || b.x0 > W || b.y0 > H) continue;
      out.push_back({b.x0 - m / 2, b.y0 - m / 2, b.x1 + m / 2, b.y1 + m / 2});
    }
  }
  return out;
}

bool GunFraming::hullFor(const Vec3& camera, std::vector<Vec2>& hull) const {
  gr::RenderCamera rc = view->renderCamera();
  rc.viewport = {0, 0, 1, 1};
  rc.position = camera;  // in the gun's own frame, looking along it
  rc.rotation = gr::Quat(1, 0, 0, 0);
  std::vector<Vec2> pts;
  pts.reserve(points_.size());
  const float near = camera.z + rc.nearClip * 1.001f;
  for (const Vec3& p : points_)
    if (p.z > near) {
      const Vec3 q = gr::worldToScreenPoint(rc, p, gr::Screen::width, gr::Screen::height);
      pts.emplace_back(q.x, q.y);
    }
  // Where the near plane cuts the model, the drawn outline ends on it: a stock that reaches back
  // past the camera still fills the corner it goes out of.
  for (const auto& [i, j] : edges_) {
    const Vec3 &a = points_[i], &b = points_[j];
    if ((a.z > near) == (b.z > near)) continue;
    const Vec3 cut = a + (b - a) * ((near - a.z) / (b.z - a.z));
    const Vec3 q = gr::worldToScreenPoint(rc, Vec3(cut.x, cut.y, near + 1e-4f), gr::Screen::width, gr::Screen::height);
    pts.emplace_back(q.x, q.y);
  }
  hull = convexHull(std::move(pts));
  return hull.size() >= 3;
}

void GunFraming::Start() {
  if (!view || !model) {
    gr::Log::error("GunFraming on '" + gameObject()->name + "': no view or no model");
    return;
  }
  rest_ = view->transform().localPosition();
  auto* mr = model->GetComponent<gr::ModelRenderer>();
  if (!mr) {
    gr::Log::error("GunFraming on '" + gameObject()->name + "': the model has no ModelRenderer");
    return;
  }
  std::string err;
  const gr::MeshData mesh =
      gr::MeshLibrary::build(mr->kind, mr->params.is_null() ? nlohmann::json::object() : nlohmann::json(mr->params), &err);
  // The outline's points once each (to the millimetre), in the gun's frame.
  std::map<std::tuple<int, int, int>, uint32_t> seen;
  std::vector<uint32_t> pointOf(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3 p = transform().InverseTransformPoint(model->transform().TransformPoint(mesh.vertices[i].position));
    const auto key = std::make_tuple(static_cast<int>(std::lround(p.x * 1000)), static_cast<int>(std::lround(p.y * 1000)),
                                     static_cast<int>(std::lround(p.z * 1000)));
    auto [it, fresh] = seen.insert({key, static_cast<uint32_t>(points_.size())});
    if (fresh) points_.push_back(p);
    pointOf[i] = it->second;
  }
  std::set<std::pair<uint32_t, uint32_t>> edges;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = pointOf[mesh.indices[t + k]], b = pointOf[mesh.indices[t + (k + 1) % 3]];
      if (a != b) edges.insert({std::min(a, b), std::max(a, b)});
    }
  edges_.assign(edges.begin(), edges.end());
  collectBottles();
  started_ = true;
}

void GunFraming::LateUpdate() {
  if (!started_ || points_.empty()) return;
  // Framed again when the screen or a button to keep clear of changes (a left-handed layout).
  uint64_t sig = 1469598103934665603ull;
  if (gr::Scene* s = gameObject()->scene())
    for (const std::string& name : keepClearOf)
      if (gr::GameObject* g = s->Find(name); g && g->activeInHierarchy())
        if (auto* rt = g->GetComponent<gr::RectTransform>()) {
          const gr::Rect r = rt->screenRect();
          for (float v : {r.x, r.y, r.width, r.height}) sig = (sig ^ static_cast<uint64_t>(std::lround(v) + 100000)) * 1099511628211ull;
        }
  if (width_ == gr::Screen::width && height_ == gr::Screen::height && sig == uiSignature_) return;
  width_ = gr::Screen::width, height_ = gr::Screen::height, uiSignature_ = sig;
  frame();
}

Vec3 GunFraming::frame() {
  if (!view || points_.empty() || gr::Screen::width <= 0 || gr::Screen::height <= 0) return Vec3(0);
  // Candidate moves, the smallest first: back a little is the cheapest (the gun only shrinks).
  struct Move {
    Vec3 d;
    float cost;
  };
  std::vector<Move> moves;
  for (float back = 0; back <= maxBack + 1e-4f; back += 0.05f)
    for (float up = 0; up <= maxUp + 1e-4f; up += 0.015f)
      for (float aside = -maxAside; aside <= maxAside + 1e-4f; aside += 0.025f)
        moves.push_back({Vec3(aside, up, -back), 0.5f * back * back + up * up + aside * aside});
  std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.cost < b.cost; });

  auto overlaps = [](const std::vector<Vec2>& hull, const Box& b) {
    // Separating axes: the box's two and each hull edge's normal.
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (Vec2 p : hull) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    if (x1 < b.x0 || x0 > b.x1 || y1 < b.y0 || y0 > b.y1) return false;
    const Vec2 corners[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
    for (size_t i = 0; i < hull.size(); ++i) {
      const Vec2 a = hull[i], c = hull[(i + 1) % hull.size()];
      // Counter-clockwise: the box is apart when every corner lies right of this edge.
      if (std::all_of(std::begin(corners), std::end(corners), [&](Vec2 k) { return cross(a, c, k) < 0; })) return false;
    }
    return true;
  };
  const float W = static_cast<float>(gr::Screen::width), H = static_cast<float>(gr::Screen::height);
  Vec3 best(0);
  int fewest = 1 << 30;
  std::vector<Vec2> hull;
  // The UI's rectangles stay; the bottles' are worked out for each place the camera might take,
  // since they stand a little elsewhere on screen once it has moved.
  for (const Move& mv : moves) {
    if (!hullFor(rest_ + mv.d, hull)) continue;
    const std::vector<Box> blocks = obstacles(rest_ + mv.d, true);
    int n = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
      const Box& b = blocks[k];
      // Only what shows on the screen counts: a box off it is no obstacle.
      const Box on{std::max(0.0f, b.x0), std::max(0.0f, b.y0), std::min(W, b.x1), std::min(H, b.y1)};
      if (on.x1 > on.x0 && on.y1 > on.y0 && overlaps(hull, on)) ++n;
      if (n >= fewest) break;
    }
    if (n < fewest) fewest = n, best = mv.d;
    if (n == 0) break;
  }
  overlapsLeft_ = fewest == (1 << 30) ? 0 : fewest;
  view->transform().setLocalPosition(rest_ + best);
  return best;
}

GR_REGISTER(GunFraming, [](gr::TypeBuilder<GunFraming>& t) {
  GR_FIELDS(t, view, model, keepClearOf, margin, maxBack, maxUp, maxAside);
})
