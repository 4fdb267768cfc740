// A call set up in scene data: a component and one of its registered methods, run by name.
// Written {"object": "Canvas/Loading", "component": "Loading", "method": "loadLevel"}; the
// component may be left out (the first component on the object with that method is called).
// Exactly one method runs; the engine's SceneMessage (engine/SceneMessage.h) instead sends a
// message to every component of an object.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"

struct MethodCall {
  gr::Ref<gr::GameObject> object;
  std::string component;  // kind; empty: the first component with the method
  std::string method;
  // Runs it; a target that is gone or has no such method is an error line, nothing else.
  void invoke(const std::string& caller) const;
};

namespace gr {
template <>
struct FieldCodec<MethodCall> {
  static bool read(MethodCall& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(MethodCall& d, const MethodCall& s, const CloneMap& m) {
    d = s;
    d.object.reset(m.remap(s.object.get()));
  }
  static std::string show(const MethodCall& v) { return (v.object ? v.object->name : "none") + "." + v.method; }
};
}  // namespace gr
