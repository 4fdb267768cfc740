// Instruments and drums of the synthesiser (for the recipes the game defines). Each call renders one
// note or one hit, from its start to the end of its own tail, into a fresh vector of samples.
#pragma once
#include <vector>

#include "engine/audio/SynthDsp.h"

namespace gr::synth {

enum class Inst {
  Pluck,       // plucked string (nylon guitar)
  Banjo,       // bright, short plucked string
  Bell,        // inharmonic FM bell
  EPiano,      // FM electric piano
  Pad,         // detuned saws, soft attack
  Strings,     // slower pad with vibrato
  Brass,       // saws with a filter swell
  SawLead,     // bright synth lead
  SquareLead,  // chip-tune pulse
  Flute,       // sine with breath and vibrato (also a whistle)
  SubBass,     // round sine bass
  SawBass,     // filtered saw bass with a pluck
  TriBass,     // chip-tune triangle bass
  Guitar,      // overdriven power-chord guitar (root and fifth)
};

enum class Drum { Kick, Kick808, Snare, Clap, HatClosed, HatOpen, Shaker, Brush, Crash, ChipKick, ChipSnare, ChipHat };

// `seconds` is how long the note is held; the result is longer by the instrument's release.
std::vector<float> renderNote(Inst inst, float hz, float seconds, float velocity, Rng& rng);
std::vector<float> renderDrum(Drum drum, float velocity, Rng& rng);

}  // namespace gr::synth
