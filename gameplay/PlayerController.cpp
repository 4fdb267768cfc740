/*
 * Adds up pointer movement frame by frame, yaw on the object itself and pitch on the main camera.
 */
#include "gameplay/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Reflect.h"
#include "engine/scene/Camera.h"

using namespace gr;

void PlayerController::Update() {
  transform().Rotate(Vec3(0, Input::GetAxis("Mouse X"), 0));
  const float range = std::fabs(UpDownRange);
  // At 59 with a range of 60, a "Mouse Y" of -3 gives 62, held at 60.
  VerticalRotation = std::max(-range, std::min(range, VerticalRotation - Input::GetAxis("Mouse Y")));
  if (Camera* cam = Camera::main()) cam->transform().setLocalEulerAngles(Vec3(VerticalRotation, 0, 0));
}

GR_REGISTER(PlayerController, [](TypeBuilder<PlayerController>& t) {
  GR_FIELDS(t, UpDownRange, VerticalRotation);
})
