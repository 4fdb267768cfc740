/*
 * Reads and writes the player's settings straight through PlayerPrefs, with no cached copy, so a
 * getter reflects what is stored at that moment. A setter saves first, then pushes the value on
 * where the setting has something to apply, and announces last. Listeners that read the setting
 * back therefore find the new value. The reset at the end works on the same store but erases by
 * exclusion.
 */
#include "core/GameSettings.h"

#include "core/ReplayWatch.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/scene/AudioSource.h"

using gr::PlayerPrefs;

namespace {
float storedFloat(const char* key, float lo, float hi, float fallback) {
  // Clamping on read covers values that did not come through the setters: a stored aim of 5 reads
  // as 2, one of 0.1 as 0.5.
  return std::clamp(PlayerPrefs::GetFloat(key, fallback), lo, hi);
}

void announce(const char* key) {
  GameSettings::changed.raiseIfSubscribed(std::string(key));
}

void saveFloat(const char* key, float v, float lo, float hi) {
  // The clamp below would let NaN through, since its comparisons are all false. The old value
  // stays stored, and the calling setter still applies and announces that one.
  if (!std::isfinite(v)) return gr::Log::error(std::string("Setting ") + key + " not changed: the value is not a number");
  PlayerPrefs::SetFloat(key, std::clamp(v, lo, hi));
}

void applyVolumes() {
  gr::AudioListener::setGroupVolume(GameSettings::kMusicGroup, GameSettings::musicVolume());
  gr::AudioListener::setGroupVolume("", GameSettings::effectsVolume());
}
}  // namespace

float GameSettings::aimSensitivity() { return storedFloat(PrefKeys::AimSensitivity, kMinSensitivity, kMaxSensitivity, 1.0f); }
float GameSettings::musicVolume() { return storedFloat(PrefKeys::MusicVolume, 0.0f, 1.0f, 1.0f); }
float GameSettings::effectsVolume() { return storedFloat(PrefKeys::EffectsVolume, 0.0f, 1.0f, 1.0f); }
bool GameSettings::vibration() { return PlayerPrefs::GetInt(PrefKeys::Vibration, 1) != 0; }
bool GameSettings::leftHanded() { return PlayerPrefs::GetInt(PrefKeys::LeftHanded, 0) != 0; }
GameSettings::Graphics GameSettings::graphics() {
  const int g = PlayerPrefs::GetInt(PrefKeys::Graphics, Auto);
  // An unknown number falls back to Auto instead of the nearest choice: a stored 7 reads as Auto,
  // not High.
  return g == Low || g == High ? static_cast<Graphics>(g) : Auto;
}

void GameSettings::setAimSensitivity(float v) {
  saveFloat(PrefKeys::AimSensitivity, v, kMinSensitivity, kMaxSensitivity);
  // The hook is null until installed. It gets the value read back from the store, so setting 3
  // applies 2.
  if (applyAim) applyAim(aimSensitivity());
  announce(PrefKeys::AimSensitivity);
}

void GameSettings::setMusicVolume(float v) {
  saveFloat(PrefKeys::MusicVolume, v, 0.0f, 1.0f);
  applyVolumes();
  announce(PrefKeys::MusicVolume);
}

void GameSettings::setEffectsVolume(float v) {
  saveFloat(PrefKeys::EffectsVolume, v, 0.0f, 1.0f);
  applyVolumes();
  announce(PrefKeys::EffectsVolume);
}

void GameSettings::setVibration(bool on) {
  PlayerPrefs::SetInt(PrefKeys::Vibration, on ? 1 : 0);
  announce(PrefKeys::Vibration);
}

void GameSettings::setGraphics(Graphics g) {
  PlayerPrefs::SetInt(PrefKeys::Graphics, g);
  if (applyGraphics) applyGraphics(graphics());
  announce(PrefKeys::Graphics);
}

void GameSettings::setLeftHanded(bool on) {
  PlayerPrefs::SetInt(PrefKeys::LeftHanded, on ? 1 : 0);
  announce(PrefKeys::LeftHanded);
}

void GameSettings::apply() {
  if (applyAim) applyAim(aimSensitivity());
  applyVolumes();
}

const char* GameSettings::graphicsName(Graphics g) {
  switch (g) {
    case Low: return "Low";
    case High: return "High";
    default: return "Auto";
  }
}

void GameSettings::resetProgress() {
  // What is the player's, not the game's progress: the settings, the privacy answer, the
  // control mode, and the first-run mark that keeps the privacy notice from showing again.
  static const std::set<std::string> kept = {PrefKeys::AimSensitivity, PrefKeys::MusicVolume, PrefKeys::EffectsVolume,
                                             PrefKeys::Vibration,      PrefKeys::Graphics,    PrefKeys::LeftHanded,
                                             PrefKeys::PrivacyPolicy,  PrefKeys::firstRun,    PrefKeys::Controller};
  int erased = 0;
  for (const auto& [key, value] : PlayerPrefs::dumpTyped()) {
    // Whatever is not in the list goes, so a new setting must have its key added there or a reset
    // will erase it.
    if (kept.count(key)) continue;
    PlayerPrefs::DeleteKey(key);
    ++erased;
  }
  // Kept runs are dropped through a hook, before the announcement, so listeners react once both
  // steps are done.
  if (ReplayWatch::forgetAll) ReplayWatch::forgetAll();
  gr::Log::info("Reset progress: erased " + std::to_string(erased) + " saved values; the settings are kept");
  // This sender is not a preference key; a listener that compares keys has to test for it
  // separately.
  announce("ResetProgress");
}
