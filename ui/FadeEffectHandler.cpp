/*
 * Each enable clears the object's running value animations, sets the image to the mode's starting
 * opacity and starts a new animation that writes the opacity through OnUpdateProcess.
 */
#include "ui/FadeEffectHandler.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/ValueTween.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void FadeEffectHandler::OnEnable() {
  // An animation left from an earlier enable would keep writing the same opacity against the new
  // one. This removes every ValueTween on the object, whoever started it.
  for (ValueTween* t : gameObject()->GetComponents<ValueTween>()) Destroy(t);
  SetToDefaultValue();
  RequestToFadeFrom(fadeTime, fadeDelay, fadeAmount);
}

void FadeEffectHandler::SetToDefaultValue() { OnUpdateProcess(_fademode == FADETYPE::fadeOut ? 1.0f : 0.0f); }

void FadeEffectHandler::RequestToFadeFrom(float time, float delay, float amount) {
  // The same start as SetToDefaultValue, so nothing jumps when the delay ends: FadeIn with amount
  // 0.8 runs from 0 to 0.8.
  const float from = _fademode == FADETYPE::fadeOut ? 1.0f : 0.0f;
  ValueTween::Start(gameObject(), from, amount, time, delay, [this](float v) { OnUpdateProcess(v); });
}

void FadeEffectHandler::OnUpdateProcess(float v) {
  Image* img = gameObject()->GetComponent<Image>();
  if (!img) return Log::error("FadeEffectHandler on '" + gameObject()->name + "': no Image on the object");
  img->color.a = v;
}

GR_REGISTER(FadeEffectHandler, [](TypeBuilder<FadeEffectHandler>& t) {
  GR_FIELDS(t, _fademode, fadeAmount, fadeTime, fadeDelay);
  t.method("SetToDefaultValue", &FadeEffectHandler::SetToDefaultValue);
})
