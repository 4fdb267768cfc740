// The developer keys (P: a million coins, Q: erase every saved key, R: reload the scene) work only
// in a developer's game: a debug build, or a run with --dev, which sets `enabled`. In the game
// that players get one stray key press must never wipe their progress.
#pragma once
#include "engine/StaticResets.h"

struct DevKeys {
#ifdef NDEBUG
  static constexpr bool buildDefault = false;
#else
  static constexpr bool buildDefault = true;
#endif
  static inline bool enabled = buildDefault;
  GR_STATIC_RESET([] { enabled = buildDefault; });
};
