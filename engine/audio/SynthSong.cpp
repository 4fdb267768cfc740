/*
 * Renders a Song into one looping buffer. renderSong() makes a SongRenderer for a single use; its
 * five part methods walk the steps in turn, read their pattern characters, work out pitch and
 * length from the chord of the bar, and mix the sound into a dry buffer and, for most parts, a
 * send buffer. The reverb runs last, over the collected sends. All parts draw from the caller's
 * random generator, so the order of the calls is part of the result.
 */
#include "engine/audio/SynthSong.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace gr::synth {
namespace {

// The order within each list matters: the bass takes index 1 as the chord's third. Types without a
// third supply their second tone there, 7 for Power and 2 for Sus2.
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

struct KitSounds {
  Drum kick, snare, hat, open;
};

// The hat and open entries are chosen between by the 'o' character, so a kit with equal entries
// has just one hat sound.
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

// Keeps the pitch class and changes only the octave: 50 in the range 38 to 49 becomes 38. A range
// of fewer than 12 notes would have no place for some pitches.
int wrapInto(int midi, int lo, int hi) {
  while (midi > hi) midi -= 12;
  while (midi < lo) midi += 12;
  return midi;
}

// Repeats a pattern of whatever length over the steps: for a 32-step motif, step 40 reads
// character 8. An empty one gives rests.
char at(const char* pattern, int step) {
  const int len = static_cast<int>(std::char_traits<char>::length(pattern));
  return len == 0 ? '.' : pattern[step % len];
}

// Steps a note that starts at `step` lasts: itself and the holds after it.
int heldSteps(const char* pattern, int step, int total) {
  // May look beyond the last step, because a hold can continue over the loop point. In "r-----r-"
  // the note at step 0 lasts 6 steps.
  int n = 1;
  while (n < 64 && step + n < total * 2 && at(pattern, step + n) == '-') ++n;
  return n;
}

class SongRenderer {
 public:
  // Both buffers have the same length, so a sample position means the same moment in each. The
  // step count and step length are declared before them and are therefore ready when they are
  // sized.
  SongRenderer(const Song& song, Rng& rng)
      : song_(song),
        rng_(rng),
        stepSeconds_(60.0f / song.bpm / 4.0f),
        steps_(song.bars * 16),
        dry_(samplesFor(steps_ * stepSeconds_), true),
        send_(dry_.size(), true) {}

  Buffer render() {
    pad();
    bass();
    arp();
    lead();
    drums();
    Reverb room(1.0f, 0.35f, 0.82f);
    room.apply(send_, dry_, song_.reverb * 3.0f);
    // Moving the buffer out avoids a copy but leaves the renderer empty, so render() is good for
    // one call.
    return std::move(dry_);
  }

 private:
  const Chord& chordAt(int step) const { return song_.chords[static_cast<size_t>((step / 16) % song_.chords.size())]; }

  // Swing and shuffle never meet on one step, as the first moves odd steps and the second every
  // fourth step from 2. At 126 bpm a step is about 0.119 s, so a shuffle of 0.6 delays steps 2, 6,
  // 10 and 14 by about 0.071 s.
  long sampleAt(int step) const {
    float s = static_cast<float>(step);
    if (step % 2 == 1) s += song_.swing;
    if (step % 4 == 2) s += song_.shuffle;
    return static_cast<long>(s * stepSeconds_ * kRate + 0.5f);
  }

  float humanise(float v) { return v * (1.0f + 0.08f * rng_.bipolar()); }

  // Notes repeat a lot (the same chord every few bars), so each is rendered once at full
  // velocity and mixed in at its own. Plucked strings are rendered every time: their noise
  // burst differs from pluck to pluck, as a real string's does.
  void note(Inst inst, int midi, int step, int held, float gain, float send) {
    const float v = humanise(gain);
    std::vector<float> fresh;
    const std::vector<float>* s;
    if (inst == Inst::Pluck || inst == Inst::Banjo) {
      fresh = renderNote(inst, midiHz(static_cast<float>(midi)), held * stepSeconds_ * 0.95f, v, rng_);
      s = &fresh;
    } else {
      // The length takes the low 16 bits and the pitch the next 16: pitch 60 held for 16 steps
      // gives 60 * 65536 + 16 below the instrument's bits. Strength is left out on purpose, since
      // it is applied when the note is mixed.
      const uint64_t key = (static_cast<uint64_t>(inst) << 32) | (static_cast<uint64_t>(midi) << 16) | static_cast<uint64_t>(held);
      auto it = notes_.find(key);
      if (it == notes_.end())
        it = notes_.emplace(key, renderNote(inst, midiHz(static_cast<float>(midi)), held * stepSeconds_ * 0.95f, 1.0f, rng_)).first;
      s = &it->second;
    }
    // Only notes from the cache still need their strength; the fresh ones were rendered with it.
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
        note(Inst::Guitar, wrapInto(song_.key + c.root, 38, 49), step, held, song_.padGain, 0.2f);
        continue;
      }
      for (int iv : chordIntervals(c.type)) {
        // Tones that pass the top of the window come down an octave, so neighbouring chords stay
        // close together. In key 57 the Maj7 chord on 8 is 65, 69, 72, 76 and becomes 65, 57, 60,
        // 64.
        const int midi = wrapInto(song_.key + c.root + iv, song_.key - 3, song_.key + 9);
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
      const int root = wrapInto(song_.key + c.root - 24, 28, 45);
      int midi = root;
      switch (ch) {
        case 'f': midi = root + 7; break;
        case 'o': midi = root + 12; break;
        case 't': midi = root + chordIntervals(c.type)[1]; break;
        // Leads into the next bar by a semitone from below. The root is folded before 1 is
        // subtracted, so the result lies directly under the note an 'r' would play there, even if
        // that is 27.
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
      for (int iv : chordIntervals(c.type)) tones.push_back(wrapInto(song_.key + 12 + c.root + iv, song_.key + 10, song_.key + 21));
      std::sort(tones.begin(), tones.end());
      // unique() removes only neighbours that are equal, so it depends on the sort before it.
      tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
      const int k = ch - '0';
      const int n = static_cast<int>(tones.size());
      const int midi = tones[static_cast<size_t>(k % n)] + 12 * (k / n);
      note(song_.arpInst, midi, step, heldSteps(song_.arp, step, steps_), song_.arpGain, 0.4f);
    }
  }

