// The building blocks of the synthesiser (for the recipes the game defines): a seeded random source,
// mono float buffers that can wrap round (loops), oscillators, filters, envelopes and a small
// reverb. Everything works at 44100 Hz on floats in about -1..1; Synth converts to 16 bits.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gr::synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

inline int samplesFor(float seconds) { return std::max(1, static_cast<int>(seconds * kRate + 0.5f)); }
// Equal temperament, A4 = midi 69 = 440 Hz.
inline float midiHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

// xorshift64*: small, fast and the same everywhere (std distributions are not).
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint32_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return static_cast<uint32_t>((s_ * 2685821657736338717ull) >> 32);
  }
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  float bipolar() { return 2.0f * uniform() - 1.0f; }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
  bool chance(float p) { return uniform() < p; }

 private:
  uint64_t s_;
};

// FNV-1a of the clip name: the seed of its noise.
inline uint64_t seedFor(std::string_view name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A mono mix. A looping buffer wraps writes past its end round to the start.
struct Buffer {
  std::vector<float> s;
  bool loop = false;
  Buffer(int n, bool looping) : s(static_cast<size_t>(std::max(1, n)), 0.0f), loop(looping) {}
  int size() const { return static_cast<int>(s.size()); }
  // Adds src * gain starting at sample `at` (may be negative or past the end for loops).
  void mix(const std::vector<float>& src, long at, float gain = 1.0f) {
    const long n = static_cast<long>(s.size());
    const long len = static_cast<long>(src.size());
    long from = 0;  // index into src
    if (!loop) {
      if (at < 0) from = -at;
      const long end = std::min(len, n - at);
      for (long i = from; i < end; ++i) s[static_cast<size_t>(at + i)] += src[static_cast<size_t>(i)] * gain;
      return;
    }
    long j = at % n;
    if (j < 0) j += n;
    while (from < len) {  // contiguous runs up to the end of the buffer, then wrap
      const long run = std::min(len - from, n - j);
      for (long i = 0; i < run; ++i) s[static_cast<size_t>(j + i)] += src[static_cast<size_t>(from + i)] * gain;
      from += run;
      j = 0;
    }
  }
  void mix(const Buffer& other, float gain = 1.0f) { mix(other.s, 0, gain); }
};

// sin(2 pi phase) from a table with linear interpolation: several times faster than std::sin
// and exact to about 1e-6, far below 16-bit resolution.
constexpr int kSineSize = 4096;
struct SineTable {
  float v[kSineSize + 1];
  SineTable() {
    for (int i = 0; i <= kSineSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineSize));
  }
};
inline const SineTable kSineTable;
inline float sine01(float phase) {
  int whole = static_cast<int>(phase);
  if (phase < static_cast<float>(whole)) --whole;  // floor, without a library call
  const float x = (phase - static_cast<float>(whole)) * kSineSize;
  const int i = std::min(static_cast<int>(x), kSineSize - 1);
  const float f = x - static_cast<float>(i);
  return kSineTable.v[i] + f * (kSineTable.v[i + 1] - kSineTable.v[i]);
}

// A cheap tanh-like saturation (exact at 0, +-1 beyond +-3).
inline float softClip(float x) {
  if (x >= 3.0f) return 1.0f;
  if (x <= -3.0f) return -1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// exp(-t / tau) stepped one sample at a time.
struct Decay {
  float v = 1.0f, k = 1.0f;
  explicit Decay(float tau) : k(std::exp(-1.0f / (std::max(tau, 1e-5f) * kRate))) {}
  float next() {
    const float r = v;
    v *= k;
    return r;
  }
};

// Band-limited-ish oscillators on a phase in [0, 1).
inline float polyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
inline float sawAt(float phase, float dt) { return 2.0f * phase - 1.0f - polyBlep(phase, dt); }
inline float squareAt(float phase, float dt, float duty = 0.5f) {
  float v = phase < duty ? 1.0f : -1.0f;
  v += polyBlep(phase, dt);
  float p2 = phase - duty;
  if (p2 < 0.0f) p2 += 1.0f;
  v -= polyBlep(p2, dt);
  return v;
}
inline float triangleAt(float phase) { return 4.0f * std::fabs(phase - 0.5f) - 1.0f; }
// Steps a phase by less than one cycle (every frequency here is far below the sample rate).
inline void advance(float& phase, float inc) {
  phase += inc;
  if (phase >= 1.0f) phase -= 1.0f;
}

// One-pole smoothing filter: lp() follows the input, hp() is what it leaves.
struct OnePole {
  float a = 1.0f, z = 0.0f;
  OnePole() = default;
  explicit OnePole(float cutoffHz) { set(cutoffHz); }
  void set(float cutoffHz) { a = 1.0f - std::exp(-kTwoPi * std::clamp(cutoffHz, 1.0f, 20000.0f) / kRate); }
  float lp(float x) { return z += a * (x - z); }
  float hp(float x) { return x - lp(x); }
};

// State-variable filter (trapezoidal), cheap enough to sweep every sample.
struct Svf {
  float ic1 = 0.0f, ic2 = 0.0f, g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
  float low = 0.0f, band = 0.0f, high = 0.0f;
  Svf() = default;
  Svf(float cutoffHz, float q) { set(cutoffHz, q); }
  void set(float cutoffHz, float q) {
    g = std::tan(kPi * std::clamp(cutoffHz, 10.0f, 0.45f * kRate) / kRate);
    k = 1.0f / std::max(0.1f, q);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void run(float x) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
  }
  float lp(float x) { run(x); return low; }
  float bp(float x) { run(x); return band; }
  float hp(float x) { run(x); return high; }
};

// Envelopes, t in seconds from the note's start.
inline float expDecay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }
// Attack ramp, hold until `len`, then a release ramp; zero after len + release.
inline float adsr(float t, float attack, float decay, float sustain, float len, float release) {
  if (t < 0.0f) return 0.0f;
  float v;
  if (t < attack) v = t / attack;
  else if (t < attack + decay) v = 1.0f - (1.0f - sustain) * (t - attack) / decay;
  else v = sustain;
  if (t > len) {
    const float r = (t - len) / release;
    // The level at the release point, so a short note fades from where it got to.
    const float atLen = len < attack ? len / attack
                        : len < attack + decay ? 1.0f - (1.0f - sustain) * (len - attack) / decay
                                               : sustain;
    v = r >= 1.0f ? 0.0f : atLen * (1.0f - r);
  }
  return v;
}
// A short fade-in so a hard-started sound does not click.
inline float fadeIn(float t, float seconds = 0.002f) { return t >= seconds ? 1.0f : std::max(0.0f, t / seconds); }

