// A list of calls that a scene author wires to an object instead of writing code: each entry
// names an object of the file and a registered method that is sent to it as a message.
//   "SceneAction": [{"target": "Environment/Crate1", "method": "Fall"}]
// An entry whose method no component of the target has is reported in the developer log.
// Every component of the target with that method runs it; the game's MethodCall
// (ui/MethodCall.h) instead calls one method of one component.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ReflectCodecs.h"

namespace gr {

struct SceneMessage {
  Ref<GameObject> target;
  std::string method;
};
using SceneMessageList = std::vector<SceneMessage>;

// Runs every entry in order; false (with `error` set) when the list is empty or an entry has no
// target or no method.
bool sendSceneMessages(const SceneMessageList& list, std::string& error);

template <>
struct FieldCodec<SceneMessage> {
  static bool read(SceneMessage& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(SceneMessage& d, const SceneMessage& s, const CloneMap& m) {
    d.target.reset(m.remap(s.target.get()));
    d.method = s.method;
  }
  static std::string show(const SceneMessage& v) { return (v.target ? v.target->name : "none") + "." + v.method; }
};

}  // namespace gr
