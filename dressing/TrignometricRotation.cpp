/*
 * Derives the angle from scene time alone and writes it into one component of the current local
 * Euler angles.
 */
#include "dressing/TrignometricRotation.h"

#include <cmath>

#include "core/Extensions.h"
#include "engine/Time.h"

using namespace gr;

void TrignometricRotation::Update() {
  counter = std::sin(static_cast<float>(Time::timeSinceLevelLoad) * Speed);
  // With Angle 45, a sine of 0.5 gives 22.5 degrees.
  const float a = Extensions::Remap(counter, -1, 1, -Angle, Angle);
  Vec3 e = thisTrans().localEulerAngles();
  (selectedAxis == RotateAxis::X ? e.x : selectedAxis == RotateAxis::Y ? e.y : e.z) = a;
  thisTrans().setLocalEulerAngles(e);
}

GR_REGISTER(TrignometricRotation, [](TypeBuilder<TrignometricRotation>& t) {
  t.base<Ace>();
  GR_FIELDS(t, selectedAxis, Angle, Speed, counter);
})
