/*
 * Fades every Image and Text found at or below its object, beginning Delay seconds after it is
 * enabled. Each fade type is built from calls to changeImageNText, and Fade0To1to0 adds a second
 * wait for its way back.
 */
#include "ui/AceUIFadeOutNIn.h"

#include "core/AceHelper.h"
#include "engine/Reflect.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void AceUIFadeOutNIn::OnEnable() {
  if (SetAlphaToZeroOnEnable) SetAlphaToZero();
  StartCoroutine(AceHelper::waitThenCallback(Delay, [this] { BeginAlpha(); }));
}

// Goes to 0.01 rather than exactly 0, over 0.01 seconds.
void AceUIFadeOutNIn::SetAlphaToZero() { changeImageNText(0.01f, 0.01f); }

void AceUIFadeOutNIn::changeImageNText(float alpha, float duration) {
  for (Image* i : gameObject()->GetComponentsInChildren<Image>()) i->CrossFadeAlpha(alpha, duration, true);
  for (Text* t : gameObject()->GetComponentsInChildren<Text>()) t->CrossFadeAlpha(alpha, duration, true);
}

void AceUIFadeOutNIn::BeginAlpha() {
  switch (fadeType) {
    case FadeType::FadeIn: changeImageNText(1, TimeDuration); break;
    case FadeType::FadeOut: changeImageNText(0, TimeDuration); break;
    case FadeType::Fade0To1to0:
      SetAlphaToZero();
      changeImageNText(1, TimeDuration);
      // The wait counts from the start of the fade-in, not from full opacity: TimeDuration 1 and
      // TimeStayAt1 3 leave about 2 seconds at full.
      StartCoroutine(AceHelper::waitThenCallback(TimeStayAt1, [this] { SetAlphaToZero(); }));
      break;
  }
}

GR_REGISTER(AceUIFadeOutNIn, [](TypeBuilder<AceUIFadeOutNIn>& t) {
  GR_FIELDS(t, fadeType, TimeDuration, TimeStayAt1, Delay, SetAlphaToZeroOnEnable);
  t.method("BeginAlpha", &AceUIFadeOutNIn::BeginAlpha);
  t.method("SetAlphaToZero", &AceUIFadeOutNIn::SetAlphaToZero);
})
