// The music loops. Each track is a chord progression (one chord a bar) played by up to five
// parts (pad, bass, arpeggio, lead, drums) from 16-step patterns; the lead melody is a seeded
// motif that repeats over the changing chords, so it sounds composed rather than random.
// Everything is written into a circular buffer of a whole number of bars, so the track loops.
#include <array>
#include <map>
#include <string>

#include "engine/audio/SynthInstruments.h"
#include "engine/audio/SynthRecipes.h"

namespace gr::synth {
namespace {

enum ChordType { Maj, Min, Dom7, Maj7, Min7, Power, Sus2 };

struct Chord {
  int root;  // semitones above the key note
  ChordType type;
};

// Offsets in semitones above the chord's root, lowest first. The bass reads index 1 for its 't'
// step, so each type listed here must keep at least two entries; the {0} at the end is reached
// only by a value outside the enum.
std::vector<int> chordIntervals(ChordType t) {
  switch (t) {
    case Maj: return {0, 4, 7};
    case Min: return {0, 3, 7};
    case Dom7: return {0, 4, 7, 10};
    case Maj7: return {0, 4, 7, 11};
    case Min7: return {0, 3, 7, 10};
    case Power: return {0, 7, 12};
    case Sus2: return {0, 2, 7};
  }
  return {0};
}

enum class Kit { Pop, Electro, Chip, Light, Brush, Rock };

struct KitSounds {
  Drum kick, snare, hat, open;
};

// Maps each drum line of a song to a voice. Chip and Light give the same voice for the closed and
// the open hat, so in those kits an 'o' on the hat line sounds just like an 'x'.
KitSounds kitSounds(Kit k) {
  switch (k) {
    case Kit::Pop: return {Drum::Kick, Drum::Snare, Drum::HatClosed, Drum::HatOpen};
    case Kit::Electro: return {Drum::Kick808, Drum::Clap, Drum::HatClosed, Drum::HatOpen};
    case Kit::Chip: return {Drum::ChipKick, Drum::ChipSnare, Drum::ChipHat, Drum::ChipHat};
    case Kit::Light: return {Drum::Kick, Drum::Brush, Drum::Shaker, Drum::Shaker};
    case Kit::Brush: return {Drum::Kick, Drum::Brush, Drum::Shaker, Drum::HatOpen};
    case Kit::Rock: return {Drum::Kick, Drum::Snare, Drum::HatClosed, Drum::HatOpen};
  }
  return {Drum::Kick, Drum::Snare, Drum::HatClosed, Drum::HatOpen};
}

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
  // One entry a bar, starting again from the first when the song has more bars than chords. It
  // must not be empty: chordAt() takes a remainder by its size and lead() reads the first entry.
  std::vector<Chord> chords;
  Inst padInst = Inst::Pad;
  // A gain of zero or less switches a part off: its method returns before it reads the pattern or
  // draws a random number. The same holds for the bass, arpeggio, lead and drum gains.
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
  // Centre of the lead's register: the melody is kept from 5 semitones below this note to 12 above
  // it, so 72 allows 67 to 84.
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

const std::vector<Song>& songs() {
  // Built on the first call and kept for the rest of the program, which matters because the
  // recipes hold references to these elements. Designated initialisers must follow the order of
  // the fields in Song. A field left out keeps its default, so BG_Music3, which names no pad gain,
  // has no pad at all.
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
  return list;
}

// Moves a note by whole octaves until it lies within lo to hi, so its pitch class is kept. The
// range must span at least 12 notes, or a note raised by the second loop could end above hi. For
// example 24 with the range 28 to 45 becomes 36.
int wrapInto(int midi, int lo, int hi) {
  while (midi > hi) midi -= 12;
  while (midi < lo) midi += 12;
  return midi;
}

// Reads the pattern as if it repeated for ever, so a 16-step bar serves the whole song. An empty
// pattern reads as rests, which also avoids a remainder by zero. The step must not be negative.
char at(const char* pattern, int step) {
  const int len = static_cast<int>(std::char_traits<char>::length(pattern));
  return len == 0 ? '.' : pattern[step % len];
}

// Steps a note that starts at `step` lasts: itself and the holds after it.
int heldSteps(const char* pattern, int step, int total) {
  // Counts on past the end of the song, up to twice its length, because a note in the last bar may
  // be held over the loop point. The limit of 64 steps is four bars. For "x---------------" the
  // count from step 0 stops at the 'x' of step 16 and gives 16.
  int n = 1;
  while (n < 64 && step + n < total * 2 && at(pattern, step + n) == '-') ++n;
  return n;
}

class SongRenderer {
 public:
  // The members are initialised in the order they are declared, and the buffers need the step
  // length and step count first. A step is a quarter of a beat: at 124 bpm it is 60 / 124 / 4,
  // about 0.121 s, so 8 bars of 16 steps last about 15.5 s.
  SongRenderer(const Song& song, Rng& rng)
      : song_(song),
        rng_(rng),
        stepSeconds_(60.0f / song.bpm / 4.0f),
        steps_(song.bars * 16),
        dry_(samplesFor(steps_ * stepSeconds_), true),
        send_(dry_.size(), true) {}

