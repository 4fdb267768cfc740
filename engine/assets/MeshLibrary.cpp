/*
 * Turns a kind name and JSON parameters into a model by running the generator registered under
 * that name in one program-wide table. The kind "runtime" bypasses the table and fetches a
 * finished mesh by its id. build takes the same path and then flattens the parts into one mesh.
 */
#include "engine/assets/MeshLibrary.h"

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

}  // namespace

void MeshLibrary::define(const std::string& kind, Generator generate) {
  Kinds& t = table();
  for (size_t i = 0; i < t.names.size(); ++i)
    if (t.names[i] == kind) {
      t.generators[i] = generate;
      return;
    }
  t.names.push_back(kind);
  t.generators.push_back(generate);
}

Model MeshLibrary::buildModel(const std::string& kind, const nlohmann::json& params, std::string* error) {
  // Tested before the table, so a generator defined under this name would not be reached, and
  // kinds() does not list it unless one is defined.
  if (kind == "runtime") return runtimeModel(params, error);
  const Kinds& t = table();
  for (size_t i = 0; i < t.names.size(); ++i) {
    if (t.names[i] != kind) continue;
    ParamReader reader("mesh '" + kind + "'", params);
    Model model = t.generators[i](reader);
    // Checked after the generator has run, because its reads tell the reader which parameters the
    // kind takes; on an error the built model is dropped.
    if (!reader.finish(error)) return {};
    return model;
  }
  if (error) *error = "unknown mesh kind '" + kind + "'; known: " + joinNames(kinds());
  return {};
}

MeshData MeshLibrary::build(const std::string& kind, const nlohmann::json& params, std::string* error) {
  const Model model = buildModel(kind, params, error);
  return model.empty() ? MeshData{} : model.merged();
}

const std::vector<std::string>& MeshLibrary::kinds() { return table().names; }

}  // namespace gr
