// Swings its object about z, reversing at a fixed interval. Each reversal snaps the angle
// back to 0 and the smoothed speed carries the object on a little before it turns, which gives
// the swing its ease-in.
#pragma once
#include "core/Ace.h"
#include "engine/Math.h"

class pingPongRotate : public Ace {
 public:
  gr::Vec2 InvokeTime{0, 0};  // first delay, then repeat interval (seconds)
  float rotateSpeed = 10;
  float catchUp = 0;
  float catchUpSpeed = 1;
  gr::Vec3 rotar{0, 0, 0};

  void OnEnable() override {}
  void OnDisable() override {}
  void Start() override;
  void Update() override;
  void Reverse();
};
