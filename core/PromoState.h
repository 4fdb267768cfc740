// The promotion's state of the run, kept beyond the main menu's scene: a won level sets
// isGameComplete on its way to the menu (which then opens on the gun selection) and a new level
// clears it; the main menu counts its gun-selection presses for the ad pacing. The promotion's
// popups (ads/ExternalPromoHandling.h) name these fields as their own. The dump shows them beside
// the menu's, as it always has.
#pragma once
#include <cstdint>

#include "core/StateFields.h"
#include "engine/StaticResets.h"

struct PromoState {
  bool isGameComplete = false;  // cleared when a level starts
  int32_t clickIndex = 0;

  static constexpr auto fields() {
    return std::make_tuple(GR_STATE_FIELD(PromoState, "Menus", isGameComplete), GR_STATE_FIELD(PromoState, "Menus", clickIndex));
  }

  // The run's one copy; `= {}` is a fresh program's (tests: the game never does that).
  static PromoState run;
};

inline PromoState PromoState::run;

// (At namespace scope a header cannot register a reset: a holder class does it.)
struct PromoStateReset {
  GR_STATIC_RESET([] { PromoState::run = {}; });
};
