#include "dressing/AceResolutionManager.h"

#include "core/AceEvents.h"
#include "core/GameSettings.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Reflect.h"
#include "engine/Settings.h"

using namespace gr;

// The settings panel's graphics choice reaches the quality at once.
const bool kGraphicsApplied = [] {
  GameSettings::applyGraphics = [](GameSettings::Graphics g) { AdaptiveQuality::get().setGraphics(g); };
  return true;
}();

void AceResolutionManager::OnEnable() { Platform::targetFrameRate = 30; }

void AceResolutionManager::Start() {
  if (OnlyOnce) return;
  OnlyOnce = true;
  count += Platform::displayResolutionCount;
  const int w = Platform::screenWidth(), h = Platform::screenHeight();
  bool effects;
  if (h > 1300 && h > w) {
    Platform::SetResolution(720, 1280, true);
    effects = true;
  } else if (w > 1300 && w > h) {
    Platform::SetResolution(1280, 720, true);
    effects = true;
  } else {
    Platform::SetResolution(static_cast<int>(w / 1.25), static_cast<int>(h / 1.25), true);
    effects = false;
  }
  AceEvents::isEffectsEnabled = effects;
  if (Platform::systemMemoryMB() < 2048) AceEvents::isEffectsEnabled = false;
  // A quality forced by the player's setting wins over the device's.
  const std::string& forced = Settings::get("Quality");
  if (forced == "0" || forced == "1") AceEvents::isEffectsEnabled = forced == "1";
  else if (forced != "auto") Log::error("The setting Quality must be 0, 1 or auto, got \"" + forced + "\"; the device decides");
  Platform::qualityLevel = AceEvents::isEffectsEnabled ? 1 : 0;
  Log::info("Current QualitySetting level is " + std::to_string(Platform::qualityLevel));
  // The frame time steers the 3D view from here (the player's Graphics setting: Auto, Low or
  // High), starting at this decision's size; the memory rule still keeps the effects off.
  AdaptiveQuality& aq = AdaptiveQuality::get();
  aq.setDevice(Platform::systemMemoryMB() >= 2048, Platform::renderWidth, Platform::renderHeight);
  aq.setGraphics(GameSettings::graphics());
  Log::info("Quality: " + aq.describe());
}

GR_REGISTER(AceResolutionManager, [](TypeBuilder<AceResolutionManager>&) {})
