/*
 * Subscribes to the settings event only while enabled. Each enable also applies the current
 * setting, so a change made while the component was disabled is picked up when it comes back.
 */
#include "hud/LeftHandedLayout.h"

#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/ui/RectTransform.h"

void LeftHandedLayout::OnEnable() {
  GameSettings::changed.add(this, &LeftHandedLayout::onSettingChanged);
  apply();
}

void LeftHandedLayout::OnDisable() { GameSettings::changed.remove(this, &LeftHandedLayout::onSettingChanged); }

void LeftHandedLayout::onSettingChanged(const gr::Variant& sender, const gr::EventArgs*) {
  if (sender.toString() == PrefKeys::LeftHanded) apply();
}

void LeftHandedLayout::apply() {
  const bool left = GameSettings::leftHanded();
  for (size_t i = 0; i < mirrored.size(); ++i) {
    gr::GameObject* g = mirrored[i].get();
    auto* r = g ? g->GetComponent<gr::RectTransform>() : nullptr;
    // An empty entry and an object without a RectTransform both end up here; the remaining entries
    // are still laid out.
    if (!r) {
      gr::Log::error("LeftHandedLayout on '" + gameObject()->name + "': mirrored[" + std::to_string(i) + "] is not a UI element");
      continue;
    }
    r->mirrorX = left;
  }
}

GR_REGISTER(LeftHandedLayout, [](gr::TypeBuilder<LeftHandedLayout>& t) { GR_FIELDS(t, mirrored); })
