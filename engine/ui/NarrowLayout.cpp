/*
 * Remembers the element's position at Awake, then picks between the two positions afresh on each
 * apply(), from the canvas width alone. Without a RectTransform or a canvas it moves nothing.
 */
#include "engine/ui/NarrowLayout.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace gr {

void NarrowLayout::Awake() {
  rect_ = gameObject()->GetComponent<RectTransform>();
  if (RectTransform* r = rect_.get()) wide_ = r->anchoredPosition;
}

void NarrowLayout::apply() {
  RectTransform* r = rect_.get();
  Canvas* canvas = r ? r->canvas() : nullptr;
  if (!canvas) return;
  r->anchoredPosition = canvas->rect().width < maxWidth ? anchoredPosition : wide_;
}

GR_REGISTER(NarrowLayout, [](TypeBuilder<NarrowLayout>& t) {
  GR_FIELDS(t, maxWidth, anchoredPosition);
})

}  // namespace gr
