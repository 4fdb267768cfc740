/*
 * Reads one target-and-method entry from JSON and sends a list of them as messages. The list is
 * checked in full before the first message, so a false result means that none was sent.
 */
#include "engine/SceneMessage.h"

#include <nlohmann/json.hpp>

#include "engine/BindContext.h"

namespace gr {

bool FieldCodec<SceneMessage>::read(SceneMessage& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string()) {
    err = "expected {\"target\": path, \"method\": name}";
    return false;
  }
  v.method = j["method"].get<std::string>();
  return FieldCodec<Ref<GameObject>>::read(v.target, j["target"], ctx, err);
}

bool sendSceneMessages(const SceneMessageList& list, std::string& error) {
  if (list.empty()) {
    error = "the callback list is empty";
    return false;
  }
  for (const SceneMessage& c : list) {
    if (!c.target || c.method.empty()) {
      error = "an entry has no target or no method";
      return false;
    }
  }
  // Copied first: a call may change the list's owner.
  const SceneMessageList calls = list;
  // Tested again for each entry, because an earlier call may have left a later target empty.
  for (const SceneMessage& c : calls)
    if (c.target) c.target->SendMessage(c.method, true);
  return true;
}

}  // namespace gr
