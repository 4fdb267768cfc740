/*
 * Bakes the drawable meshes under this object into one mesh per material name, once, in Start. A
 * first pass over the renderers opens the groups, a second collects the pieces and removes their
 * renderers, then the pieces are appended to their groups and each group gets a child that draws
 * the result. The merged meshes live in RuntimeMeshes under ids kept here, which OnDestroy
 * releases.
 */
#include "dressing/CombineChildren.h"

#include <map>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/assets/RuntimeMeshes.h"
#include "engine/scene/Renderers.h"

using namespace gr;

namespace {

struct Group {
  std::string name;
  std::shared_ptr<Material> material;  // the first one met with this name
  bool castShadows = true;
  MeshData mesh;
};

// The mesh a renderer draws, in its own frame; empty when it has none.
MeshData meshOf(const MeshRenderer& r) {
  std::string err;
  if (r.part.empty()) return MeshLibrary::build(r.mesh, r.meshParams, &err);
  const Model m = MeshLibrary::buildModel(r.mesh, r.meshParams, &err);
  const ModelPart* p = m.part(r.part);
  return p ? p->mesh : MeshData{};
}

}  // namespace

void CombineChildren::Start() {
  if (doneBatching) return;
  // Vertices are baked in the combiner's frame, because the merged children sit under it with an
  // identity local transform.
  const Mat4 M = transform().worldToLocal();
  std::vector<Group> groups;
  auto groupOf = [&groups](const std::string& name) -> Group* {
    for (Group& g : groups)
      if (g.name == name) return &g;
    return nullptr;
  };
  const auto renderers = gameObject()->GetComponentsInChildren<MeshRenderer>();
  for (MeshRenderer* r : renderers) {
    auto m = r->sharedMaterial();
    // The shadow flag comes from the first renderer met with this material, even one the second
    // pass skips; later ones with another flag follow it.
    if (m && !groupOf(m->name)) groups.push_back({m->name, m, r->castShadows, {}});
  }
  // Meshes made by code are the same for the same kind and parameters: build each once.
  std::map<std::string, MeshData> built;
  // Pieces point into groups and built. That holds because groups stops growing after the loop
  // above, and a std::map does not move its values when it gains more.
  struct Piece {
    Group* group;
    const MeshData* mesh;
    Mat4 at;
  };
  std::vector<Piece> pieces;
  for (MeshRenderer* r : renderers) {
    // Renderers skipped here stay as they are and go on drawing themselves.
    if (r->mesh.empty() || r->mesh == "runtime" || r->hasOwnMaterial()) continue;
    auto m = r->sharedMaterial();
    if (!m) continue;
    const std::string key = r->mesh + "|" + r->meshParams.dump() + "|" + r->part;
    auto it = built.find(key);
    if (it == built.end()) it = built.emplace(key, meshOf(*r)).first;
    if (it->second.empty()) continue;
    // With an unturned, unscaled combiner at x = 10, a prop at world x = 12 is baked at x = 2.
    pieces.push_back({groupOf(m->name), &it->second, M * r->transform().localToWorld()});
    r->setEnabled(false);
    Destroy(r);
  }
  // Each merged mesh takes its whole room at once.
  for (Group& g : groups) {
    size_t vertices = 0, indices = 0;
    for (const Piece& p : pieces)
      if (p.group == &g) vertices += p.mesh->vertices.size(), indices += p.mesh->indices.size();
    g.mesh.vertices.reserve(vertices);
    g.mesh.indices.reserve(indices);
  }
  for (const Piece& p : pieces) p.group->mesh.append(*p.mesh, p.at);
  for (Group& g : groups) {
    GameObject* child = Scene::active()->CreateGameObject("Combined mesh", &transform());
    child->layer = gameObject()->layer;
    child->transform().setLocalPosition({0, 0, 0});
    child->transform().setLocalRotation(Quat(1, 0, 0, 0));
    child->transform().setLocalScale({1, 1, 1});
    auto* r = child->AddComponent<MeshRenderer>();
    r->castShadows = g.castShadows;
    // A group whose renderers were all skipped still gets its child, but without a mesh.
    if (!g.mesh.empty()) {
      meshIds_.push_back(RuntimeMeshes::add(std::move(g.mesh)));
      r->mesh = "runtime";
      r->meshParams = {{"id", meshIds_.back()}};
    }
    r->setSharedMaterial(g.material);
  }
  doneBatching = true;
}

void CombineChildren::OnDestroy() {
  for (const std::string& id : meshIds_) RuntimeMeshes::release(id);
  meshIds_.clear();
}

GR_REGISTER(CombineChildren, [](TypeBuilder<CombineChildren>&) {})
