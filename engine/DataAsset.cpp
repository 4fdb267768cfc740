/*
 * Turns an asset name into a parsed JSON object, logging load failures and wrong top-level types
 * separately; path is filled first, so loadDataAsset can name the file in its field errors.
 */
#include "engine/DataAsset.h"

#include "engine/Engine.h"
#include "engine/SceneLoader.h"

namespace gr {

std::string dataAssetPath(const std::string& name) { return Engine::get().assetPath("data/" + name + ".json"); }

const nlohmann::json* dataAssetFile(const std::string& name, std::string& path) {
  path = dataAssetPath(name);
  std::string error;
  const nlohmann::json* data = SceneLoader::loadFile(path, error);
  if (!data) {
    Log::error("Data asset '" + name + "': " + error);
    return nullptr;
  }
  if (!data->is_object()) {
    Log::error("Data asset '" + name + "': file '" + path + "' must hold an object of field values");
    return nullptr;
  }
  return data;
}

}  // namespace gr
