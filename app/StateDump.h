// What --dump-state prints at exit: the scene, the shared level state, the level controller's
// times, the HUD panels that are showing, the menu state with the active menu panels and where
// their tweens stand, and every saved key.
#pragma once
#include <nlohmann/json.hpp>

nlohmann::json stateDump();
// Turns the developer keys (P, Q, R) on or off for this run.
void configureDevKeys(bool enabled);
