/*
 * Eases a position or scale from tweenBegin to tweenFinish on the game clock. Enabling works out
 * the endpoints in StartTween, beginTween stamps the start time, and Update derives each frame's
 * value from that stamp. Script calls, reversals and repeats all restart through beginTween, so
 * its minimum gap applies to each of them.
 */
#include "ui/AceTweener.h"

#include "core/AceEvents.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

using namespace gr;

void AceTweener::OnEnable() {
  AceEvents::AceTweenCall.add(this, &AceTweener::PlayTween);
  // tweenRepeat is the working counter; reloading it gives each enabling the full number of
  // repeats.
  tweenRepeat = tweenRepeatCount;
  thisTransfrom = TransformRef(gameObject());
  StartTween();
  ++enabledCount_;  // so the first StartTween sees 0
}

void AceTweener::OnDisable() { AceEvents::AceTweenCall.remove(this, &AceTweener::PlayTween); }

void AceTweener::StartTween() {
  Transform& t = transform();
  if (selectedType == TweenerType::Position && UseSlidersForPosition && !rect) {
    // The current place becomes the finish and the factors give the start: x = 3 with OutX = 2
    // slides from 6 to 3.
    const Vec3 p = t.position();
    tweenFinish = p;
    tweenBegin = Vec3(p.x * OutX, p.y * OutY, p.z);
    t.setPosition(tweenBegin);
  } else if (useScaleAmount && selectedType == TweenerType::Scale && enabledCount_ == 1 && !rect) {
    tweenBegin = t.localScale() * ScaleAmount;
    tweenFinish = t.localScale();
    if (PlayTweenOnStart) t.setLocalScale(tweenBegin);
  } else if (rect) {
    computeEndpoints();
    // Fetched again because computeEndpoints clears rect for a scale tween.
    if (RectTransform* r = rect.get()) r->anchoredPosition = Vec2(tweenBegin.x, tweenBegin.y);
  }
  if (PlayTweenOnStart) beginTween();
}

void AceTweener::computeEndpoints() {
  if (!rect && selectedType == TweenerType::Position) rect.reset(gameObject()->GetComponent<RectTransform>());
  // Read on the first enabling only, since the tween moves the element afterwards and a later read
  // could take a passing place for the finish.
  if (rect && enabledCount_ == 0 && PlayTweenOnStart) {
    const Vec2 a = rect->anchoredPosition;
    tweenFinish = Vec3(a.x, a.y, 0);
    // A UI element centred on an axis slides in from 100 times the factor on that axis.
    ZeroX = a.x == 0 ? 100.0f : a.x;
    ZeroY = a.y == 0 ? 100.0f : a.y;
    // For an anchored position of (0, 50) with OutX 2 and OutY 1, the element starts at (200, 50)
    // and finishes at (0, 50).
    tweenBegin = Vec3(ZeroX * OutX, ZeroY * OutY, transform().localPosition().z);
  }
  if (selectedType == TweenerType::Scale) {
    tweenBegin = transform().localScale() * ScaleAmount;
    tweenFinish = transform().localScale();
    rect.reset();
  }
}

// The gap is measured on the scene clock and progress on Time::time, hence two stamps. An ignored
// begin changes nothing.
void AceTweener::beginTween() {
  const float now = static_cast<float>(Time::timeSinceLevelLoad);
  if (now - lastTime < TweenRepeatDelay) return;
  PlayTweenOnStart = true;
  lastTime = now;
  startTime = static_cast<float>(Time::time);
  canSendMessageOnComplete = true;
}

// The swap and the cleared delay come before the gap test, so they hold even if that begin is
// ignored. The delay stays 0 for later begins too.
void AceTweener::RevereTween() {
  std::swap(tweenBegin, tweenFinish);
  delayTime = 0;
  beginTween();
}

void AceTweener::PlayTween(const Variant& sender, const EventArgs*) {
  if (sender.isString() && sender.toString() == ScriptName) beginTween();
}

void AceTweener::apply(Vec3 v) {
  switch (selectedType) {
    case TweenerType::Scale:
      transform().setLocalScale(v);
      break;
    case TweenerType::Position:
      if (RectTransform* r = rect.get())
        r->anchoredPosition = Vec2(v.x, v.y);
      else
        transform().setPosition(v);
      break;
    case TweenerType::UIPosition:  // places itself at enable only
      break;
  }
}

void AceTweener::Update() {
  if (!PlayTweenOnStart) return;
  // A zero duration skips the delay, the repeats, the completion calls and the self-disabling.
  if (timetoFinishTween == 0) return apply(tweenFinish);
  const float now = static_cast<float>(Time::time);
  const float end = startTime + delayTime + timetoFinishTween;
  if (now > end) {
    apply(tweenFinish);
    if (loopTween) {
      beginTween();
    } else if (tweenRepeat != 0) {
      beginTween();
      // Counts down once per finished run: tweenRepeatCount 2 goes to 1, then 0, making three
      // runs.
      --tweenRepeat;
    }
    if (canSendMessageOnComplete && tweenRepeat == 0) {
      // Cleared before the calls, so a callback that begins the tween again can set it anew.
      canSendMessageOnComplete = false;
      for (const MethodCall& cb : completeAction) cb.invoke("AceTweener '" + gameObject()->name + "'");
    }
    if (canDisableScript && tweenRepeatCount == 0) setEnabled(false);
  } else if (now > startTime + delayTime) {
    // Takes time since the delay ended, start value, change and duration. With start 10, delay 1
    // and duration 2, a clock of 12 is halfway.
    apply(Equations::ChangeVector(now - startTime - delayTime, tweenBegin, tweenFinish - tweenBegin, timetoFinishTween,
                                  ease));
  }
}

std::string AceTweener::phase() const {
  if (!PlayTweenOnStart) return "start";
  const double now = Time::time;
  if (now > startTime + delayTime + timetoFinishTween || timetoFinishTween == 0) return "end";
  if (now > startTime + delayTime) return "running";
  return "start";
}

GR_REGISTER(AceTweener, [](TypeBuilder<AceTweener>& t) {
  GR_FIELDS(t, selectedType, ScriptName, PlayTweenOnStart, tweenBegin, tweenFinish, startTime, timetoFinishTween, delayTime, ease,
            UseSlidersForPosition, OutX, OutY, useScaleAmount, ScaleAmount, loopTween, tweenRepeatCount, canDisableScript,
            canSendMessageOnComplete, completeAction, rect, TweenRepeatDelay, isReversed);
  t.method("beginTween", &AceTweener::beginTween);
  t.method("RevereTween", &AceTweener::RevereTween);
  t.method("StartTween", &AceTweener::StartTween);
})
