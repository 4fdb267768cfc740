/*
 * Works out where UI elements stand on the screen and which object a pointer reaches. Layout is
 * computed at each query by walking up the parents, with nothing cached, so a changed field counts
 * at once. Input arrives through the hooks set near the end: a press is tested against the draw
 * order from front to back, climbs to an object that wants it, and stays tied to that object in
 * presses_ until the release. presses_ and selected_ are static, so one set serves the whole
 * program.
 */
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Hooks.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TapGuard.h"

namespace gr {

// --- Canvas ---------------------------------------------------------------------------------
float Canvas::scaleFactor() const {
  const float sw = static_cast<float>(Screen::width) / std::max(1.0f, referenceResolution.x);
  const float sh = static_cast<float>(Screen::height) / std::max(1.0f, referenceResolution.y);
  if (expand) return std::min(sw, sh);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms lets opposite ratios cancel: sw 2 and sh 0.5 at m 0.5 give 1, where a
  // plain average would give 1.25.
  return std::pow(2.0f, std::log2(sw) * (1 - m) + std::log2(sh) * m);
}

Rect Canvas::rect() const {
  // With `expand`, a 1280x720 reference on a 2560x720 screen has scale 1 and a rectangle of
  // 2560x720.
  const float s = scaleFactor();
  return {0, 0, static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

// --- RectTransform --------------------------------------------------------------------------
Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

// Looks at the direct parent only: below an object without a RectTransform, an element is laid out
// against the canvas.
static RectTransform* uiParent(const RectTransform* r) {
  Transform* p = r->transform().parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::size() const {
  Rect parent;
  if (RectTransform* p = uiParent(this)) {
    const Vec2 ps = p->size();
    parent = {0, 0, ps.x, ps.y};
  } else if (Canvas* c = canvas()) {
    parent = c->rect();
  }
  // mirrorX needs no handling here, since reflecting both anchors keeps the distance between them.
  return (anchorMax - anchorMin) * Vec2(parent.width, parent.height) + sizeDelta;
}

Rect RectTransform::canvasRect() const {
  Rect parent;
  RectTransform* p = uiParent(this);
  if (p)
    parent = p->canvasRect();
  else if (Canvas* c = canvas())
    parent = c->rect();
  const Vec2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
  // A scaled parent scales its children's offsets too.
  const Vec3 ps = p ? p->transform().lossyScale() : Vec3(1);
  const Vec3 own = transform().localScale();
  const Vec2 scale(ps.x * own.x, ps.y * own.y);
  Vec2 aMin = anchorMin, aMax = anchorMax, piv = pivot, pos = anchoredPosition;
  if (mirrorX) {
    // Reflection swaps the two anchors: 0.1 and 0.3 become 0.7 and 0.9, so the minimum stays on
    // the left.
    aMin.x = 1 - anchorMax.x;
    aMax.x = 1 - anchorMin.x;
    piv.x = 1 - pivot.x;
    pos.x = -pos.x;
  }
  // psize already contains the parent's scale. It is divided out here because `scale` brings it
  // back below; otherwise it would count twice. A parent 100 wide at scale 2 has psize 200, and a
  // fully stretched child gets 100, then 200 again. A zero scale divides by 1 instead.
  const Vec2 unscaledSize = (aMax - aMin) * (p ? psize / Vec2(ps.x ? ps.x : 1, ps.y ? ps.y : 1) : psize) + sizeDelta;
  // The offset takes the parent's scale but not the element's own, so its own scale grows it
  // around a fixed pivot.
  const Vec2 pivotPos = pmin + (aMin + (aMax - aMin) * piv) * psize + pos * Vec2(ps.x, ps.y);
  const Vec2 sz = unscaledSize * scale;
  const Vec2 mn = pivotPos - sz * piv;
  return {mn.x, mn.y, sz.x, sz.y};
}

Rect RectTransform::screenRect() const {
  const Canvas* c = canvas();
  const float s = c ? c->scaleFactor() : 1.0f;
  const Rect r = canvasRect();
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// --- Graphic --------------------------------------------------------------------------------
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Read before the fields below change, so a fade started in the middle of another goes on from
  // the alpha shown now.
  fadeFrom_ = displayedAlpha();
  fadeTo_ = alpha;
  fadeReal_ = ignoreTimeScale;
  fadeStart_ = ignoreTimeScale ? Time::realtimeSinceStartup : Time::time;
  fadeDuration_ = std::max(0.0f, duration);
}

float Graphic::displayedAlpha() const {
  // Without a duration the target holds at once, and the division below is avoided.
  if (fadeDuration_ <= 0) return fadeTo_;
  const double now = fadeReal_ ? Time::realtimeSinceStartup : Time::time;
  const float t = std::clamp(static_cast<float>((now - fadeStart_) / fadeDuration_), 0.0f, 1.0f);
  return fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

// --- EventSystem ----------------------------------------------------------------------------
std::vector<Graphic*> EventSystem::graphicsInDrawOrder() {
  std::vector<Graphic*> out;
  Scene* s = Engine::get().scene();
  if (!s) return out;
  std::vector<Canvas*> canvases;
  // Only canvases on parentless objects start a walk. The stable sort keeps those with equal
  // sortingOrder in the order the scene returned them.
  for (Canvas* c : s->FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && !c->gameObject()->transform().parent()) canvases.push_back(c);
  // Nested canvases draw with their root canvas.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // Parents come before their children, so children draw on top. An inactive object cuts off its
  // whole branch, a disabled Graphic only itself.
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->activeInHierarchy()) return;
    for (Graphic* gr : g->GetComponents<Graphic>())
      if (gr->enabled()) out.push_back(gr);
    for (Transform* k : g->transform().children()) walk(k->gameObject());
  };
  for (Canvas* c : canvases) walk(c->gameObject());
  return out;
}

Graphic* EventSystem::raycast(Vec2 px) {
  auto list = graphicsInDrawOrder();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    RectTransform* r = g->rectTransform();
    if (r && r->screenRect().contains(px)) return g;
  }
  return nullptr;
}

static bool wants(GameObject* g) {
  for (auto& c : g->components())
    if (c->wantsPointerEvents() && c->isActiveAndEnabled() && !c->destroyRequested()) return true;
  return false;
}

// Only the topmost hit is followed. If neither it nor a parent wants the press, graphics behind it
// get no chance.
GameObject* EventSystem::pressTarget(Vec2 px) {
  Graphic* hit = raycast(px);
  // A panel that has just appeared swallows the press whole.
  if (hit && TapGuard::guards(hit->gameObject())) return nullptr;
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (wants(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <class F>
static void deliver(GameObject* g, const char* hook, F f) {
  if (!g) return;
  // Targets are gathered first, so a hook that changes the component list does not disturb the
  // walk; each is checked again because an earlier hook may have disabled it.
  std::vector<Component*> targets;
  for (auto& c : g->components())
    if (c->wantsPointerEvents() && c->isActiveAndEnabled() && !c->destroyRequested()) targets.push_back(c.get());
  for (Component* c : targets)
    if (c->isActiveAndEnabled()) callHook(c, hook, [&] { f(c); });
}

bool EventSystem::keepsPointerAt(Vec2 px) {
  // Uses the same choice as a real press, so the answer is false while a TapGuard swallows presses
  // there.
  GameObject* g = pressTarget(px);
  if (!g) return false;
  for (auto& c : g->components())
    if (c->keepsPointer() && c->isActiveAndEnabled() && !c->destroyRequested()) return true;
  return false;
}

// The result points into presses_ and goes stale once an entry is added or erased.
EventSystem::Press* EventSystem::pressOf(int pointer) {
  for (Press& p : presses_)
    if (p.pointer == pointer) return &p;
  return nullptr;
}

void EventSystem::processFrame(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    PointerEventData d;
    d.position = e.position;
    d.pointerId = e.pointer;
    switch (e.kind) {
      case InputEvent::PointerDown: {
        if (pressOf(e.pointer)) break;  // already down
        GameObject* g = pressTarget(e.position);
        // Recorded even when nothing was hit: the pointer counts as held, and sliding onto a
        // button later does not press it. The selection then stays as it was.
        presses_.push_back({e.pointer, Ref<GameObject>(g), e.position, e.position, false});
        if (g) selected_.reset(g);
        d.pressPosition = e.position;
        d.pointerPress = g;
        deliver(g, "OnPointerDown", [&](Component* c) { c->OnPointerDown(d); });
        break;
      }
      case InputEvent::PointerMove: {
        Press* p = pressOf(e.pointer);
        if (!p) break;
        d.delta = e.position - p->lastPos;
        d.pressPosition = p->pressPos;
        // The press is updated before any hook runs and not touched afterwards, since a hook may
        // change presses_ and leave `p` dangling.
        p->lastPos = e.position;
        GameObject* g = p->target.get();
        if (!g) break;
        d.pointerPress = g;
        // The first move begins the drag, without a distance threshold.
        if (!p->dragging) {
          p->dragging = true;
          deliver(g, "OnBeginDrag", [&](Component* c) { c->OnBeginDrag(d); });
        }
        deliver(g, "OnDrag", [&](Component* c) { c->OnDrag(d); });
        break;
      }
      case InputEvent::PointerUp: {
        Press* p = pressOf(e.pointer);
        if (!p) break;
        // Copied and erased before the hooks, which then see this pointer as released.
        const Press press = *p;
        presses_.erase(presses_.begin() + (p - presses_.data()));
        GameObject* g = press.target.get();
        d.delta = e.position - press.lastPos;
        d.pressPosition = press.pressPos;
        d.pointerPress = g;
        if (g) {
          deliver(g, "OnPointerUp", [&](Component* c) { c->OnPointerUp(d); });
          if (press.dragging) deliver(g, "OnEndDrag", [&](Component* c) { c->OnEndDrag(d); });
          // Tested afresh after the release hooks: if one of them hid the object or covered it,
          // there is no click. A drag that ends over its object still clicks.
          if (pressTarget(e.position) == g) deliver(g, "OnPointerClick", [&](Component* c) { c->OnPointerClick(d); });
        }
        break;
      }
      case InputEvent::KeyDown:
        if (e.key == "return") submit();
        break;
      default:
        break;
    }
  }
}

void EventSystem::submit() {
  GameObject* g = selected_.get();
  if (!g || !g->activeInHierarchy()) return;
  deliver(g, "OnSubmit", [&](Component* c) { c->OnSubmit(); });
}

// Goes straight to the object, past the hit test and TapGuard, and leaves presses_ and the
// selection alone. The event's position stays (0, 0).
void EventSystem::click(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return;
  PointerEventData d;
  d.pointerPress = g;
  deliver(g, "OnPointerDown", [&](Component* c) { c->OnPointerDown(d); });
  deliver(g, "OnPointerUp", [&](Component* c) { c->OnPointerUp(d); });
  deliver(g, "OnPointerClick", [&](Component* c) { c->OnPointerClick(d); });
}

std::vector<int> EventSystem::pressedPointers() {
  std::vector<int> out;
  for (const Press& p : presses_) out.push_back(p.pointer);
  return out;
}

void EventSystem::holdPointers(const std::vector<int>& pointers) {
  presses_.clear();
  // While such an entry stands, another PointerDown with its id is ignored; the release removes
  // it.
  for (int id : pointers) presses_.push_back({id, Ref<GameObject>(), {0, 0}, {0, 0}, false});
}

void EventSystem::reset() {
  // Held pointers are forgotten without OnPointerUp or OnEndDrag.
  presses_.clear();
  selected_.reset();
}

namespace {
// The input hands each frame's pointers to the UI through these.
[[maybe_unused]] const bool kUiTakesInput =
    (Input::setUiHooks({&EventSystem::keepsPointerAt, &EventSystem::processFrame, &EventSystem::reset}), true);
}  // namespace

GR_REGISTER(RectTransform, [](TypeBuilder<RectTransform>& t) {
  GR_FIELDS(t, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, mirrorX);
})
GR_REGISTER(Canvas, [](TypeBuilder<Canvas>& t) {
  GR_FIELDS(t, referenceResolution, matchWidthOrHeight, expand, sortingOrder);
})
GR_REGISTER_ABSTRACT(Graphic, [](TypeBuilder<Graphic>& t) {
  // vertexModifier and the fade state are not listed, as they are set at run time.
  GR_FIELDS(t, color, raycastTarget);
})
GR_REGISTER(Image, [](TypeBuilder<Image>& t) {
  t.base<Graphic>();
  GR_FIELDS(t, sprite, spriteParams);
  t.field("imageType", &Image::type);  // "type" names the component kind
  GR_FIELDS(t, fillMethod, fillAmount, fillOrigin, fillClockwise, preserveAspect, renderTexture);
})
GR_REGISTER(Text, [](TypeBuilder<Text>& t) {
  t.base<Graphic>();
  GR_FIELDS(t, text, fontSize, bold, alignment, outline, shrinkToFit);
})

}  // namespace gr
