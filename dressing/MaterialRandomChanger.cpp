/*
 * Draws one name from materials, finds the scene's shared material of that name and sets it on the
 * renderers of the object and its children. An empty list, a missing renderer or an unknown name
 * is logged and leaves the materials as they were.
 */
#include "dressing/MaterialRandomChanger.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/scene/Renderers.h"

using namespace gr;

void MaterialRandomChanger::Start() {
  const std::string where = "MaterialRandomChanger on '" + gameObject()->name + "'";
  if (materials.empty()) return Log::error(where + ": materials is empty");
  auto renderers = gameObject()->GetComponentsInChildren<MeshRenderer>();
  if (renderers.empty()) return Log::error(where + ": no renderer on the object");
  // The upper bound is excluded, so three names give index 0, 1 or 2.
  const std::string& name = materials[static_cast<size_t>(Random::Range(0, static_cast<int>(materials.size())))];
  auto m = MeshRenderer::findSharedMaterial(name);
  if (!m) return Log::error(where + ": no material named '" + name + "' in the scene");
  // A made-by-code model draws through one renderer per part: they all take the material.
  for (MeshRenderer* r : renderers) r->setSharedMaterial(m);
}

GR_REGISTER(MaterialRandomChanger, [](TypeBuilder<MaterialRandomChanger>& t) { GR_FIELDS(t, materials); })
