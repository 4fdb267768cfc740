/*
 * Formats error locations from the loader's current position and queues object references by path
 * until resolveDeferred looks them up in byPath.
 */
#include "engine/BindContext.h"

#include "engine/Log.h"

namespace gr {

std::string BindContext::where() const {
  std::string w = "file '" + file + "'";
  if (!objectPath.empty()) w += ", object '" + objectPath + "'";
  if (!component.empty()) w += ", component '" + component + "'";
  if (!field.empty()) w += ", field '" + field + "'";
  return w;
}

void BindContext::error(const std::string& message) {
  ++errors;
  Log::error(where() + ": " + message);
}

void BindContext::deferObject(const std::string& path, std::function<void(GameObject*)> set) {
  // The location text is taken now, because file, object and field will have moved on by the time
  // the path is looked up.
  deferred_.push_back({path, where(), std::move(set)});
}

void BindContext::resolveDeferred() {
  for (Deferred& d : deferred_) {
    auto it = byPath.find(d.path);
    if (it == byPath.end()) {
      ++errors;
      Log::error(d.where + ": no object at path '" + d.path + "'");
      continue;
    }
    d.set(it->second);
  }
  deferred_.clear();
}

}  // namespace gr
