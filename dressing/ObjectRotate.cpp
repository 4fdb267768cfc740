/*
 * Turns the object every frame by speed times frame time: 90 degrees per second over 0.02 s is 1.8
 * degrees.
 */
#include "dressing/ObjectRotate.h"

#include "engine/Reflect.h"
#include "engine/Time.h"

using namespace gr;

void ObjectRotate::Update() { transform().Rotate(speedVector * Time::deltaTime, space == Space::World); }

GR_REGISTER(ObjectRotate, [](TypeBuilder<ObjectRotate>& t) {
  GR_FIELDS(t, speedVector, space);
})
