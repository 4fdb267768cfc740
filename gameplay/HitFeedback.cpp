#include "gameplay/HitFeedback.h"

#include <algorithm>

#include "core/Ace.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Target.h"
#include "gameplay/playerBullet.h"

using namespace gr;

namespace {
// A miss whose aim point lies farther than this from where its time ran out aimed at the sky.
constexpr float kFarthestLanding = 2000.0f;
// The middle of a bottle's body, whatever its size.
Vec3 middleOf(Target& t) {
  // The collider's centre is in the object's local space, so it has to go through the transform to
  // become a world point. Without a capsule the object's own origin serves.
  if (auto* c = t.gameObject()->GetComponent<CapsuleCollider>()) return t.transform().TransformPoint(c->center);
  return t.transform().position();
}
}  // namespace

void HitFeedback::Awake() {
  labels_.clear();
  if (!Labels) {
    Log::error("HitFeedback '" + gameObject()->name + "': Labels is not set; no points show");
    return;
  }
  for (Text* t : Labels->GetComponentsInChildren<Text>(true)) {
    labels_.push_back({t});
    t->gameObject()->SetActive(false);
  }
}

void HitFeedback::OnEnable() {
  Target::OnBroken.add(this, &HitFeedback::onBroken);
  playerBullet::OnReachPoint.add(this, &HitFeedback::onShotEnd);
}

void HitFeedback::OnDisable() {
  Target::OnBroken.remove(this, &HitFeedback::onBroken);
  playerBullet::OnReachPoint.remove(this, &HitFeedback::onShotEnd);
}

void HitFeedback::onBroken(const Variant& sender, const EventArgs*) {
  auto* t = dynamic_cast<Target*>(sender.asObject());
  if (!t) return;
  const Vec3 at = middleOf(*t);
  flash(at, 3);
  // The shot's end adds MaxPointForBottleShoot for every bottle it broke: that is this
  // bottle's too.
  showPoints("+" + std::to_string(t->BreakPoints + Ace::MaxPointForBottleShoot), at);
  if (t->StreakBonus) showCombo("3 IN A ROW  +" + std::to_string(3 * Ace::MaxPointForBottleShoot));
}

void HitFeedback::onShotEnd(const Variant& sender, const EventArgs*) {
  auto* g = dynamic_cast<GameObject*>(sender.asObject());
  auto* bullet = g ? g->GetComponent<playerBullet>() : nullptr;
  if (!bullet) return;
  const Vec3 at = bullet->transform().position();
  // Tested before the return for hits below, because a shot that broke several bottles still needs
  // its combo label.
  if (bullet->DestroyedBySingleBulletCount >= 2)
    showCombo(std::to_string(bullet->DestroyedBySingleBulletCount) + " IN ONE SHOT  +" +
              std::to_string(bullet->DestroyedBySingleBulletCount * Ace::MaxPointForBottleShoot));
  if (bullet->isHitedTarget) return;
  // Where the miss landed: where the bullet struck, or, when its time ran out on the way to a
  // far wall, the point of the wall it was flying to (a shot at the open sky aims 10000 units out
  // and lands nowhere).
  Vec3 landed = at;
  if (!bullet->struckSomething) {
    if (glm::length(bullet->targetPos - at) > kFarthestLanding) return;
    landed = bullet->targetPos;
  }
  flash(landed, 1);
  if (ParticleSystem* p = Puff.get()) {
    p->transform().setPosition(landed);
    p->Emit(14);
  }
}

void HitFeedback::flash(Vec3 at, int count) {
  if (ParticleSystem* p = Flash.get()) {
    p->transform().setPosition(at);
    p->Emit(count);
  }
}

// Picks a label and resets its age and drop, but leaves it hidden or showing its old text until
// start is called. The pointer goes into labels_, which only Awake resizes. Null means that there
// are no labels at all.
HitFeedback::Label* HitFeedback::take() {
  if (labels_.empty()) return nullptr;
  // A free label, else the oldest.
  auto it = std::min_element(labels_.begin(), labels_.end(), [](const Label& a, const Label& b) {
    // Hidden labels sort before visible ones, and within each group the lowest order, the one
    // taken longest ago, comes first. With 4 and 6 visible and 5 hidden, 5 is taken; with all
    // three visible, 4 is cut short and reused.
    const bool fa = !a.text->gameObject()->activeSelf(), fb = !b.text->gameObject()->activeSelf();
    return fa != fb ? fa : a.order < b.order;
  });
  it->age = 0;
  it->drop = 0;
  it->order = ++shown_;
  return &*it;
}