  bool inScale(int midi) const {
    static const std::array<bool, 12> major = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
    static const std::array<bool, 12> minor = {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0};
    // Gives the distance above the tonic as 0 to 11, also for notes below the key.
    const int d = ((midi - song_.key) % 12 + 12) % 12;
    return song_.minor ? minor[static_cast<size_t>(d)] : major[static_cast<size_t>(d)];
  }
  // The scale note `degrees` scale steps away from `midi`.
  int scaleStep(int midi, int degrees) const {
    const int dir = degrees < 0 ? -1 : 1;
    // The index runs towards the number of degrees in either direction, and each turn moves on to
    // the next scale note.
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
        const int m = song_.key + c.root + iv + 12 * oct + (song_.leadBase - song_.key) / 12 * 12;
        const int d = std::abs(m - target);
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
        static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 3, -3, 0};
        // Drawn before any note is played, so the moves are the same for every repeat of the
        // motif.
        moves.push_back(kMoves[rng_.below(9)]);
      }
    const int lo = song_.leadBase - 5, hi = song_.leadBase + 12;
    int prev = nearestChordTone(song_.leadBase + 4, song_.chords[0]);
    for (int step = 0, noteIndex = 0; step < steps_; ++step) {
      if (at(song_.lead, step) != 'x') continue;
      const int move = moves[static_cast<size_t>(noteIndex++ % moves.size())];
      const int held = heldSteps(song_.lead, step, steps_);
      int midi = scaleStep(prev, move);
      if (midi > hi || midi < lo) midi = scaleStep(prev, -move);
      // Uses the chord of the current bar, so the same move can land on different notes as the
      // harmony changes.
      if (step % 8 == 0 || held >= 4) midi = nearestChordTone(midi, chordAt(step));
      midi = std::clamp(midi, lo, hi);
      note(song_.leadInst, midi, step, held, song_.leadGain, 0.35f);
      // Stores the note as it was played, after landing and clamping, so the next move starts from
      // what is heard.
      prev = midi;
    }
  }

  void drums() {
    if (song_.drumGain <= 0.0f) return;
    const KitSounds kit = kitSounds(song_.kit);
    // Like a drum machine, each drum is one sample played at different strengths.
    std::map<Drum, std::vector<float>> sounds;
    auto hit = [&](Drum d, char ch, int step, float send) {
      const float v = humanise((ch == 'X' ? 1.0f : ch == 'g' ? 0.35f : 0.8f) * song_.drumGain);
      auto it = sounds.find(d);
      // Each drum is rendered on its first hit and reused for the rest of the song; only the
      // mixing gain differs.
      if (it == sounds.end()) it = sounds.emplace(d, renderDrum(d, 1.0f, rng_)).first;
      dry_.mix(it->second, sampleAt(step), v);
      if (send > 0.0f) send_.mix(it->second, sampleAt(step), send * v);
    };
    for (int step = 0; step < steps_; ++step) {
      if (char k = at(song_.kick, step); k != '.') hit(kit.kick, k, step, 0.0f);
      if (char s = at(song_.snare, step); s != '.') hit(kit.snare, s, step, 0.3f);
      if (char h = at(song_.hat, step); h != '.') hit(h == 'o' ? kit.open : kit.hat, h, step, 0.05f);
      if (song_.crashEvery > 0 && step % (16 * song_.crashEvery) == 0) hit(Drum::Crash, 'x', step, 0.2f);
    }
  }

  // Held by reference, like the generator, so both must outlive the renderer.
  const Song& song_;
  Rng& rng_;
  float stepSeconds_;
  int steps_;
  Buffer dry_;
  Buffer send_;
  std::map<uint64_t, std::vector<float>> notes_;
};

}  // namespace

Buffer renderSong(const Song& song, Rng& rng) { return SongRenderer(song, rng).render(); }

}  // namespace gr::synth
