/*
 * Runs one registered method by name on a scene object, and reads such calls from scene data.
 * Reading stores the names at once but leaves the object to a deferred lookup by path; the
 * component and method are looked up afresh at each invoke.
 */
#include "ui/MethodCall.h"

#include <nlohmann/json.hpp>

#include "engine/BindContext.h"
#include "engine/Log.h"

void MethodCall::invoke(const std::string& caller) const {
  gr::GameObject* g = object.get();
  if (!g) return gr::Log::error(caller + ": a completion call names no object; it is skipped");
  for (gr::Component* c : g->GetComponents<gr::Component>()) {
    // isA also accepts kinds derived from the named one.
    if (!component.empty() && !(c->type() && c->type()->isA(component))) continue;
    // A component without the method does not end the search; the first call that succeeds does,
    // so later matches never run.
    if (c->callMethod(method)) return;
  }
  gr::Log::error(caller + ": '" + g->name + "' has no " + (component.empty() ? "" : component + " with a ") + "method '" +
                 method + "'; the call is skipped");
}

namespace gr {
bool FieldCodec<MethodCall>::read(MethodCall& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  if (!j.is_object() || !j.contains("object") || !j["object"].is_string() || !j.contains("method") ||
      !j["method"].is_string()) {
    err = "expected {\"object\": path, \"method\": name} with an optional \"component\"";
    return false;
  }
  v.method = j["method"].get<std::string>();
  v.component = j.contains("component") && j["component"].is_string() ? j["component"].get<std::string>() : "";
  // The deferred callback writes through this address, so v must stay where it is until the lookup
  // has run.
  MethodCall* self = &v;
  ctx.deferObject(j["object"].get<std::string>(), [self](GameObject* g) { self->object.reset(g); });
  return true;
}
}  // namespace gr
