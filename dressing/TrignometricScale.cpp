/*
 * Recomputes each axis from the starting scale, so nothing accumulates over frames.
 */
#include "dressing/TrignometricScale.h"

#include <cmath>

#include "engine/Time.h"

using namespace gr;

void TrignometricScale::Start() { startingScale = thisTrans().localScale(); }

void TrignometricScale::Update() {
  const float t = static_cast<float>(Time::timeSinceLevelLoad);
  // A start of 1 with Speed 0.2 moves between 0.8 and 1.2.
  for (int i = 0; i < 3; ++i) ThisScale[i] = startingScale[i] + Speed[i] * std::sin(t * Frequency[i]);
  thisTrans().setLocalScale(ThisScale);
}

GR_REGISTER(TrignometricScale, [](TypeBuilder<TrignometricScale>& t) {
  t.base<Ace>();
  GR_FIELDS(t, ThisScale, Speed, Frequency, startingScale);
})