// Schroeder-style room: four combs in parallel and two allpasses in series. For a loop the
// last seconds of the input are run in first, so the tail of the end rings into the start.
class Reverb {
 public:
  explicit Reverb(float size = 1.0f, float damp = 0.3f, float feedback = 0.8f)
      : size_(size), damp_(damp), feedback_(feedback) {}

  // Adds the reverb of `send` into `out` (same length).
  void apply(const Buffer& send, Buffer& out, float wet) const {
    const int n = send.size();
    // A loop first runs in as much of its end as the room takes to fall by 60 dB.
    const float rounds = std::log(1e-3f) / std::log(std::clamp(feedback_, 0.1f, 0.99f));
    const int prime = send.loop ? std::min(n, static_cast<int>(rounds * 1617 * size_)) : 0;
    std::vector<float> x(static_cast<size_t>(prime + n));
    std::copy(send.s.end() - prime, send.s.end(), x.begin());
    std::copy(send.s.begin(), send.s.end(), x.begin() + prime);
    std::vector<float> acc(x.size());
    // The four combs run side by side (independent chains, so the processor overlaps them),
    // then the allpasses in series, each with its state in locals.
    static const int kComb[4] = {1557, 1617, 1491, 1422};
    static const int kAll[2] = {225, 556};
    struct Comb {
      float* line;
      size_t len, pos;
      float store;
    };
    std::vector<float> lines[4];
    Comb comb[4];
    for (int c = 0; c < 4; ++c) {
      lines[c].assign(static_cast<size_t>(std::max(1.0f, kComb[c] * size_)), 0.0f);
      comb[c] = {lines[c].data(), lines[c].size(), 0, 0.0f};
    }
    const float d = damp_, fb = feedback_;
    auto tick = [d, fb](Comb& c, float in) {
      const float y = c.line[c.pos];
      c.store = y * (1.0f - d) + c.store * d;
      c.line[c.pos] = in + c.store * fb;
      if (++c.pos >= c.len) c.pos = 0;
      return y;
    };
    Comb c0 = comb[0], c1 = comb[1], c2 = comb[2], c3 = comb[3];
    for (size_t i = 0; i < x.size(); ++i) {
      const float in = x[i];
      acc[i] = 0.25f * (tick(c0, in) + tick(c1, in) + tick(c2, in) + tick(c3, in));
    }
    for (int len : kAll) {
      std::vector<float> line(static_cast<size_t>(std::max(1.0f, len * size_)), 0.0f);
      float* l = line.data();
      const size_t size = line.size();
      size_t pos = 0;
      for (float& v : acc) {
        const float b = l[pos];
        l[pos] = v + b * 0.5f;
        if (++pos >= size) pos = 0;
        v = b - v * 0.5f;
      }
    }
    for (int i = 0; i < n; ++i) out.s[static_cast<size_t>(i)] += wet * acc[static_cast<size_t>(prime + i)];
  }

 private:
  float size_, damp_, feedback_;
};

// A slow wobble that repeats exactly `cycles` times over a loop of `n` samples.
inline float loopLfo(int i, int n, int cycles, float phase = 0.0f) {
  return sine01(static_cast<float>(static_cast<double>(cycles) * i / n) + phase);
}

}  // namespace gr::synth
