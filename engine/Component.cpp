/*
 * Switches a component on and off with its hooks in step, and passes delayed calls and routines on
 * to the engine singleton with this component as their owner. Methods called by name are looked up
 * in the registered type, so a component without one has none to call.
 */
#include "engine/Component.h"

#include "engine/FrameProfiler.h"

#include "engine/Engine.h"
#include "engine/Hooks.h"
#include "engine/Log.h"
#include "engine/Reflect.h"

namespace gr {

Component::~Component() {
  if (FrameProfiler::componentsOn()) FrameProfiler::get().forget(this);
}

const std::string& Component::typeName() const {
  static const std::string unknown = "Component";
  return type_ ? type_->name : unknown;
}

void Component::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  // Until the object is live only the flag changes; no hook may run on a half-built tree.
  if (!gameObject_ || !gameObject_->live()) return;
  if (e) {
    // enabledCalled_ pairs each OnEnable with one OnDisable. It is set before the hook runs, so an
    // OnEnable that disables its own component still gets its OnDisable. A component not yet
    // started is queued again here, and runStarts ignores duplicates.
    if (gameObject_->activeInHierarchy() && !enabledCalled_) {
      if (!awoken_) {
        awoken_ = true;
        callHook(this, "Awake", [&] { Awake(); });
      }
      enabledCalled_ = true;
      if (!started_ && gameObject_->scene()) gameObject_->scene()->pendingStarts().push_back(this);
      callHook(this, "OnEnable", [&] { OnEnable(); });
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    callHook(this, "OnDisable", [&] { OnDisable(); });
  }
}

void Component::Invoke(const std::string& method, float delay) { Engine::get().invoke(this, method, delay, -1.0f); }
void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
  Engine::get().invoke(this, method, delay, rate);
}
void Component::CancelInvoke() { Engine::get().cancelInvoke(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Engine::get().cancelInvoke(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return Engine::get().isInvoking(this, &method); }
bool Component::IsInvoking() const { return Engine::get().isInvoking(this, nullptr); }

RoutineHandle Component::StartCoroutine(Routine r) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::error("Coroutine couldn't be started because the the game object '" +
               (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive!");
    return 0;
  }
  return Engine::get().startRoutine(this, std::move(r));
}
void Component::StopCoroutine(RoutineHandle h) { Engine::get().stopRoutine(h); }
void Component::StopAllCoroutines() { Engine::get().stopRoutines(this); }

bool Component::callMethod(const std::string& method) {
  const MethodInfo* m = type_ ? type_->method(method) : nullptr;
  if (!m) return false;
  callHook(this, method.c_str(), [&] { m->call(this); });
  return true;
}

}  // namespace gr
