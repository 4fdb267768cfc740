// Sounds made by code. Every clip the game plays is synthesised from a recipe named like the
// clip ("Shoot", "ForestMusic", "BG_Music3" ...): there are no sound files to ship or download.
// The game defines its recipes (SynthRecipes.h) at start-up; the engine holds none.
//
// - Deterministic: the noise of a clip is seeded from its name, so a clip is the same on every
//   run and every machine (tests compare them sample by sample).
// - Loops (music and ambience) are rendered into a circular buffer: a note or an echo that runs
//   past the end continues at the start, and filters and reverb are run round the loop until
//   they settle, so the end joins the start without a click.
// - Fast: the whole set synthesises in a fraction of a second; get() keeps each clip after its
//   first use.
// Needs only the standard library (and the developer log).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gr {

// Interleaved signed 16-bit PCM.
struct PcmClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;
  // Seconds.
  float length() const;
  bool empty() const { return samples.empty(); }
};

class Synth {
 public:
  // True for the names that have a recipe.
  static bool has(const std::string& name);
  // Every recipe's name: the one-shots, then the loops (music and ambience), each in the order
  // they were defined.
  static std::vector<std::string> names();
  // True for the clips made to loop seamlessly (music and ambience).
  static bool isLoop(const std::string& name);

  // Synthesises the clip afresh. An unknown name gives an empty clip (with that name) and an
  // error in the developer log naming it.
  static PcmClip make(const std::string& name);
  // The clip, synthesised on first use and kept. Unknown names give an empty clip (the error is
  // logged once per name). The reference stays valid until clearCache().
  static const PcmClip& get(const std::string& name);
  static void clearCache();

  // The clip as a RIFF WAV file (PCM, 16-bit) in memory.
  static std::vector<uint8_t> toWav(const PcmClip& clip);
};

}  // namespace gr
