/*
 * Eases catchUp towards rotateSpeed each frame and adds it to the angle, while a repeating call
 * flips the sign of rotateSpeed.
 */
#include "dressing/pingPongRotate.h"

#include <algorithm>

#include "engine/Time.h"

using namespace gr;

void pingPongRotate::Start() { InvokeRepeating("Reverse", InvokeTime.x, InvokeTime.y); }

void pingPongRotate::Reverse() {
  rotateSpeed = -rotateSpeed;
  rotar = Vec3(0, 0, 0);
}

void pingPongRotate::Update() {
  const float dt = Time::deltaTime;
  // Capping the factor at 1 keeps a long frame from overshooting the target speed.
  catchUp += (rotateSpeed - catchUp) * std::min(1.0f, dt * catchUpSpeed);
  rotar.z += catchUp * dt;
  thisTrans().setLocalEulerAngles(rotar);
}

GR_REGISTER(pingPongRotate, [](TypeBuilder<pingPongRotate>& t) {
  t.base<Ace>();
  GR_FIELDS(t, InvokeTime, rotateSpeed, catchUp, catchUpSpeed, rotar);
  // InvokeRepeating looks Reverse up by this name.
  t.method("Reverse", &pingPongRotate::Reverse);
})
