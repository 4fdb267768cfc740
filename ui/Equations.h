// The 41 easing curves, as (t, b, c, d) -> value: t elapsed time, b begin, c change, d duration.
// Robert Penner's equations with the Out-In variants (the Out curve to the half-way value, then
// the In curve from there). The curve of value 0 is EaseNone, the straight line.
#pragma once
#include <array>
#include <cstdint>

#include "engine/Math.h"
#include "engine/Reflect.h"

// Curves 1 to 40, in the order of their values (0 is Linear, served by EaseNone).
#define GR_EASE_CURVES(X) \
  X(EaseInQuad) X(EaseOutQuad) X(EaseInOutQuad) X(EaseOutInQuad) \
  X(EaseInCubic) X(EaseOutCubic) X(EaseInOutCubic) X(EaseOutInCubic) \
  X(EaseInQuart) X(EaseOutQuart) X(EaseInOutQuart) X(EaseOutInQuart) \
  X(EaseInQuint) X(EaseOutQuint) X(EaseInOutQuint) X(EaseOutInQuint) \
  X(EaseInSine) X(EaseOutSine) X(EaseInOutSine) X(EaseOutInSine) \
  X(EaseInExpo) X(EaseOutExpo) X(EaseInOutExpo) X(EaseOutInExpo) \
  X(EaseInCirc) X(EaseOutCirc) X(EaseInOutCirc) X(EaseOutInCirc) \
  X(EaseInElastic) X(EaseOutElastic) X(EaseInOutElastic) X(EaseOutInElastic) \
  X(EaseInBack) X(EaseOutBack) X(EaseInOutBack) X(EaseOutInBack) \
  X(EaseInBounce) X(EaseOutBounce) X(EaseInOutBounce) X(EaseOutInBounce)

#define GR_EASE_ENUM(n) n,
enum class Ease : int32_t { Linear = 0, GR_EASE_CURVES(GR_EASE_ENUM) };
#undef GR_EASE_ENUM

#define GR_EASE_NAME(n) #n,
GR_ENUM_NAMES(Ease, "Linear", GR_EASE_CURVES(GR_EASE_NAME))
#undef GR_EASE_NAME

using EaseDelegate = float (*)(float t, float b, float c, float d);

class Equations {
 public:
  static constexpr int kCount = 41;
  // The curves in the order of Ease, built once on first use.
  static const std::array<EaseDelegate, kCount>& methods();

  // The curve `ease` applied to one number; an out-of-range ease is the straight line.
  static float ChangeFloat(float t, float b, float c, float d, Ease ease);
  // The same curve on x, y and z; a component that comes out not-a-number becomes 0.
  static gr::Vec3 ChangeVector(float t, gr::Vec3 b, gr::Vec3 c, float d, Ease ease);

  static float EaseNone(float t, float b, float c, float d);
#define GR_EASE_DECLARE(n) static float n(float t, float b, float c, float d);
  GR_EASE_CURVES(GR_EASE_DECLARE)
#undef GR_EASE_DECLARE
};
