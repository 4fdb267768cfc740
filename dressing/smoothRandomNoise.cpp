/*
 * Samples one line of Perlin noise over scene time and turns it into a height, written to the
 * local position or, for UI, to the anchored position. Start must capture the start height and
 * scale first, since Update builds on both.
 */
#include "dressing/smoothRandomNoise.h"

#include "core/Extensions.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/assets/Noise.h"
#include "engine/ui/RectTransform.h"

using namespace gr;

void smoothRandomNoise::Start() {
  thisTrans = TransformRef(&transform());
  StartY = transform().localPosition().y;
  startScale = transform().localScale();
  if (useForUi) {
    rect.reset(gameObject()->GetComponent<RectTransform>());
    if (!rect) return Log::error("smoothRandomNoise on '" + gameObject()->name + "': useForUi but the object has no RectTransform");
    StartY = rect->anchoredPosition.y;
    startScale = transform().localScale();
  }
}

void smoothRandomNoise::Update() {
  const float t = static_cast<float>(Time::timeSinceLevelLoad);
  const float n = perlinNoise(0, t * PerlinMultipler);
  // A noise value of 0.75 becomes 0.5, then 0.125.
  perlinVal = Extensions::Remap(n, 0, 1, -1, 1) * 0.25f;
  const float y = posMultipler * (perlinVal + StartY);  // the multiplier scales the start height too
  if (useForUi) {
    if (!rect) return;
    rect->anchoredPosition.y = y;
    if (useScaleAlso) {
      // The height is already computed, so perlinVal can be reused: 0.125 becomes 0.5625 of the
      // start scale, before ScaleMultipler.
      perlinVal = Extensions::Remap(perlinVal, -1, 1, 0, 1);
      transform().setLocalScale(startScale * perlinVal * ScaleMultipler);
    }
    return;
  }
  Vec3 p = transform().localPosition();
  p.y = y;
  transform().setLocalPosition(p);
}

GR_REGISTER(smoothRandomNoise, [](TypeBuilder<smoothRandomNoise>& t) {
  GR_FIELDS(t, PerlinMultipler, posMultipler, ScaleMultipler, useForUi, useScaleAlso, StartY, startScale, perlinVal);
})
