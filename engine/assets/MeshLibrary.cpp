#include "engine/assets/MeshLibrary.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/assets/Params.h"
#include "engine/assets/RuntimeMeshes.h"

namespace gr {

namespace {

// names[i] belongs to generators[i], so both lists must grow together.
struct Kinds {
  std::vector<std::string> names;  // in the order defined
  std::vector<MeshLibrary::Generator> generators;
};

// Filled while the program's statics start, so it must exist before any of them.
Kinds& table() {
  static Kinds kinds;
  return kinds;
}

// A mesh made while the game runs (see RuntimeMeshes.h), as a one-part model.
Model runtimeModel(const nlohmann::json& params, std::string* error) {
  const std::string id = params.is_object() && params.contains("id") && params["id"].is_string() ? params["id"].get<std::string>() : "";
  const MeshData* m = RuntimeMeshes::find(id);
  if (!m) {
    if (error) *error = "mesh 'runtime': no mesh with id \"" + id + "\"";
    return {};
  }
  if (error) error->clear();
  Model model;
  // The mesh is copied, so changing the model leaves the registered mesh alone.
  model.parts.push_back({"mesh", "", {0, 0, 0}, *m, ""});
  return model;
}

// The same kind and parameters always give the same model, and a level asks for many of the same
// (its trees, crates and tables): each is made once and copied after. The set is bounded, so
// parameters that never repeat (hand-written or hostile scene data) cannot make it grow without
// end: when it is full it starts again.
struct Made {
  std::mutex mutex;
  std::map<std::string, Model> models;  // by kind, a NUL, and the parameters as JSON text
  static constexpr size_t kMax = 512;
};
Made& made() {
  static Made m;
  return m;
}

}  // namespace

void MeshLibrary::define(const std::string& kind, Generator generate) {
  {
    Made& m = made();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.models.clear();  // a kind defined again makes other models
  }
  Kinds& t = table();
  for (size_t i = 0; i < t.names.size(); ++i)
    if (t.names[i] == kind) {
      t.generators[i] = generate;
      return;
    }
  t.names.push_back(kind);
  t.generators.push_back(generate);
}

namespace {
// A model's parts without their meshes, and its points.
Model layoutOf(const Model& full) {
  Model out;
  out.parts.reserve(full.parts.size());
  for (const ModelPart& p : full.parts) out.parts.push_back({p.name, p.parent, p.offset, {}, p.texture});
  out.points = full.points;
  return out;
}
}  // namespace

static Model madeModel(const std::string& kind, const nlohmann::json& params, std::string* error, bool meshes) {
  if (kind == "runtime") return runtimeModel(params, error);
  const Kinds& t = table();
  for (size_t i = 0; i < t.names.size(); ++i) {
    if (t.names[i] != kind) continue;
    std::string key = kind;
    key += '\0';
    key += params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Text that is not UTF-8 would read as a replacement character: such a model is not kept.
    const bool keep = key.find("\xEF\xBF\xBD") == std::string::npos;
    Made& m = made();
    if (keep) {
      std::lock_guard<std::mutex> lock(m.mutex);
      if (auto it = m.models.find(key); it != m.models.end()) {
        if (error) error->clear();
        return meshes ? it->second : layoutOf(it->second);
      }
    }
    ParamReader reader("mesh '" + kind + "'", params);
    Model model = t.generators[i](reader);
    if (!reader.finish(error)) return {};
    if (!keep) return model;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.models.size() >= Made::kMax) m.models.clear();
    m.models.emplace(std::move(key), model);
    return meshes ? model : layoutOf(model);
  }
  if (error) *error = "unknown mesh kind '" + kind + "'; known: " + joinNames(MeshLibrary::kinds());
  return {};
}

Model MeshLibrary::buildModel(const std::string& kind, const nlohmann::json& params, std::string* error) {
  return madeModel(kind, params, error, true);
}

Model MeshLibrary::modelLayout(const std::string& kind, const nlohmann::json& params, std::string* error) {
  return madeModel(kind, params, error, false);
}

MeshData MeshLibrary::build(const std::string& kind, const nlohmann::json& params, std::string* error) {
  const Model model = buildModel(kind, params, error);
  return model.empty() ? MeshData{} : model.merged();
}

const std::vector<std::string>& MeshLibrary::kinds() { return table().names; }

}  // namespace gr
