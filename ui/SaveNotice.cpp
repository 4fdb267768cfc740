/*
 * Polls the store's save notice each frame and touches the text and box only when it changes.
 */
#include "ui/SaveNotice.h"

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reflect.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void SaveNotice::Start() { refresh(); }

void SaveNotice::Update() { refresh(); }

void SaveNotice::refresh() {
  std::string notice = PlayerPrefs::saveNotice();
  // The first pass always goes through: an empty notice equals the initial shown_, yet a box left
  // active in the scene must still be hidden.
  if (!first_ && notice == shown_) return;
  first_ = false;
  shown_ = std::move(notice);
  if (message) message->text = shown_;
  if (box && box->activeSelf() != !shown_.empty()) box->SetActive(!shown_.empty());
}

GR_REGISTER(SaveNotice, [](TypeBuilder<SaveNotice>& t) { GR_FIELDS(t, box, message); })
