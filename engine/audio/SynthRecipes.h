// The synthesiser's recipes: one function a clip name. The engine holds none of its own: the
// game defines its clips at start-up (the building blocks are in SynthDsp.h,
// SynthInstruments.h and SynthSong.h).
#pragma once
#include <functional>
#include <string>

#include "engine/audio/SynthDsp.h"

namespace gr::synth {

struct Recipe {
  std::string name;
  bool loop = false;  // made to loop seamlessly (music and ambience)
  // The clip's samples; `rng` is seeded from the clip's name. Synth scales the result.
  std::function<Buffer(Rng&)> make;
};

// Makes the clip known to Synth; a name defined again takes the new recipe (a clip made from
// the old one stays cached until Synth::clearCache()).
void define(Recipe recipe);

}  // namespace gr::synth
