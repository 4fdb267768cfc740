/*
 * Shows the text of a notice event in a label and hides it after a delay. Each notice cancels the
 * pending hide before scheduling its own; the plate, or the label's object without one, is what
 * gets switched.
 */
#include "ui/NoticeBoard.h"

#include "core/AceEvents.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void NoticeBoard::Awake() { hideNotice(); }
void NoticeBoard::OnEnable() { AceEvents::ShowNotice.add(this, &NoticeBoard::ShowNotice); }
void NoticeBoard::OnDisable() { AceEvents::ShowNotice.remove(this, &NoticeBoard::ShowNotice); }

void NoticeBoard::ShowNotice(const Variant& sender, const EventArgs*) {
  if (!label) return Log::error("NoticeBoard on '" + gameObject()->name + "': label is not set; the notice is not shown");
  label->text = sender.toString();
  if (GameObject* g = shown()) g->SetActive(true);
  // Otherwise the older timer would cut the newer notice short: with 2 seconds, notices at 0 and
  // 1.5 s must hide at 3.5 s, not at 2 s.
  CancelInvoke("hideNotice");
  Invoke("hideNotice", showSeconds);
}

void NoticeBoard::hideNotice() {
  if (GameObject* g = shown()) g->SetActive(false);
}

GameObject* NoticeBoard::shown() const {
  if (plate) return plate.get();
  return label ? label->gameObject() : nullptr;
}

GR_REGISTER(NoticeBoard, [](TypeBuilder<NoticeBoard>& t) {
  t.field("label", &NoticeBoard::label);
  t.field("plate", &NoticeBoard::plate);
  t.field("showSeconds", &NoticeBoard::showSeconds);
  t.method("hideNotice", &NoticeBoard::hideNotice);
})