  // Runs once per object, because the finished buffer is moved out at the end. The parts draw from
  // one random generator in turn, so changing their order changes the notes and strengths that
  // come out. The reverb must wait until all of them have added to the send buffer.
  Buffer render() {
    pad();
    bass();
    arp();
    lead();
    drums();
    Reverb room(1.0f, 0.35f, 0.82f);
    room.apply(send_, dry_, song_.reverb * 3.0f);
    return std::move(dry_);
  }

 private:
  // Dividing by 16 gives the bar. A step beyond the last bar is allowed and wraps: with 4 chords,
  // step 78 is in bar 4 and yields chord 0.
  const Chord& chordAt(int step) const { return song_.chords[static_cast<size_t>((step / 16) % song_.chords.size())]; }

  // Only the start time is delayed, not the note's length. Steps 1, 3, 5 and so on take the swing,
  // while steps 2, 6, 10 and 14 take the shuffle. At 94 bpm a step is about 0.16 s, so a swing of
  // 0.22 makes the odd ones about 0.035 s late. Adding 0.5 rounds to the nearest sample.
  long sampleAt(int step) const {
    float s = static_cast<float>(step);
    if (step % 2 == 1) s += song_.swing;
    if (step % 4 == 2) s += song_.shuffle;
    return static_cast<long>(s * stepSeconds_ * kRate + 0.5f);
  }

  // Varies the strength a little from hit to hit. The draw comes from the shared generator, so
  // adding or removing a note also shifts the draws that later notes and parts receive.
  float humanise(float v) { return v * (1.0f + 0.08f * rng_.bipolar()); }

  // Notes repeat a lot (the same chord every few bars), so each is rendered once at full
  // velocity and mixed in at its own. Plucked strings are rendered every time: their noise
  // burst differs from pluck to pluck, as a real string's does.
  void note(Inst inst, int midi, int step, int held, float gain, float send) {
    const float v = humanise(gain);
    std::vector<float> fresh;
    const std::vector<float>* s;
    if (inst == Inst::Pluck || inst == Inst::Banjo) {
      // The strength goes into the rendering itself here, and the note is asked to last 95% of its
      // steps, a little short of the next one.
      fresh = renderNote(inst, midiHz(static_cast<float>(midi)), held * stepSeconds_ * 0.95f, v, rng_);
      s = &fresh;
    } else {
      // Packs the three things that tell cached notes apart: the instrument from bit 32, the pitch
      // from bit 16 and the length below that. The length is at most 64, so it cannot run into the
      // pitch. Tempo is not part of the key, which is right only while the cache serves a single
      // song.
      const uint64_t key = (static_cast<uint64_t>(inst) << 32) | (static_cast<uint64_t>(midi) << 16) | static_cast<uint64_t>(held);
      auto it = notes_.find(key);
      if (it == notes_.end())
        it = notes_.emplace(key, renderNote(inst, midiHz(static_cast<float>(midi)), held * stepSeconds_ * 0.95f, 1.0f, rng_)).first;
      s = &it->second;
    }
    // A plucked note already carries its strength from the rendering, so scaling it by v again
    // would apply it twice. A cached note was rendered at 1 and gets its strength here.
    const float g = s == &fresh ? 1.0f : v;
    dry_.mix(*s, sampleAt(step), g);
    if (send > 0.0f) send_.mix(*s, sampleAt(step), send * g);
  }

  void pad() {
    if (song_.padGain <= 0.0f) return;
    for (int step = 0; step < steps_; ++step) {
      if (at(song_.pad, step) != 'x') continue;
      const int held = heldSteps(song_.pad, step, steps_);
      const Chord& c = chordAt(step);
      if (song_.padInst == Inst::Guitar) {  // the guitar plays its own fifth: the root only
        // The range holds exactly 12 notes, so each root has a single place in it. With key 50,
        // the roots 0, 10, 5 and 7 become 38, 48, 43 and 45.
        note(Inst::Guitar, wrapInto(song_.key + c.root, 38, 49), step, held, song_.padGain, 0.2f);
        continue;
      }
      for (int iv : chordIntervals(c.type)) {
        // Folding each tone separately keeps all chords in one register, as inversions, instead of
        // moving the whole block with the root. In key 60 the major chord on 7 is 67, 71, 74; the
        // window 57 to 69 turns it into 67, 59, 62.
        const int midi = wrapInto(song_.key + c.root + iv, song_.key - 3, song_.key + 9);
        // Three or four tones sound together, so each gets less than half of the part's gain.
        note(song_.padInst, midi, step, held, song_.padGain * 0.45f, 0.5f);
      }
    }
  }

