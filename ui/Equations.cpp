/*
 * Computes eased values from elapsed time t, start b, change c and duration d. ChangeFloat and
 * ChangeVector use an Ease value as an index into the table from methods() and call the curve
 * found there. A curve turns t into a fraction of d and shapes that; the Out-In curves join two
 * others through outIn. No curve clamps t or checks d, so callers must keep t within 0 to d and d
 * above zero.
 */
#include "ui/Equations.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the Back curves overshoot: with this value EaseInBack dips about 10% of c below b,
// near t = 0.42 d.
constexpr float kBack = 1.70158f;
// Each half of EaseInOutBack covers only c / 2, so it takes a larger factor to dip 20% of that
// half, which is again about 10% of c.
constexpr float kBackInOut = 2.5949094f;  // 1.70158 * 1.525

// Out to the half-way value, then In from it.
template <EaseDelegate Out, EaseDelegate In>
float outIn(float t, float b, float c, float d) {
  // Doubling t lets each half run its curve over the full 0 to d. With b 0, c 10, d 1 and t 0.25
  // the quad pair gives EaseOutQuad(0.5, 0, 5, 1) = 3.75.
  if (t < d / 2) return Out(t * 2, b, c / 2, d);
  // At t = d / 2 the In curve starts from time 0 at b + c / 2, where the Out curve ends, so the
  // value does not jump.
  return In(t * 2 - d, b + c / 2, c / 2, d);
}
}  // namespace

float Equations::EaseNone(float t, float b, float c, float d) { return c * t / d + b; }

float Equations::EaseInQuad(float t, float b, float c, float d) {
  t /= d;
  return c * t * t + b;
}
float Equations::EaseOutQuad(float t, float b, float c, float d) {
  t /= d;
  return -c * t * (t - 2) + b;
}
float Equations::EaseInOutQuad(float t, float b, float c, float d) {
  // t now runs from 0 to 2, and the two halves meet at 1 with the value b + c / 2.
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + b;
}
float Equations::EaseOutInQuad(float t, float b, float c, float d) { return outIn<EaseOutQuad, EaseInQuad>(t, b, c, d); }

float Equations::EaseInCubic(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t + b;
}
float Equations::EaseOutCubic(float t, float b, float c, float d) {
  // Running t from -1 to 0 turns the In curve round: the cube climbs from -1 to 0, and the + 1
  // below lifts that to 0 to 1.
  t = t / d - 1;
  return c * (t * t * t + 1) + b;
}
float Equations::EaseInOutCubic(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}
float Equations::EaseOutInCubic(float t, float b, float c, float d) { return outIn<EaseOutCubic, EaseInCubic>(t, b, c, d); }

float Equations::EaseInQuart(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t + b;
}
float Equations::EaseOutQuart(float t, float b, float c, float d) {
  t = t / d - 1;
  // An even power drops the sign of t and falls from 1 to 0, hence the negated c and the - 1 where
  // the cubic has + 1.
  return -c * (t * t * t * t - 1) + b;
}
float Equations::EaseInOutQuart(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t + b;
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + b;
}
float Equations::EaseOutInQuart(float t, float b, float c, float d) { return outIn<EaseOutQuart, EaseInQuart>(t, b, c, d); }

float Equations::EaseInQuint(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t * t + b;
}
float Equations::EaseOutQuint(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * (t * t * t * t * t + 1) + b;
}
float Equations::EaseInOutQuint(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + b;
}
float Equations::EaseOutInQuint(float t, float b, float c, float d) { return outIn<EaseOutQuint, EaseInQuint>(t, b, c, d); }

float Equations::EaseInSine(float t, float b, float c, float d) { return -c * std::cos(t / d * (kPi / 2)) + c + b; }
float Equations::EaseOutSine(float t, float b, float c, float d) { return c * std::sin(t / d * (kPi / 2)) + b; }
float Equations::EaseInOutSine(float t, float b, float c, float d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }
float Equations::EaseOutInSine(float t, float b, float c, float d) { return outIn<EaseOutSine, EaseInSine>(t, b, c, d); }

float Equations::EaseInExpo(float t, float b, float c, float d) {
  // The power starts at 2^-10, about 0.001, not at 0. Subtracting 0.001 c brings the start down to
  // b, and t == 0 returns b exactly.
  return t == 0 ? b : c * std::pow(2.0f, 10 * (t / d - 1)) + b - c * 0.001f;
}
float Equations::EaseOutExpo(float t, float b, float c, float d) {
  // At t = d the power term alone reaches only about 0.999 c; the factor 1.001 makes up for it,
  // and the test returns the exact end value.
  return t == d ? b + c : c * 1.001f * (-std::pow(2.0f, -10 * t / d) + 1) + b;
}
float Equations::EaseInOutExpo(float t, float b, float c, float d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  t /= d / 2;
  if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b - c * 0.0005f;
  return c / 2 * 1.0005f * (-std::pow(2.0f, -10 * (t - 1)) + 2) + b;
}
float Equations::EaseOutInExpo(float t, float b, float c, float d) { return outIn<EaseOutExpo, EaseInExpo>(t, b, c, d); }

