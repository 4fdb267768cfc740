// The player's settings: aim sensitivity, music and effects volumes, vibration, graphics
// (Auto, Low, High) and the left-handed layout. Each lives in the preference store under a key
// of its own (core/PrefKeys.h), is read back clamped to its range (a stored value out of range
// or of the wrong type reads as the nearest allowed one, or the default), applies at once when
// set, and announces the change on `changed` with the key as sender, so that whatever shows or
// uses a setting (the settings panel, the HUD's layout, the quality manager) follows it.
// apply() pushes every setting into the engine; the sound controller calls it as each scene
// starts, so a fresh launch plays at the saved volumes.
#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/StaticResets.h"

class GameSettings {
 public:
  enum Graphics { Auto = 0, Low = 1, High = 2 };
  static constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;

  static float aimSensitivity();
  static void setAimSensitivity(float v);
  static float musicVolume();
  static void setMusicVolume(float v);
  static float effectsVolume();
  static void setEffectsVolume(float v);
  static bool vibration();
  static void setVibration(bool on);
  static Graphics graphics();
  static void setGraphics(Graphics g);
  static bool leftHanded();
  static void setLeftHanded(bool on);

  // Every setting into the engine: the aim, the two volume groups, the graphics choice.
  static void apply();
  // Erases the progress (coins, guns, levels, scores, counters, kept runs) and keeps the
  // settings and the privacy notice's answer. The wallet's display follows at once.
  static void resetProgress();
  // "Auto", "Low" or "High".
  static const char* graphicsName(Graphics g);

  // Raised with the key of the setting that changed.
  static inline gr::Event changed;
  // Applies the graphics choice; the quality manager installs it (none: nothing to apply yet).
  static inline void (*applyGraphics)(Graphics) = nullptr;
  // Applies the aim sensitivity; the drag input installs it as the program starts.
  static inline void (*applyAim)(float) = nullptr;
  // The volume group the music plays in.
  static constexpr const char* kMusicGroup = "music";
  GR_STATIC_RESET([] { changed.clear(); });
};
