// The synthesiser's song sequencer (a building block for music recipes): a track is a chord
// progression (one chord a bar) played by up to five parts (pad, bass, arpeggio, lead, drums)
// from 16-step patterns; the lead melody is a seeded motif that repeats over the changing
// chords, so it sounds composed rather than random. Everything is written into a circular
// buffer of a whole number of bars, so the track loops.
#pragma once
#include <vector>

#include "engine/audio/SynthDsp.h"
#include "engine/audio/SynthInstruments.h"

namespace gr::synth {

enum ChordType { Maj, Min, Dom7, Maj7, Min7, Power, Sus2 };

struct Chord {
  int root;  // semitones above the key note
  ChordType type;
};

enum class Kit { Pop, Electro, Chip, Light, Brush, Rock };

// Patterns are 16 steps a bar (sixteenth notes). In every part '.' is a rest and '-' holds the
// note before. Pad and lead: 'x' starts a note. Bass: 'r' root, 'f' fifth, 'o' octave,
// 't' third, 'a' a semitone under the next bar's root. Arpeggio: a digit is a chord tone by
// index, counting on into the next octaves. Drums: 'x' a hit, 'X' an accent, 'g' a ghost note,
// 'o' (hat line) an open hat. The lead's pattern may span several bars: it is the motif.
struct Song {
  const char* name;
  float bpm;
  int bars;
  int key;  // midi note of the key's tonic
  bool minor;
  std::vector<Chord> chords;
  Inst padInst = Inst::Pad;
  float padGain = 0.0f;
  const char* pad = "";
  Inst bassInst = Inst::SubBass;
  float bassGain = 0.0f;
  const char* bass = "";
  Inst arpInst = Inst::Pluck;
  float arpGain = 0.0f;
  const char* arp = "";
  Inst leadInst = Inst::Flute;
  float leadGain = 0.0f;
  int leadBase = 72;
  const char* lead = "";
  Kit kit = Kit::Pop;
  float drumGain = 0.0f;
  const char* kick = "";
  const char* snare = "";
  const char* hat = "";
  int crashEvery = 0;  // bars; 0: no crash
  float swing = 0.0f;     // odd sixteenths come late by this part of a step
  float shuffle = 0.0f;   // off-beat eighths come late by this many steps
  float reverb = 0.2f;
};

// The whole loop of the song, `song.bars` bars long.
Buffer renderSong(const Song& song, Rng& rng);

}  // namespace gr::synth
