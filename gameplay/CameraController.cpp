/*
 * Start keeps the rig's own transform, and LateUpdate rewrites its whole position from the
 * target's height and `offset`.
 */
#include "gameplay/CameraController.h"

#include "engine/Transform.h"

void CameraController::Start() { thisTrans = gr::TransformRef(&transform()); }

void CameraController::LateUpdate() {
  if (!Target || !thisTrans) return;
  thisTrans->setPosition({offset.x, Target->position().y + offset.y, offset.z});
}

GR_REGISTER(CameraController, [](gr::TypeBuilder<CameraController>& t) {
  GR_FIELDS(t, Target, offset);
})
