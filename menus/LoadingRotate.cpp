/*
 * Turns the object a little each frame, scaled by frame time.
 */
#include "menus/LoadingRotate.h"

#include "engine/Time.h"

void LoadingRotate::Update() { transform().Rotate(gr::Vec3(0, 0, -100 * gr::Time::deltaTime)); }

GR_REGISTER(LoadingRotate, [](gr::TypeBuilder<LoadingRotate>&) {})