  void bass() {
    if (song_.bassGain <= 0.0f) return;
    for (int step = 0; step < steps_; ++step) {
      const char ch = at(song_.bass, step);
      if (ch == '.' || ch == '-') continue;
      const Chord& c = chordAt(step);
      // Only the root is folded into 28 to 45. The fifth, third and octave are added afterwards
      // and may go above 45. In key 48 the tonic chord gives 48 - 24 = 24, which is raised to 36.
      const int root = wrapInto(song_.key + c.root - 24, 28, 45);
      int midi = root;
      switch (ch) {
        case 'f': midi = root + 7; break;
        case 'o': midi = root + 12; break;
        // Takes the chord's second tone, whatever it is: 3 or 4 semitones for the minor and major
        // types, but 2 for Sus2 and 7 for Power.
        case 't': midi = root + chordIntervals(c.type)[1]; break;
        // Looks one bar ahead, and in the last bar wraps round to the chord that the loop starts
        // with. In key 52 with a next root of 5, the target is 52 + 5 - 24 = 33 and the note
        // played is 32.
        case 'a': midi = wrapInto(song_.key + chordAt(step + 16).root - 24, 28, 45) - 1; break;
        default: break;
      }
      note(song_.bassInst, midi, step, heldSteps(song_.bass, step, steps_), song_.bassGain, 0.0f);
    }
  }

  void arp() {
    if (song_.arpGain <= 0.0f) return;
    for (int step = 0; step < steps_; ++step) {
      const char ch = at(song_.arp, step);
      if (ch < '0' || ch > '9') continue;
      const Chord& c = chordAt(step);
      std::vector<int> tones;
      // The window holds exactly 12 notes, so tones an octave apart, such as 0 and 12 of a Power
      // chord, fall on the same note.
      for (int iv : chordIntervals(c.type)) tones.push_back(wrapInto(song_.key + 12 + c.root + iv, song_.key + 10, song_.key + 21));
      // Sorting makes digit 0 the lowest tone in the window, which need not be the root. In key 55
      // the major chord on 5 gives 72, 76 and 67, so digit 0 plays 67, its fifth.
      std::sort(tones.begin(), tones.end());
      // Without this a doubled tone would use up two digits, and the step into the next octave
      // would come one digit late.
      tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
      const int k = ch - '0';
      const int n = static_cast<int>(tones.size());
      // Digits beyond the chord go up by octaves. With the tones 67, 71, 74, digit 3 has remainder
      // 0 and quotient 1 and plays 79, and digit 4 plays 83.
      const int midi = tones[static_cast<size_t>(k % n)] + 12 * (k / n);
      note(song_.arpInst, midi, step, heldSteps(song_.arp, step, steps_), song_.arpGain, 0.4f);
    }
  }

  bool inScale(int midi) const {
    static const std::array<bool, 12> major = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
    static const std::array<bool, 12> minor = {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0};
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // remainder. A note one below the key gives -1, then 11.
    const int d = ((midi - song_.key) % 12 + 12) % 12;
    return song_.minor ? minor[static_cast<size_t>(d)] : major[static_cast<size_t>(d)];
  }
  // The scale note `degrees` scale steps away from `midi`.
  int scaleStep(int midi, int degrees) const {
    // Counts scale notes only and passes over the others. In a major key of 60, two degrees down
    // from 76 goes through 74 to 72. A move of 0 returns the note unchanged, even if it is outside
    // the scale.
    const int dir = degrees < 0 ? -1 : 1;
    for (int i = 0; i != degrees; i += dir) {
      do midi += dir;
      while (!inScale(midi));
    }
    return midi;
  }
  int nearestChordTone(int target, const Chord& c) const {
    int best = target, bestDist = 100;
    for (int iv : chordIntervals(c.type))
      for (int oct = -2; oct <= 2; ++oct) {
        // The last term moves the search by the whole octaves between the key and the lead's base,
        // dropping the remainder: a base of 74 over key 55 is 19 apart and adds 12. The loop then
        // tries two octaves to either side.
        const int m = song_.key + c.root + iv + 12 * oct + (song_.leadBase - song_.key) / 12 * 12;
        const int d = std::abs(m - target);
        // On a tie the tone found first stays, as the comparison is strict. For a target of 74
        // over a major chord on 60, both 72 and 76 are 2 away and 72 wins.
        if (d < bestDist) bestDist = d, best = m;
      }
    return best;
  }

