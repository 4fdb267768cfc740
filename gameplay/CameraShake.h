// Shakes a transform around its resting local position while the shared `shake` time is above
// zero, and otherwise pins it to that resting position. Only acts at normal game speed: while
// paused or slowed it leaves the transform alone.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/StaticResets.h"

class CameraShake : public gr::Component {
 public:
  gr::TransformRef camTransform;
  static inline float shake = 0;  // seconds of shaking left, shared by every shaker
  GR_STATIC_RESET([] { shake = 0; });
  float shakeAmount = 0.7f;
  float decreaseFactor = 1.0f;
  gr::Vec3 originalPos{0, 0, 0};

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};
