/*
 * Picks a texture at each enable, after two guards: a missing renderer or an empty list logs an
 * error naming the object and leaves the material as it was.
 */
#include "dressing/SetRandomTextureToMaterial.h"

#include "core/AceHelper.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/scene/Renderers.h"

using namespace gr;

void SetRandomTextureToMaterial::OnEnable() {
  const std::string where = "SetRandomTextureToMaterial on '" + gameObject()->name + "'";
  if (!render) return Log::error(where + ": render is not set");
  if (Tex.empty()) return Log::error(where + ": Tex is empty");
  render->material().SetTexture(TextureName, AceHelper::GetOneFromArray(Tex));
}

GR_REGISTER(SetRandomTextureToMaterial, [](TypeBuilder<SetRandomTextureToMaterial>& t) {
  GR_FIELDS(t, Tex, render, TextureName);
})
