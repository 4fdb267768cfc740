/*
 * Recomputes the position from scene time and the recorded start each frame, so no error builds up
 * and the frame rate does not change the path.
 */
#include "dressing/TrignometricMovement.h"

#include <cmath>

#include "engine/Time.h"

using namespace gr;

void TrignometricMovement::Start() { StartPosition = thisTrans().position(); }

Vec3 TrignometricMovement::positionAt(float t) const {
  const Vec3& S = StartPosition;
  const Vec3& D = Distance;
  const Vec3& F = Frequency;
  switch (movementMode) {
    // With S.x 2 and D.x 3, x swings between -1 and 5.
    case MovementMode::Horizontal: return {S.x + D.x * std::sin(t * F.x), S.y, S.z + D.z * std::sin(t * F.z)};
    case MovementMode::Vertical: return {S.x, S.y + D.y * std::sin(t * F.y), S.z};
    case MovementMode::Diagonal: return {S.x + D.x * std::sin(t * F.x), S.y + D.y * std::sin(t * F.y), S.z};
  }
  // Reached only when movementMode holds none of the three values.
  return S;
}

void TrignometricMovement::Update() {
  Position = positionAt(static_cast<float>(Time::timeSinceLevelLoad));
  thisTrans().setPosition(Position);
}

GR_REGISTER(TrignometricMovement, [](TypeBuilder<TrignometricMovement>& t) {
  t.base<Ace>();
  GR_FIELDS(t, movementMode, StartPosition, Frequency, Distance, Position);
})
