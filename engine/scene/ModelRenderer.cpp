/*
 * Builds a multi-part model as child objects and, when asked, keeps one merged mesh that follows
 * them. expand() runs when the object is built and creates the children; each then draws itself,
 * or, with drawAsOne, serves only as a moving frame. In that case mergedMesh() finds the children
 * again by name, compares each one's place with the last one used and rewrites only the vertices
 * of parts that moved. A failure sets failed_, after which mergedMesh() returns null.
 */
#include "engine/scene/ModelRenderer.h"

#include <map>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/scene/Renderers.h"

namespace gr {

void ModelRenderer::expand() {
  if (expanded_) return;
  // Set before anything can fail, so a bad model is reported once and not expanded again.
  expanded_ = true;
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  // Parts drawn each by itself take their meshes from the library: the layout is enough here.
  Model model = buildModel(drawAsOne);
  if (model.empty()) return;
  std::map<std::string, Transform*> byName;
  for (const ModelPart& p : model.parts) {
    Transform* parent = &transform();
    // A parent must come before its children in model.parts. A part whose parent has not been seen
    // yet hangs from the model itself, and resolveParts() follows the same rule to find it again.
    if (!p.parent.empty() && byName.count(p.parent)) parent = byName[p.parent];
    GameObject* g = scene->newObject(p.name);
    g->layer = gameObject()->layer;
    g->transform().SetParent(parent, false);
    g->transform().setLocalPosition(p.offset);
    byName[p.name] = &g->transform();
    if (drawAsOne) continue;  // the presenter draws the merged parts
    auto mr = Registry::create("MeshRenderer");
    auto* r = static_cast<MeshRenderer*>(mr.get());
    r->mesh = kind;
    r->meshParams = params;
    r->part = p.name;
    r->color = color;
    if (textured) r->texture = p.texture;
    // With the shared name "Skin", the part "hand" gets "Skin/hand", so parts can have different
    // materials.
    r->sharedMaterialName = sharedMaterialName.empty() ? "" : sharedMaterialName + "/" + p.name;
    g->addComponent(std::move(mr));
  }
  for (const auto& [name, pos] : model.points) {
    GameObject* g = scene->newObject(name);
    g->layer = gameObject()->layer;
    g->transform().SetParent(&transform(), false);
    g->transform().setLocalPosition(pos);
  }
  // Kept with its meshes, which spares mergedMesh() and restBounds() a second build.
  if (drawAsOne) model_ = std::move(model);
}

Model ModelRenderer::buildModel(bool meshes) {
  std::string err;
  const nlohmann::json& p = params.is_null() ? nlohmann::json::object() : params;
  Model model = meshes ? MeshLibrary::buildModel(kind, p, &err) : MeshLibrary::modelLayout(kind, p, &err);
  if (model.empty()) {
    Log::error("ModelRenderer on '" + gameObject()->name + "': " + (err.empty() ? "model '" + kind + "' has no parts" : err));
    // Stops mergedMesh() from trying again, so the error is not logged on every call.
    failed_ = true;
  }
  return model;
}

bool ModelRenderer::restBounds(Vec3& lo, Vec3& hi) {
  if (boundsKnown_ == 0) {
    Model model = model_.empty() ? buildModel() : model_;
    const MeshData whole = model.merged();
    // The failure is remembered as well as the success: -1 makes later calls return false without
    // building again.
    boundsKnown_ = whole.vertices.empty() ? -1 : 1;
    boundsLo_ = whole.boundsMin;
    boundsHi_ = whole.boundsMax;
  }
  if (boundsKnown_ < 0) return false;
  lo = boundsLo_, hi = boundsHi_;
  return true;
}

bool ModelRenderer::partGone(const std::string& part) {
  Log::error("ModelRenderer on '" + gameObject()->name + "': the part object '" + part + "' is gone");
  failed_ = true;
  parts_.clear();
  return false;
}

// The part objects by name, each under its parent part (a copy of the object has them too, but
// not this component's pointers).
bool ModelRenderer::resolveParts() {
  if (failed_) return false;
  if (model_.empty()) model_ = buildModel();
  if (model_.empty()) return false;
  // Pointers and places are rebuilt together, index for index with model_.parts; mergedMesh()
  // relies on the three lists matching.
  parts_.clear();
  std::map<std::string, Transform*> byName;
  for (const ModelPart& p : model_.parts) {
    Transform* parent = p.parent.empty() || !byName.count(p.parent) ? &transform() : byName[p.parent];
    Transform* found = nullptr;
    for (Transform* c : parent->children())
      if (c->gameObject()->name == p.name) found = c;
    if (!found) return partGone(p.name);
    byName[p.name] = found;
    parts_.emplace_back(found->gameObject());
  }
  // The merged mesh's triangles do not change: only where its vertices are.
  merged_ = {};
  for (const ModelPart& p : model_.parts) merged_.append(p.mesh);
  // A real placement has 1 in its last corner, so none equals this zero matrix. Every part
  // therefore counts as moved on the first pass, which puts its vertices in place.
  placed_.assign(parts_.size(), Mat4(0.0f));
  return true;
}

namespace {

// A part's place in the model's frame, from the local places between them: exactly the same
// matrix while they stay, wherever the model itself goes.
Mat4 placeInModel(const Transform& part, const Transform& model) {
  Mat4 m(1.0f);
  // Each step up puts the parent's local matrix in front. Without rotation or scale, a forearm at
  // (0, -0.3, 0) under an upper arm at (0.2, 1.4, 0) lands at (0.2, 1.1, 0).
  for (const Transform* t = &part; t && t != &model; t = t->parent())
    m = glm::translate(Mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
        glm::scale(Mat4(1.0f), t->localScale()) * m;
  return m;
}

}  // namespace

const MeshData* ModelRenderer::mergedMesh(uint64_t& version) {
  if (!drawAsOne || failed_ || (parts_.empty() && !resolveParts())) return nullptr;
  bool moved = false;
  size_t first = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    GameObject* part = parts_[i].get();
    if (!part) {
      partGone(model_.parts[i].name);
      return nullptr;
    }
    const Mat4 m = placeInModel(part->transform(), transform());
    const std::vector<Vertex>& src = model_.parts[i].mesh.vertices;
    if (m != placed_[i]) {
      moved = true;
      placed_[i] = m;
      // The inverse transpose keeps normals perpendicular to the surface under uneven scale, where
      // the plain matrix would tilt them.
      const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
      for (size_t k = 0; k < src.size(); ++k) {
        // Reads from the part's untouched mesh and not from merged_, so repeated moves do not add
        // up.
        Vertex& v = merged_.vertices[first + k];
        v.position = Vec3(m * Vec4(src[k].position, 1.0f));
        v.normal = glm::normalize(normals * src[k].normal);
      }
    }
    // Advances for unmoved parts too: after parts of 24 and 36 vertices the third starts at 60.
    first += src.size();
  }
  if (moved) {
    merged_.computeBounds();
    // Goes up once per call, however many parts moved, so a caller can compare versions to know
    // whether to take the mesh again.
    ++version_;
  }
  version = version_;
  return &merged_;
}

const Material& ModelRenderer::mergedMaterial() {
  // Made at the first call and kept, with the colour and texture as they are then. The model has
  // to be known by that time for the texture to be found, so mergedMesh() comes first.
  if (!material_) {
    material_ = std::make_shared<Material>(sharedMaterialName.empty() ? kind : sharedMaterialName);
    material_->color = color;
    if (textured && !model_.empty()) material_->texture = model_.parts.front().texture;
  }
  return *material_;
}

GR_REGISTER(ModelRenderer, [](TypeBuilder<ModelRenderer>& t) {
  GR_FIELDS(t, kind, params, color, textured, sharedMaterialName, drawAsOne, castShadows);
  t.onBuilt(&ModelRenderer::expand);
})

}  // namespace gr
