// The music loops: the menu's, each environment's and the five background tracks, played by
// the song sequencer.
#include <vector>

#include "engine/audio/SynthRecipes.h"
#include "engine/audio/SynthSong.h"

namespace gr::synth {
namespace {

// Holds the music as data and registers one renderer for each track. Every entry describes a song
// by tempo, key, chords and step patterns for its instruments and drums; renderSong turns that
// description into sound. The table is built on the first call, which comes from the static
// initialiser below, and then stays unchanged for the rest of the program. The registered
// renderers keep references into it, so its lifetime and fixed addresses matter. A new track needs
// only a new entry with a name of its own.
const std::vector<Song>& songs() {
  // Designated initialisers must follow the order in which Song declares its fields, or the code
  // does not compile. Fields left out keep their defaults: StreetMusic names no arpeggio,
  // BG_Music3 no pad, and only BG_Music4 sets shuffle. Each entry lists as many chords as it has
  // bars, eight for eight or four for four, so change both together. Pad, bass, arpeggio and drum
  // patterns are 16 characters long and lead patterns 32, twice as long; a character added or
  // dropped while editing breaks that match.
  static const std::vector<Song> list = {
      {.name = "MainMenuMusic", .bpm = 124, .bars = 8, .key = 60, .minor = false,
       .chords = {{0, Maj}, {7, Maj}, {9, Min}, {5, Maj}, {0, Maj}, {7, Maj}, {5, Maj}, {7, Maj}},
       .padInst = Inst::Strings, .padGain = 0.45f, .pad = "x---------------",
       .bassInst = Inst::SawBass, .bassGain = 0.7f, .bass = "r-r-r-r-r-r-f-o-",
       .arpInst = Inst::Pluck, .arpGain = 0.35f, .arp = "0-1-2-3-2-1-2-3-",
       .leadInst = Inst::Brass, .leadGain = 0.5f, .leadBase = 72, .lead = "x-----x-x---x---x-------x-x-x---",
       .kit = Kit::Pop, .drumGain = 0.7f, .kick = "x.......x.x.....", .snare = "....x.......x...",
       .hat = "x.x.x.x.x.x.x.xo", .crashEvery = 4, .reverb = 0.25f},
      {.name = "ForestMusic", .bpm = 88, .bars = 4, .key = 55, .minor = false,
       .chords = {{0, Maj}, {5, Maj}, {9, Min}, {7, Maj}},
       .padInst = Inst::Pad, .padGain = 0.3f, .pad = "x---------------",
       .bassInst = Inst::SubBass, .bassGain = 0.45f, .bass = "r-------f-------",
       .arpInst = Inst::Pluck, .arpGain = 0.55f, .arp = "0-1-2-3-4-3-2-1-",
       .leadInst = Inst::Flute, .leadGain = 0.45f, .leadBase = 74, .lead = "x---x-x-x-------x-----x-x---x---",
       .kit = Kit::Light, .drumGain = 0.45f, .kick = "x.......x.......", .snare = "....g.......g...",
       .hat = "..x...x...x...x.", .swing = 0.1f, .reverb = 0.4f},
      {.name = "StreetMusic", .bpm = 94, .bars = 4, .key = 52, .minor = true,
       .chords = {{0, Min7}, {5, Min7}, {0, Min7}, {7, Dom7}},
       .padInst = Inst::EPiano, .padGain = 0.45f, .pad = "..x-..x...x-..x.",
       .bassInst = Inst::SawBass, .bassGain = 0.75f, .bass = "r-.r..r-..r.f-a.",
       .leadInst = Inst::SawLead, .leadGain = 0.28f, .leadBase = 71, .lead = "....x.x.x-......x.x...x-x-......",
       .kit = Kit::Pop, .drumGain = 0.8f, .kick = "x.....x.x.....x.", .snare = "....X.......X..g",
       .hat = "x.xxx.x.x.xxx.x.", .swing = 0.22f, .reverb = 0.15f},
      {.name = "AirportMusic", .bpm = 108, .bars = 4, .key = 57, .minor = true,
       .chords = {{0, Min7}, {8, Maj7}, {3, Maj7}, {10, Sus2}},
       .padInst = Inst::Pad, .padGain = 0.45f, .pad = "x---------------",
       .bassInst = Inst::SubBass, .bassGain = 0.6f, .bass = "r-----r-r-------",
       .arpInst = Inst::Bell, .arpGain = 0.22f, .arp = "0123012301230123",
       .leadInst = Inst::EPiano, .leadGain = 0.3f, .leadBase = 69, .lead = "x-------....x---x-------........",
       .kit = Kit::Electro, .drumGain = 0.45f, .kick = "x...x...x...x...", .snare = "....x.......x...",
       .hat = "..o...o...o...o.", .reverb = 0.45f},
      {.name = "BG_Music1", .bpm = 140, .bars = 8, .key = 50, .minor = false,
       .chords = {{0, Power}, {0, Power}, {10, Power}, {5, Power}, {0, Power}, {0, Power}, {10, Power}, {7, Power}},
       .padInst = Inst::Guitar, .padGain = 0.5f, .pad = "x-x-x-x-x-x-x-x-",
       .bassInst = Inst::SawBass, .bassGain = 0.6f, .bass = "r-r-r-r-r-r-r-r-",
       .leadInst = Inst::SawLead, .leadGain = 0.42f, .leadBase = 74, .lead = "x---x---x-x-x---x-------x---x---",
       .kit = Kit::Rock, .drumGain = 0.8f, .kick = "x.....x.x.x.....", .snare = "....X.......X...",
       .hat = "x.x.x.x.x.x.x.x.", .crashEvery = 4, .reverb = 0.2f},
      {.name = "BG_Music2", .bpm = 78, .bars = 4, .key = 53, .minor = false,
       .chords = {{0, Maj7}, {4, Min7}, {9, Min7}, {7, Dom7}},
       .padInst = Inst::EPiano, .padGain = 0.5f, .pad = "x-------x-----x-",
       .bassInst = Inst::SubBass, .bassGain = 0.55f, .bass = "r-----r---f-----",
       .leadInst = Inst::Flute, .leadGain = 0.35f, .leadBase = 72, .lead = "..x-x---......x-x-x-x---........",
       .kit = Kit::Pop, .drumGain = 0.55f, .kick = "x......x..x.....", .snare = "....x.......x...",
       .hat = "x.x.x.x.x.x.x.x.", .swing = 0.3f, .reverb = 0.35f},
      {.name = "BG_Music3", .bpm = 150, .bars = 8, .key = 57, .minor = true,
       .chords = {{0, Min}, {8, Maj}, {3, Maj}, {10, Maj}, {0, Min}, {8, Maj}, {3, Maj}, {10, Maj}},
       .bassInst = Inst::TriBass, .bassGain = 0.7f, .bass = "r.o.r.o.r.o.r.o.",
       .arpInst = Inst::SquareLead, .arpGain = 0.2f, .arp = "0121012101210121",
       .leadInst = Inst::SquareLead, .leadGain = 0.42f, .leadBase = 76, .lead = "x-x-x-x---x-x---x-x-x-x-x-------",
       .kit = Kit::Chip, .drumGain = 0.7f, .kick = "x.......x.x.....", .snare = "....x.......x...",
       .hat = "x.x.x.x.x.x.x.x.", .reverb = 0.08f},
      {.name = "BG_Music4", .bpm = 126, .bars = 8, .key = 52, .minor = false,
       .chords = {{0, Maj}, {5, Maj}, {0, Maj}, {7, Maj}, {0, Maj}, {5, Maj}, {7, Dom7}, {0, Maj}},
       .padInst = Inst::Pluck, .padGain = 0.35f, .pad = "....x.......x...",
       .bassInst = Inst::SawBass, .bassGain = 0.6f, .bass = "r-------f-------",
       .arpInst = Inst::Banjo, .arpGain = 0.4f, .arp = "0-1-2-0-1-2-0-1-",
       .leadInst = Inst::Flute, .leadGain = 0.4f, .leadBase = 76, .lead = "x---x-x-x---x---x-x-x---x-------",
       .kit = Kit::Brush, .drumGain = 0.55f, .kick = "x.......x.......", .snare = "....x.......x...",
       .hat = "x.x.x.x.x.x.x.x.", .shuffle = 0.6f, .reverb = 0.2f},
      {.name = "BG_Music5", .bpm = 96, .bars = 4, .key = 48, .minor = true,
       .chords = {{0, Min}, {8, Maj}, {3, Maj}, {10, Maj}},
       .padInst = Inst::Pad, .padGain = 0.45f, .pad = "x---------------",
       .bassInst = Inst::SawBass, .bassGain = 0.55f, .bass = "r-o-r-o-r-o-r-o-",
       .arpInst = Inst::Pluck, .arpGain = 0.3f, .arp = "0123012301230123",
       .leadInst = Inst::SawLead, .leadGain = 0.4f, .leadBase = 72, .lead = "x-------x---x---x-----------x---",
       .kit = Kit::Electro, .drumGain = 0.6f, .kick = "x.......x.......", .snare = "....X.......X...",
       .hat = "..x...x...x...x.", .reverb = 0.5f},
  };
  // Hands out the one shared list by reference. Returning a copy would leave the renderers
  // registered below pointing into a temporary that is gone once the loop ends.
  return list;
}

// The registration is a side effect of initialising this constant at start-up, so define has to
// work before main runs. Nothing here is visible to other files by name, so if the code is put in
// a static library the linker may drop it, and the tracks with it, unless the object file is
// linked in explicitly.
const bool gr_musicDefined = [] {
  // The lambda captures the song by reference, which refers to the element in the static list and
  // not to the loop variable, so it stays valid after the loop. Looping over copies would leave it
  // dangling. The flag true marks a looping sound, as it does for the ambient loops in Sounds.cpp,
  // where one-shot sounds pass false. renderSong runs when the lambda is called, with the random
  // generator handed in at that moment.
  for (const Song& song : songs()) define({song.name, true, [&song](Rng& rng) { return renderSong(song, rng); }});
  // The value carries no information; it gives the constant something to hold so that the lambda
  // runs.
  return true;
}();

}  // namespace
}  // namespace gr::synth
