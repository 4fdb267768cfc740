// The game around a level, set up the way the runner does it headless: a fresh engine on a fixed
// seed, no sound, an in-memory save in which the instructions have been seen often enough that
// play begins at once (a returning player's level start).
#pragma once
#include <string>

namespace gr {

// False, with `error` saying why, when the scene is not in the list or does not load.
bool enterLevel(const std::string& name, int width, int height, std::string& error);

}  // namespace gr