float Equations::EaseInCirc(float t, float b, float c, float d) {
  t /= d;
  // A t beyond d makes the root's argument negative and the result not-a-number, which
  // ChangeVector turns into 0 and ChangeFloat passes on.
  return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float Equations::EaseOutCirc(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * std::sqrt(1 - t * t) + b;
}
float Equations::EaseInOutCirc(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
  t -= 2;
  return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
float Equations::EaseOutInCirc(float t, float b, float c, float d) { return outIn<EaseOutCirc, EaseInCirc>(t, b, c, d); }

// Elastic: amplitude c, period 0.3 d (0.45 d for In-Out), shifted by a quarter period.
float Equations::EaseInElastic(float t, float b, float c, float d) {
  if (t == 0) return b;
  t /= d;
  if (t == 1) return b + c;
  // The quarter-period shift puts the sine at -1 when t reaches d, so the formula arrives at b +
  // c.
  const float p = d * 0.3f, s = p / 4;
  t -= 1;
  return -(c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
float Equations::EaseOutElastic(float t, float b, float c, float d) {
  if (t == 0) return b;
  t /= d;
  if (t == 1) return b + c;
  const float p = d * 0.3f, s = p / 4;
  return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
float Equations::EaseInOutElastic(float t, float b, float c, float d) {
  t /= d / 2;
  if (t == 2) return b + c;
  const float p = d * 0.45f, s = p / 4;
  t -= 1;
  // t runs from -1 to 1 here. At 0 the sine is -1 and both formulas give b + c / 2, so the halves
  // join.
  if (t < 0) return -0.5f * (c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
  return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5f + c + b;
}
float Equations::EaseOutInElastic(float t, float b, float c, float d) {
  return outIn<EaseOutElastic, EaseInElastic>(t, b, c, d);
}

float Equations::EaseInBack(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * ((kBack + 1) * t - kBack) + b;
}
float Equations::EaseOutBack(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b;
}
float Equations::EaseInOutBack(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * (t * t * ((kBackInOut + 1) * t - kBackInOut)) + b;
  t -= 2;
  return c / 2 * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2) + b;
}
float Equations::EaseOutInBack(float t, float b, float c, float d) { return outIn<EaseOutBack, EaseInBack>(t, b, c, d); }

float Equations::EaseOutBounce(float t, float b, float c, float d) {
  t /= d;
  // 7.5625 is 2.75 squared, so this first arc reaches exactly c at t = 1 / 2.75.
  if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
  if (t < 2 / 2.75f) {
    // Centres the second arc on its lowest point, 0.75 c. Its edges lie 0.5 / 2.75 away, where the
    // square adds 0.25 and the arc touches c again; the next two arcs add 0.0625 and 0.015625 in
    // the same way.
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + b;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + b;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + b;
}
float Equations::EaseInBounce(float t, float b, float c, float d) { return c - EaseOutBounce(d - t, 0, c, d) + b; }
float Equations::EaseInOutBounce(float t, float b, float c, float d) {
  // b goes in as 0 and is added afterwards, so that the halving scales the change and not the
  // start value.
  if (t < d / 2) return EaseInBounce(t * 2, 0, c, d) * 0.5f + b;
  return EaseOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}
float Equations::EaseOutInBounce(float t, float b, float c, float d) {
  return outIn<EaseOutBounce, EaseInBounce>(t, b, c, d);
}

const std::array<EaseDelegate, Equations::kCount>& Equations::methods() {
#define GR_EASE_ENTRY(n) n,
  // The enum expands the same list, so a curve's Ease value is its index here, with EaseNone first
  // for Linear. kCount must follow the list: too small does not compile, too large leaves null
  // pointers at the end.
  static const std::array<EaseDelegate, kCount> table = {EaseNone, GR_EASE_CURVES(GR_EASE_ENTRY)};
#undef GR_EASE_ENTRY

  return table;
}

float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) {
  const int i = static_cast<int>(ease);
  // The array's operator[] does not check its index, so this test must come before the lookup.
  if (i < 0 || i >= kCount) return EaseNone(t, b, c, d);
  return methods()[static_cast<size_t>(i)](t, b, c, d);
}

gr::Vec3 Equations::ChangeVector(float t, gr::Vec3 b, gr::Vec3 c, float d, Ease ease) {
  const int i = static_cast<int>(ease);
  const EaseDelegate f = (i < 0 || i >= kCount) ? EaseNone : methods()[static_cast<size_t>(i)];
  gr::Vec3 v;
  for (int k = 0; k < 3; ++k) {
    const float x = f(t, b[k], c[k], d);
    // With t and d both 0, EaseNone divides 0 by 0; that component then becomes 0, not b.
    v[k] = std::isnan(x) ? 0.0f : x;
  }
  return v;
}
