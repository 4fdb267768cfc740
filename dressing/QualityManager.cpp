/*
 * Applies the effects decision to one camera object when it starts: the listed components, HDR and
 * the view distance follow the flag. The flag is read once, so it must be settled before this
 * Start runs.
 */
#include "dressing/QualityManager.h"

#include "core/AceEvents.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Reflect.h"
#include "engine/scene/Camera.h"

using namespace gr;

void QualityManager::Start() {
  cam.reset(gameObject()->GetComponent<Camera>());
  Platform::targetFrameRate = 40;
  const bool on = AceEvents::isEffectsEnabled;
  // Runs before the camera check, so the effects are switched even when the camera is missing.
  for (const Ref<Component>& e : Effects)
    if (e) e->setEnabled(on);
  if (!cam) return Log::error("QualityManager on '" + gameObject()->name + "': no Camera on the object");
  cam->allowHDR = on;
  cam->farClipPlane = on ? 4000.0f : 1000.0f;
}

GR_REGISTER(QualityManager, [](TypeBuilder<QualityManager>& t) { GR_FIELDS(t, Effects); })
