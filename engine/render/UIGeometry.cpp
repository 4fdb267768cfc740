/*
 * Turns UI images and texts into coloured, textured triangles and groups them into batches.
 * addImage and addText append vertices to one shared list, then close records the range just added
 * or extends the last batch with it. Rotation moves positions but not texture coordinates, which
 * come from the unrotated point. List order is paint order, so layers are appended from back to
 * front.
 */
#include "engine/render/UIGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gr {

// Red lands in the lowest byte and alpha in the highest, which addImage relies on when it fades.
// Example: (1, 0.5, 0, 1) gives 0xff0080ff, as 127.5 rounds to 128.
uint32_t packColor(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

namespace {

// Maps a point of the (unrotated) rect to texture coordinates. The uv region counts v up from the
// bottom of the picture; textures are stored top row first, so the sampled t is 1 - v.
struct UVMap {
  Rect rect, uv;
  Vec2 operator()(Vec2 p) const {
    // An empty side gives fraction 0 instead of a division by zero.
    const float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0.0f;
    const float fy = rect.height != 0 ? (p.y - rect.y) / rect.height : 0.0f;
    return {uv.x + fx * uv.width, 1.0f - (uv.y + fy * uv.height)};
  }
};

struct Rotator {
  float c = 1, s = 0;
  Vec2 pivot{0, 0};
  Rotator(float degrees, Vec2 p) : pivot(p) {
    if (degrees != 0) {
      const float r = glm::radians(degrees);
      c = std::cos(r);
      s = std::sin(r);
    }
  }
  Vec2 operator()(Vec2 p) const {
    // Unrotated points come back exactly, without the rounding of subtracting and adding the
    // pivot.
    if (s == 0 && c == 1) return p;
    const Vec2 d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
  }
};

void emit(std::vector<UIVertex>& out, const Rotator& rot, const UVMap& map, uint32_t rgba, Vec2 a, Vec2 b, Vec2 c) {
  out.push_back({rot(a), map(a), rgba});
  out.push_back({rot(b), map(b), rgba});
  out.push_back({rot(c), map(c), rgba});
}

// The swept part of a radial fill, worked out in the rect's unit square: a fan from the sweep's
// centre through the boundary points where the sweep starts, the square's corners it passes, and
// where it ends.
void radial(const UIDraw& d, const Rotator& rot, const UVMap& map, uint32_t rgba, std::vector<UIVertex>& out) {
  constexpr float kPi = 3.14159265358979f;
  const int o = std::clamp(d.fillOrigin, 0, 3);
  Vec2 c{0.5f, 0.5f};
  float lo = 0, range = 2 * kPi;  // the directions a sweep may take: [lo, lo + range]
  float start = 0, dir = d.fillClockwise ? -1.0f : 1.0f;
  // A full turn keeps the centre of the square; the other two fills move it to a corner or an
  // edge, with a range that faces into the square.
  if (d.fill == UIFill::Radial360) {
    static constexpr std::array<float, 4> kStart = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    start = glm::radians(kStart[static_cast<size_t>(o)]);
  } else {
    if (d.fill == UIFill::Radial90) {
      static constexpr std::array<Vec2, 4> kCorner = {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
      static constexpr std::array<float, 4> kLow = {0.0f, -90.0f, -180.0f, 90.0f};
      c = kCorner[static_cast<size_t>(o)];
      lo = glm::radians(kLow[static_cast<size_t>(o)]);
      range = kPi * 0.5f;
    } else {
      // Bottom, left, top, right: origins 1 and 3 are swapped compared with the Radial360 table.
      static constexpr std::array<Vec2, 4> kEdge = {Vec2{0.5f, 0}, Vec2{0, 0.5f}, Vec2{0.5f, 1}, Vec2{1, 0.5f}};
      static constexpr std::array<float, 4> kLow = {0.0f, -90.0f, -180.0f, 90.0f};
      c = kEdge[static_cast<size_t>(o)];
      lo = glm::radians(kLow[static_cast<size_t>(o)]);
      range = kPi;
    }
    // Clockwise sweeps start at the counter-clockwise end of the range and turn back.
    start = d.fillClockwise ? lo + range : lo;
  }
  const float sweep = std::clamp(d.fillAmount, 0.0f, 1.0f) * range;

  // Where the ray from the centre at this angle leaves the unit square.
  auto edge = [&](float a) {
    const float dx = std::cos(a), dy = std::sin(a);
    float t = 1e30f;
    // The nearer of the two sides the ray heads for wins. Tiny components are skipped: in floats
    // the cosine of 90 degrees is about -4e-8, and from a centre at x = 0 it would give t = 0 and
    // collapse the point onto the centre.
    if (std::fabs(dx) > 1e-7f) t = std::min(t, (dx > 0 ? 1.0f - c.x : c.x) / std::fabs(dx));
    if (std::fabs(dy) > 1e-7f) t = std::min(t, (dy > 0 ? 1.0f - c.y : c.y) / std::fabs(dy));
    return Vec2{c.x + dx * t, c.y + dy * t};
  };

  // At most six are used: the start, four corners and the end.
  std::array<Vec2, 7> pts;
  size_t n = 0;
  pts[n++] = edge(start);
  static constexpr std::array<Vec2, 4> kCorners = {Vec2{1, 1}, Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}};
  std::array<std::pair<float, Vec2>, 4> passed;
  size_t np = 0;
  for (const Vec2& k : kCorners) {
    if (glm::length(k - c) < 1e-6f) continue;  // the centre of a corner sweep
    float rel = (std::atan2(k.y - c.y, k.x - c.x) - start) * dir;  // how far along the sweep
    rel = std::fmod(rel, 2.0f * kPi);
    if (rel < 0) rel += 2.0f * kPi;
    // Corners lying on the start or the end are left out, as edge already yields those points.
    // Example: Radial360 from the bottom, clockwise, amount 0.5: (0,1) is met at 135 degrees and
    // (0,0) at 45, while the right-hand corners lie at 225 and 315, past the sweep of 180.
    if (rel > 1e-6f && rel < sweep - 1e-6f) passed[np++] = {rel, k};
  }
  // The corner table has a fixed order, not the sweep's. In the example above, sorting puts (0,0)
  // before (0,1), and the fan covers the left half without crossing itself.
  for (size_t i = 1; i < np; ++i)  // at most four: an insertion sort
    for (size_t j = i; j > 0 && passed[j].first < passed[j - 1].first; --j) std::swap(passed[j], passed[j - 1]);
  for (size_t i = 0; i < np; ++i) pts[n++] = passed[i].second;
  pts[n++] = edge(start + dir * sweep);

  const Rect& r = d.rect;
  // Angles were measured in the unit square, so on an oblong rect a sweep still reaches the
  // corners at the same fill amounts.
  auto px = [&r](Vec2 u) { return Vec2{r.x + u.x * r.width, r.y + u.y * r.height}; };
  for (size_t i = 0; i + 1 < n; ++i) emit(out, rot, map, rgba, px(c), px(pts[i]), px(pts[i + 1]));
}

}  // namespace

void appendRectTriangles(const Rect& r, const Rect& uv, uint32_t rgba, float rotation, Vec2 pivotPoint,
                         std::vector<UIVertex>& out) {
  // Nothing is appended for an empty rect, and close then records no batch.
  if (r.width <= 0 || r.height <= 0) return;
  const Rotator rot(rotation, pivotPoint);
  const UVMap map{r, uv};
  const Vec2 a{r.x, r.y}, b{r.x + r.width, r.y}, c{r.x + r.width, r.y + r.height}, d{r.x, r.y + r.height};
  emit(out, rot, map, rgba, a, b, c);
  emit(out, rot, map, rgba, a, c, d);
}

void appendImageTriangles(const UIDraw& d, std::vector<UIVertex>& out) {
  const Rect& r = d.rect;
  if (r.width <= 0 || r.height <= 0) return;
  const float amount = std::clamp(d.fillAmount, 0.0f, 1.0f);
  if (d.fill != UIFill::None && amount <= 0.0f) return;
  const uint32_t rgba = packColor(d.color);
  const Vec2 pivot{r.x + d.pivot.x * r.width, r.y + d.pivot.y * r.height};
  const Rotator rot(d.rotation, pivot);
  // Built from the whole rect, so a partial fill crops the picture instead of squeezing it.
  const UVMap map{r, d.uv};

  Rect part = r;
  switch (d.fill) {
    case UIFill::None:
      break;
    case UIFill::Horizontal:
      part.width = r.width * amount;
      // Origin 1 fills from the far end. With width 200 and amount 0.25 the part is 50 wide,
      // starts 150 in and shows the last quarter of the uv region.
      if (d.fillOrigin == 1) part.x = r.x + r.width - part.width;
      break;
    case UIFill::Vertical:
      part.height = r.height * amount;
      if (d.fillOrigin == 1) part.y = r.y + r.height - part.height;
      break;
    case UIFill::Radial90:
    case UIFill::Radial180:
    case UIFill::Radial360:
      // A complete radial fill covers the whole rect, so it takes the plain two triangles below.
      if (amount < 1.0f) {
        radial(d, rot, map, rgba, out);
        return;
      }
      break;
  }
  const Vec2 a{part.x, part.y}, b{part.x + part.width, part.y};
  const Vec2 c{part.x + part.width, part.y + part.height}, e{part.x, part.y + part.height};
  emit(out, rot, map, rgba, a, b, c);
  emit(out, rot, map, rgba, a, c, e);
}

// ---------------------------------------------------------------------------------------------
// Batches

namespace {

// Clips without an area become one all-zero rect, so such draws compare equal in close and can
// share a batch.
Rect clipOf(const UIDraw& d) { return d.clip.width > 0 && d.clip.height > 0 ? d.clip : Rect{0, 0, 0, 0}; }

}  // namespace

void UIBatcher::clear(unsigned whiteTexture) {
  white_ = whiteTexture;
  vertices_.clear();
  batches_.clear();
}

// The caller passes the vertex count from before its draw. Example: after a batch with first 0 and
// count 6, a quad with the same texture, clip and coverage arrives as first 6, count 6, and the
// batch grows to 12.
void UIBatcher::close(unsigned tex, const Rect& clip, size_t before, bool coverage) {
  const int first = static_cast<int>(before), count = static_cast<int>(vertices_.size() - before);
  if (count <= 0) return;
  // Replaced before the comparison, so an untextured draw can join a batch that already uses the
  // white texture.
  if (!tex) tex = white_;
  // Joining an older batch would paint this draw beneath those in between, so just the last one is
  // tried.
  if (!batches_.empty()) {
    UIBatch& b = batches_.back();
    if (b.texture == tex && b.coverage == coverage && b.clip.x == clip.x && b.clip.y == clip.y && b.clip.width == clip.width &&
        b.clip.height == clip.height && b.first + b.count == first) {
      b.count += count;
      return;
    }
  }
  batches_.push_back({tex, clip, first, count, coverage});
}

void UIBatcher::addImage(const UIDraw& d, unsigned texture) {
  const size_t before = vertices_.size();
  if (d.modifier) {
    // The modifier sees this image's triangles alone.
    modified_.clear();
    appendImageTriangles(d, modified_);
    d.modifier->ModifyVertices(modified_);
    // The colours are the modifier's, but a panel fading out still fades them.
    if (d.fade < 1.0f)
      for (UIVertex& v : modified_) {
        // Alpha alone is scaled: 200 at fade 0.5 becomes 100, and a negative fade counts as 0.
        const auto a = static_cast<uint32_t>(std::lround(static_cast<float>(v.rgba >> 24) * std::max(0.0f, d.fade)));
        v.rgba = (v.rgba & 0x00ffffffu) | (a << 24);
      }
    vertices_.insert(vertices_.end(), modified_.begin(), modified_.end());
  } else {
    appendImageTriangles(d, vertices_);
  }
  close(texture, clipOf(d), before);
}

void UIBatcher::addText(const UIDraw& d, UITextImage glyphs, UITextImage outlined) {
  const Rect clip = clipOf(d);
  const float w = glyphs.width, h = glyphs.height;
  float x = d.rect.x, y = d.rect.y;
  // Left and bottom need no shift. Text wider than the rect gets a negative one and, when centred,
  // overhangs both sides equally.
  if (d.align == HAlign::Center) x += (d.rect.width - w) * 0.5f;
  if (d.align == HAlign::Right) x += d.rect.width - w;
  if (d.valign == VAlign::Top) y += d.rect.height - h;
  if (d.valign == VAlign::Middle) y += (d.rect.height - h) * 0.5f;
  // Centring can leave half units: 61 wide in a rect of 200 at x = 0 gives 69.5, rounded to 70.
  // Shadow and outline start from the rounded position, so the layers stay aligned.
  x = std::round(x);
  y = std::round(y);
  // The pivot belongs to the rect, not the glyphs, so the layers turn together about one point.
  const Vec2 pivot{d.rect.x + d.pivot.x * d.rect.width, d.rect.y + d.pivot.y * d.rect.height};
  const Rect full{0, 0, 1, 1};
  if (d.shadowOffset.x != 0 || d.shadowOffset.y != 0) {
    Color sc = d.shadowColor;
    // Scaled by the text's own alpha, so the shadow fades along with it.
    sc.a *= d.color.a;
    const size_t before = vertices_.size();
    appendRectTriangles({x + d.shadowOffset.x, y + d.shadowOffset.y, w, h}, full, packColor(sc), d.rotation, pivot,
                        vertices_);
    close(glyphs.texture, clip, before, glyphs.coverage);
  }
  if (outlined.texture) {
    Color oc = d.outlineColor;
    oc.a *= d.color.a;
    const float ow = outlined.width, oh = outlined.height;
    const size_t before = vertices_.size();
    // Half the size difference on each side centres the larger image on the glyphs: 64 wide over
    // 60 starts 2 further left.
    appendRectTriangles({x - (ow - w) * 0.5f, y - (oh - h) * 0.5f, ow, oh}, full, packColor(oc), d.rotation, pivot,
                        vertices_);
    close(outlined.texture, clip, before, outlined.coverage);
  }
  // Last, to lie on top. Without an outline this extends the shadow's batch, since colour is
  // stored per vertex; an outline's own texture in between splits them.
  const size_t before = vertices_.size();
  appendRectTriangles({x, y, w, h}, full, packColor(d.color), d.rotation, pivot, vertices_);
  close(glyphs.texture, clip, before, glyphs.coverage);
}

}  // namespace gr