void HitFeedback::start(Label& l, const std::string& text, bool combo) {
  l.combo = combo;
  l.color = combo ? ComboColor : PointsColor;
  l.text->fontSize = combo ? ComboSize : PointsSize;
  l.text->text = text;
  l.text->gameObject()->SetActive(true);
  place(l);
}

void HitFeedback::showPoints(const std::string& text, Vec3 at) {
  if (Label* l = take()) {
    // Set before start, which calls place at once and projects this point.
    l->at = at;
    start(*l, text, false);
  }
}

void HitFeedback::showCombo(const std::string& text) {
  Label* l = take();
  if (!l) return;
  // One step below the lowest visible combo: with drops 0 and 1 showing, the new label gets 2. The
  // label just taken is skipped because, when recycled, it may still be active and marked as a
  // combo from its last use.
  for (const Label& o : labels_)
    if (&o != l && o.combo && o.text->gameObject()->activeSelf()) l->drop = std::max(l->drop, o.drop + 1);
  start(*l, text, true);
}

void HitFeedback::LateUpdate() {
  for (Label& l : labels_) {
    if (!l.text->gameObject()->activeSelf()) continue;
    l.age += Time::deltaTime;
    if (l.age >= LabelTime) {
      l.text->gameObject()->SetActive(false);
      continue;
    }
    place(l);
  }
}

void HitFeedback::place(Label& l) {
  auto* rt = l.text->gameObject()->GetComponent<RectTransform>();
  Camera* cam = Camera::main();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!rt || !cam || !canvas) return;
  // k is the share of the label's life that has passed, and the lower bound on LabelTime avoids a
  // division by zero. The pop grows from 0.6 to full size over the first 12 percent: at k = 0.06
  // it is 0.8.
  const float k = l.age / std::max(LabelTime, 0.01f);
  // A quick pop, then a slow rise; the last third fades out.
  const float pop = k < 0.12f ? 0.6f + 0.4f * k / 0.12f : 1.0f;
  const float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  // Anchoring to the lower left corner lets screen pixels, divided by the canvas scale, serve as
  // the position: the middle of a 1080 pixel width at scale 2 is 270 units.
  rt->anchorMin = rt->anchorMax = Vec2(0, 0);
  const float step = rt->sizeDelta.y * 0.8f;
  if (l.combo) {
    // under the crosshair, rising half as far
    rt->anchoredPosition = Vec2(Screen::width * 0.5f / scale, Screen::height * 0.5f / scale - 110 - l.drop * step + LabelRise * 0.5f * k);
  } else {
    const Vec3 s = cam->WorldToScreenPoint(l.at);
    // A point behind the camera has no usable screen position. The label is hidden for good, since
    // LateUpdate passes over inactive labels, and it is free for the next take.
    if (s.z <= 0) {
      l.text->gameObject()->SetActive(false);
      return;
    }
    rt->anchoredPosition = Vec2(s.x / scale, s.y / scale + 40 + LabelRise * k);
  }
  l.text->transform().setLocalScale(Vec3(pop, pop, 1));
  Color c = l.color;
  // Starts from the stored colour each frame, so the fade does not compound. At k = 0.83 the
  // factor is 0.17 / 0.34, half the alpha.
  c.a *= k > 0.66f ? (1 - k) / 0.34f : 1.0f;
  l.text->color = c;
}

std::vector<const Text*> HitFeedback::showing() const {
  std::vector<const Label*> on;
  for (const Label& l : labels_)
    if (l.text->gameObject()->activeSelf()) on.push_back(&l);
  // Slots are reused out of turn, so their place in labels_ says nothing about age; order grows
  // with every take and does.
  std::sort(on.begin(), on.end(), [](const Label* a, const Label* b) { return a->order < b->order; });
  std::vector<const Text*> out;
  for (const Label* l : on) out.push_back(l->text);
  return out;
}

GR_REGISTER(HitFeedback, [](TypeBuilder<HitFeedback>& t) {
  GR_FIELDS(t, Labels, Flash, Puff, LabelTime, LabelRise, PointsColor, ComboColor, PointsSize, ComboSize);
})
