/*
 * Builds a model through MeshLibrary and turns it into child objects: a first pass makes the parts
 * and remembers their transforms by name, a second hangs the named points directly under this
 * object. The registration passes expand to onBuilt, so the scene file's fields feed it.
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
  // Set before the work, so a call that ends early, with no scene or an empty model, isn't tried
  // again.
  expanded_ = true;
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  std::string err;
  const Model model = MeshLibrary::buildModel(kind, params.is_null() ? nlohmann::json::object() : params, &err);
  if (model.empty()) {
    Log::error("ModelRenderer on '" + gameObject()->name + "': " + (err.empty() ? "model '" + kind + "' has no parts" : err));
    return;
  }
  std::map<std::string, Transform*> byName;
  for (const ModelPart& p : model.parts) {
    Transform* parent = &transform();
    // A parent is found only if it comes earlier in model.parts; otherwise the part hangs from
    // this object.
    if (!p.parent.empty() && byName.count(p.parent)) parent = byName[p.parent];
    GameObject* g = scene->newObject(p.name);
    g->layer = gameObject()->layer;
    g->transform().SetParent(parent, false);
    g->transform().setLocalPosition(p.offset);
    auto mr = Registry::create("MeshRenderer");
    auto* r = static_cast<MeshRenderer*>(mr.get());
    r->mesh = kind;
    r->meshParams = params;
    r->part = p.name;
    r->color = color;
    if (textured) r->texture = p.texture;
    // 'steel' and part 'barrel' give 'steel/barrel'; an empty name stays empty.
    r->sharedMaterialName = sharedMaterialName.empty() ? "" : sharedMaterialName + "/" + p.name;
    g->addComponent(std::move(mr));
    byName[p.name] = &g->transform();
  }
  for (const auto& [name, pos] : model.points) {
    GameObject* g = scene->newObject(name);
    g->layer = gameObject()->layer;
    g->transform().SetParent(&transform(), false);
    g->transform().setLocalPosition(pos);
  }
}

GR_REGISTER(ModelRenderer, [](TypeBuilder<ModelRenderer>& t) {
  t.field("kind", &ModelRenderer::kind);
  t.field("params", &ModelRenderer::params);
  t.field("color", &ModelRenderer::color);
  t.field("textured", &ModelRenderer::textured);
  t.field("sharedMaterialName", &ModelRenderer::sharedMaterialName);
  t.onBuilt(&ModelRenderer::expand);
})

}  // namespace gr
