/*
 * Offsets a transform by a fresh random vector from the local position recorded in OnEnable, while
 * a timer shared by the instances runs down.
 */
#include "gameplay/CameraShake.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {
// A uniformly random point inside the unit sphere (rejection sampling on the game's source).
gr::Vec3 insideUnitSphere() {
  // About half the candidates (pi/6) pass, so the number of random draws varies.
  for (;;) {
    const gr::Vec3 p(gr::Random::Range(-1.0f, 1.0f), gr::Random::Range(-1.0f, 1.0f), gr::Random::Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
}  // namespace

void CameraShake::Awake() {
  if (!camTransform) camTransform = gr::TransformRef(&transform());
}

void CameraShake::OnEnable() {
  if (camTransform) originalPos = camTransform->localPosition();
}

void CameraShake::Update() {
  if (gr::Time::timeScale != 1.0f || !camTransform) return;
  if (shake > 0) {
    camTransform->setLocalPosition(originalPos + insideUnitSphere() * shakeAmount);
    // With decreaseFactor 2, a shake of 1 lasts half a second; a second active shaker drains it
    // too.
    shake -= gr::Time::deltaTime * decreaseFactor;
  } else {
    camTransform->setLocalPosition(originalPos);
  }
}

GR_REGISTER(CameraShake, [](gr::TypeBuilder<CameraShake>& t) {
  GR_FIELDS(t, camTransform, shakeAmount, decreaseFactor);
})
