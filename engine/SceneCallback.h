// A list of calls that a scene author wires to an object instead of writing code: each entry
// names an object of the file and a registered method that is sent to it as a message.
//   "SceneAction": [{"target": "Environment/Crate1", "method": "Fall"}]
// An entry whose method no component of the target has is reported in the developer log.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ReflectCodecs.h"

namespace gr {

struct SceneCallback {
  Ref<GameObject> target;
  std::string method;
};
using SceneCallbackList = std::vector<SceneCallback>;

// Runs every entry in order; false (with `error` set) when the list is empty or an entry has no
// target or no method.
bool invokeSceneCallbacks(const SceneCallbackList& list, std::string& error);

template <>
struct FieldCodec<SceneCallback> {
  static bool read(SceneCallback& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(SceneCallback& d, const SceneCallback& s, const CloneMap& m) {
    d.target.reset(m.remap(s.target.get()));
    d.method = s.method;
  }
  static std::string show(const SceneCallback& v) { return (v.target ? v.target->name : "none") + "." + v.method; }
};

}  // namespace gr
