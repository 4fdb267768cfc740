// The recipes of the synthesiser (internal to engine/audio): one function a clip name.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/SynthDsp.h"

namespace gr::synth {

struct Recipe {
  std::string name;
  bool loop = false;
  std::function<Buffer(Rng&)> make;
};

// Short sounds and the ambient loops (SynthSounds.cpp).
void addSoundRecipes(std::vector<Recipe>& out);
// Music loops (SynthMusic.cpp).
void addMusicRecipes(std::vector<Recipe>& out);

}  // namespace gr::synth
