/*
 * Writes the angle to the sky material and the scene's look each frame, then advances it for the
 * next frame.
 */
#include "dressing/SkyRotate.h"

#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/scene/Renderers.h"

using namespace gr;

void SkyRotate::set(float degrees) {
  skyMaterial->skyMaterial().SetFloat("_Rotation", degrees);
  skyMaterial->skyRotation = degrees;  // what the renderer reads
}

void SkyRotate::Update() {
  if (!skyMaterial) return;
  set(counter);
  counter += Speed * Time::deltaTime;
  if (counter > 360) counter = 0;
}

// counter is kept, so enabling again resumes from the angle reached.
void SkyRotate::OnDisable() {
  if (skyMaterial) set(0);
}

GR_REGISTER(SkyRotate, [](TypeBuilder<SkyRotate>& t) {
  GR_FIELDS(t, skyMaterial, Speed, counter);
})
