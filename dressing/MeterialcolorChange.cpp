/*
 * For each listed name, finds the shared material and writes a randomly drawn colour to its
 * _TintColor. An unknown name is logged and skipped, and the rest still get their tint.
 */
#include "dressing/MeterialcolorChange.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/scene/Renderers.h"

using namespace gr;

void MeterialcolorChange::Start() {
  const std::string where = "MeterialcolorChange on '" + gameObject()->name + "'";
  // Must come before the draw, since an empty list has no entry to index.
  if (Colors.empty()) return Log::error(where + ": Colors is empty");
  for (const std::string& name : materials) {
    auto m = MeshRenderer::findSharedMaterial(name);
    if (!m) {
      Log::error(where + ": no material named '" + name + "' in the scene");
      continue;
    }
    // Upper bound count - 1, excluded: the last colour is never drawn; with one colour, k is 0.
    const int k = Random::Range(0, static_cast<int>(Colors.size()) - 1);
    // Each material has its own draw, so two may get the same colour.
    m->SetColor("_TintColor", Colors[static_cast<size_t>(k)]);
  }
}

GR_REGISTER(MeterialcolorChange, [](TypeBuilder<MeterialcolorChange>& t) {
  GR_FIELDS(t, materials, Colors);
})