  // The motif is a list of moves drawn once; every repeat replays the moves over the chords
  // under it, landing strong notes on chord tones.
  void lead() {
    if (song_.leadGain <= 0.0f) return;
    const int motifSteps = static_cast<int>(std::char_traits<char>::length(song_.lead));
    if (motifSteps == 0) return;
    std::vector<int> moves;
    for (int step = 0; step < motifSteps; ++step)
      if (song_.lead[step] == 'x') {
        // The single steps -1 and 1 are listed twice, so they turn up more often than the leaps.
        static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 3, -3, 0};
        moves.push_back(kMoves[rng_.below(9)]);
      }
    const int lo = song_.leadBase - 5, hi = song_.leadBase + 12;
    // The melody starts near a point 4 semitones above the base, on a tone of the first chord: a
    // base of 72 in key 60 with a major chord starts from 76, and the first move goes from there.
    int prev = nearestChordTone(song_.leadBase + 4, song_.chords[0]);
    for (int step = 0, noteIndex = 0; step < steps_; ++step) {
      if (at(song_.lead, step) != 'x') continue;
      // There is one move for each 'x' of the pattern, so the index returns to 0 just as the
      // pattern starts again. The pitch carries over, which is why a repeat has the same shape but
      // not always the same notes.
      const int move = moves[static_cast<size_t>(noteIndex++ % moves.size())];
      const int held = heldSteps(song_.lead, step, steps_);
      int midi = scaleStep(prev, move);
      // A move that would leave the range is taken the other way. With a limit of 84 in a major
      // key of 60, three degrees up from 83 reaches 88, so the note becomes 77 instead.
      if (midi > hi || midi < lo) midi = scaleStep(prev, -move);
      // Strong notes are those on the first and third beat of a bar, or those held for a beat or
      // longer.
      if (step % 8 == 0 || held >= 4) midi = nearestChordTone(midi, chordAt(step));
      // Has to come last, since turning the move round or landing on a chord tone can still leave
      // the range.
      midi = std::clamp(midi, lo, hi);
      note(song_.leadInst, midi, step, held, song_.leadGain, 0.35f);
      prev = midi;
    }
  }

  void drums() {
    if (song_.drumGain <= 0.0f) return;
    const KitSounds kit = kitSounds(song_.kit);
    // Like a drum machine, each drum is one sample played at different strengths.
    std::map<Drum, std::vector<float>> sounds;
    auto hit = [&](Drum d, char ch, int step, float send) {
      // An accent plays at full gain, a ghost note at 0.35 and other hits at 0.8, before the small
      // random variation.
      const float v = humanise((ch == 'X' ? 1.0f : ch == 'g' ? 0.35f : 0.8f) * song_.drumGain);
      auto it = sounds.find(d);
      if (it == sounds.end()) it = sounds.emplace(d, renderDrum(d, 1.0f, rng_)).first;
      dry_.mix(it->second, sampleAt(step), v);
      if (send > 0.0f) send_.mix(it->second, sampleAt(step), send * v);
    };
    for (int step = 0; step < steps_; ++step) {
      if (char k = at(song_.kick, step); k != '.') hit(kit.kick, k, step, 0.0f);
      if (char s = at(song_.snare, step); s != '.') hit(kit.snare, s, step, 0.3f);
      if (char h = at(song_.hat, step); h != '.') hit(h == 'o' ? kit.open : kit.hat, h, step, 0.05f);
      // The first test also keeps the remainder from dividing by zero. With a crash every 4 bars
      // in an 8-bar song, it falls on steps 0 and 64.
      if (song_.crashEvery > 0 && step % (16 * song_.crashEvery) == 0) hit(Drum::Crash, 'x', step, 0.2f);
    }
  }

  const Song& song_;
  Rng& rng_;
  float stepSeconds_;
  int steps_;
  Buffer dry_;
  Buffer send_;
  // Rendered notes, kept for the life of this renderer. A map does not move its elements when
  // others are inserted, so note() can use a pointer into it.
  std::map<uint64_t, std::vector<float>> notes_;
};

}  // namespace

void addMusicRecipes(std::vector<Recipe>& out) {
  // Each recipe refers to its song in the static list, so the reference stays valid however late
  // the clip is made. Every call builds a new SongRenderer, so no buffer or cached note passes
  // from one rendering to the next.
  for (const Song& song : songs())
    out.push_back({song.name, true, [&song](Rng& rng) { return SongRenderer(song, rng).render(); }});
}

}  // namespace gr::synth
