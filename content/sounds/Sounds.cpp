// The short sounds (UI, gun, glass, jingles) and the ambient loops of the three environments.
#include <cmath>

#include "engine/audio/SynthInstruments.h"
#include "engine/audio/SynthRecipes.h"

namespace gr::synth {
namespace {

float tOf(int i) { return static_cast<float>(i) / kRate; }

// A tone whose frequency is rounded so that it fits a whole number of cycles in the loop.
struct LoopTone {
  float cycles;
  int n;
  LoopTone(float approxHz, int loopSamples)
      : cycles(std::round(approxHz * static_cast<float>(loopSamples) / kRate)), n(loopSamples) {}
  // Phase in cycles at sample i (double: long loops lose precision in float).
  double phase(int i) const { return static_cast<double>(cycles) * i / n; }
  // The fraction of the phase, to feed sine01.
  float frac(int i) const {
    const double p = phase(i);
    return static_cast<float>(p - std::floor(p));
  }
  float sine(int i, float phaseOffset = 0.0f) const { return sine01(frac(i) + phaseOffset); }
};

// ---------------------------------------------------------------- UI and gun

Buffer click(Rng& rng) {
  Buffer b(samplesFor(0.045f), false);
  OnePole hp(3000.0f);
  for (int i = 0; i < b.size(); ++i) {
    const float t = tOf(i);
    const float tone = sine01(1750.0f * t) * expDecay(t, 0.007f) +
                       0.3f * sine01(3500.0f * t) * expDecay(t, 0.003f);
    const float tick = hp.hp(rng.bipolar()) * expDecay(t, 0.0012f) * 0.6f;
    b.s[static_cast<size_t>(i)] = (tone + tick) * fadeIn(t, 0.0004f);
  }
  return b;
}

Buffer shoot(Rng& rng) {
  Buffer b(samplesFor(0.85f), false);
  Buffer send(b.size(), false);
  Svf crack(9000.0f, 0.7f), body(700.0f, 0.8f), tail(1200.0f, 0.6f);
  OnePole echoCut(300.0f);  // the echo off the surroundings carries no thump
  float thump = 0.0f;
  for (int i = 0; i < b.size(); ++i) {
    const float t = tOf(i);
    if ((i & 15) == 0) crack.set(2000.0f + 12000.0f * expDecay(t, 0.02f), 0.7f);
    const float noise = rng.bipolar();
    const float c = crack.lp(noise) * expDecay(t, 0.014f) * 2.2f;
    const float bo = body.lp(noise) * expDecay(t, 0.07f) * 1.1f;
    const float th = sine01(thump) * expDecay(t, 0.06f) * 1.1f;
    advance(thump, (45.0f + 110.0f * expDecay(t, 0.03f)) / kRate);
    const float ta = tail.bp(noise) * expDecay(t, 0.22f) * 0.25f;
    const float x = std::tanh(1.6f * (c + bo + th + ta)) * fadeIn(t, 0.0003f);
    b.s[static_cast<size_t>(i)] = x;
    send.s[static_cast<size_t>(i)] = echoCut.hp(x) * expDecay(t, 0.05f);
  }
  Reverb room(0.8f, 0.4f, 0.75f);
  room.apply(send, b, 0.5f);
  return b;
}

// A breaking bottle: one hard crack, then many short glassy tinkles (bright inharmonic
// partials that ring for a few milliseconds) thinning out as the shards settle.
Buffer bottleBreak(Rng& rng) {
  Buffer b(samplesFor(1.1f), false);
  {
    Svf hp(2000.0f, 0.7f);
    std::vector<float> crack(static_cast<size_t>(samplesFor(0.06f)));
    for (size_t i = 0; i < crack.size(); ++i) {
      const float t = tOf(static_cast<int>(i));
      crack[i] = hp.hp(rng.bipolar()) * expDecay(t, 0.008f) * 0.9f +
                 sine01(320.0f * t) * expDecay(t, 0.015f) * 0.35f;
    }
    b.mix(crack, 0);
  }
  for (int k = 0; k < 48; ++k) {
    const float u = rng.uniform();
    const float start = 0.004f + 0.65f * u * u;  // dense at first, then sparse
    const float f0 = rng.range(2500.0f, 7500.0f);
    float ratios[3] = {1.0f, rng.range(1.7f, 2.9f), rng.range(3.1f, 4.7f)};
    float amps[3] = {1.0f, 0.5f, 0.3f};
    for (int p = 0; p < 3; ++p)
      if (f0 * ratios[p] > 18000.0f) amps[p] = 0.0f, ratios[p] = 1.0f;  // nothing above hearing (or aliasing)
    const float tau = rng.range(0.008f, 0.045f);
    const float vel = rng.range(0.25f, 0.7f) * (1.0f - 0.7f * start / 0.7f);
    std::vector<float> tink(static_cast<size_t>(samplesFor(tau * 6.0f)));
    float phase[3] = {0.0f, 0.0f, 0.0f};
    Decay env[3] = {Decay(tau), Decay(tau / 2.0f), Decay(tau / 3.0f)};
    for (size_t i = 0; i < tink.size(); ++i) {
      float x = 0.0f;
      for (int p = 0; p < 3; ++p) {
        x += amps[p] * sine01(phase[p]) * env[p].next();
        advance(phase[p], f0 * ratios[p] / kRate);
      }
      tink[i] = vel * x * fadeIn(tOf(static_cast<int>(i)), 0.0005f);
    }
    b.mix(tink, static_cast<long>(start * kRate));
  }
  // Small shards skittering on the ground.
  for (int k = 0; k < 20; ++k) {
    const float start = rng.range(0.05f, 0.85f);
    Svf hp(4000.0f, 0.8f);
    std::vector<float> grit(static_cast<size_t>(samplesFor(0.02f)));
    const float vel = rng.range(0.1f, 0.3f);
    for (size_t i = 0; i < grit.size(); ++i) grit[i] = vel * hp.hp(rng.bipolar()) * expDecay(tOf(static_cast<int>(i)), 0.003f);
    b.mix(grit, static_cast<long>(start * kRate));
  }
  Buffer send = b;
  Reverb room(0.6f, 0.2f, 0.7f);
  room.apply(send, b, 0.25f);
  return b;
}

Buffer coin(Rng&) {
  Buffer b(samplesFor(0.5f), false);
  const float first = midiHz(83), second = midiHz(88);  // B5 then E6
  float p = 0.0f;
  for (int i = 0; i < b.size(); ++i) {
    const float t = tOf(i);
    const bool two = t >= 0.075f;
    const float hz = two ? second : first;
    const float env = two ? expDecay(t - 0.075f, 0.13f) : 1.0f;
    const float x = 0.5f * squareAt(p, hz / kRate) + 0.5f * sine01(p);
    advance(p, hz / kRate);
    b.s[static_cast<size_t>(i)] = x * env * fadeIn(t, 0.001f) * std::min(1.0f, (0.5f - t) / 0.02f);
  }
  return b;
}

// A metallic click: a noise tick and a short ring.
std::vector<float> metalClick(Rng& rng, float ringHz, float ringTau, float gain) {
  std::vector<float> out(static_cast<size_t>(samplesFor(ringTau * 6.0f + 0.01f)));
  Svf hp(2500.0f, 0.7f), ring(ringHz, 8.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = tOf(static_cast<int>(i));
    const float n = rng.bipolar();
    out[i] = gain * (hp.hp(n) * expDecay(t, 0.003f) + 0.6f * ring.bp(n * expDecay(t, 0.002f) * 8.0f) * expDecay(t, ringTau));
  }
  return out;
}

// Filtered noise whose band slides from one frequency to another: a slide or a magazine.
std::vector<float> scrape(Rng& rng, float seconds, float fromHz, float toHz, float gain) {
  std::vector<float> out(static_cast<size_t>(samplesFor(seconds)));
  Svf bp(fromHz, 3.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(out.size());
    if ((i & 15) == 0) bp.set(fromHz + (toHz - fromHz) * u, 3.0f);
    out[i] = gain * bp.bp(rng.bipolar()) * sine01(0.5f * u);
  }
  return out;
}

Buffer reload(Rng& rng) {
  Buffer b(samplesFor(0.75f), false);
  b.mix(metalClick(rng, 2600.0f, 0.01f, 0.6f), 0);
  b.mix(scrape(rng, 0.08f, 1500.0f, 2500.0f, 0.5f), samplesFor(0.1f));
  std::vector<float> thunk(static_cast<size_t>(samplesFor(0.08f)));
  for (size_t i = 0; i < thunk.size(); ++i) {
    const float t = tOf(static_cast<int>(i));
    thunk[i] = 0.7f * sine01(180.0f * t) * expDecay(t, 0.025f) * fadeIn(t);
  }
  b.mix(thunk, samplesFor(0.34f));
  b.mix(metalClick(rng, 3000.0f, 0.012f, 0.7f), samplesFor(0.34f));
  b.mix(scrape(rng, 0.07f, 800.0f, 3000.0f, 0.7f), samplesFor(0.52f));
  b.mix(metalClick(rng, 3500.0f, 0.02f, 1.0f), samplesFor(0.6f));
  return b;
}

// The soft tick of the last ten seconds: a short wooden knock, quieter than any shot.
Buffer tick(Rng& rng) {
  Buffer b(samplesFor(0.06f), false);
  for (int i = 0; i < b.size(); ++i) {
    const float t = tOf(i);
    b.s[static_cast<size_t>(i)] = (0.5f * sine01(1250.0f * t) + 0.08f * rng.bipolar()) * expDecay(t, 0.01f) * fadeIn(t, 0.0005f);
  }
  return b;
}

// The dry click of a trigger on an empty chamber.
Buffer empty(Rng& rng) {
  Buffer b(samplesFor(0.09f), false);
  b.mix(metalClick(rng, 4200.0f, 0.006f, 1.0f), 0);
  std::vector<float> knock(static_cast<size_t>(samplesFor(0.03f)));
  for (size_t i = 0; i < knock.size(); ++i) {
    const float t = tOf(static_cast<int>(i));
    knock[i] = 0.35f * sine01(900.0f * t) * expDecay(t, 0.004f) * fadeIn(t);
  }
  b.mix(knock, 0);
  return b;
}

// ---------------------------------------------------------------- jingles

struct Note {
  Inst inst;
  int midi;
  float start, held, gain;
};

Buffer jingle(const std::vector<Note>& notes, float seconds, float reverb, Rng& rng) {
  Buffer b(samplesFor(seconds), false);
  Buffer send(b.size(), false);
  for (const Note& n : notes) {
    auto s = renderNote(n.inst, midiHz(static_cast<float>(n.midi)), n.held, n.gain, rng);
    b.mix(s, static_cast<long>(n.start * kRate));
    send.mix(s, static_cast<long>(n.start * kRate));
  }
  Reverb room(1.2f, 0.3f, 0.8f);
  room.apply(send, b, reverb);
  // Fades the last 50 ms so nothing is cut off abruptly.
  const int fade = samplesFor(0.05f);
  for (int i = 0; i < fade; ++i) b.s[static_cast<size_t>(b.size() - 1 - i)] *= static_cast<float>(i) / fade;
  return b;
}

void addDrum(Buffer& b, Drum d, float at, float v, Rng& rng) { b.mix(renderDrum(d, v, rng), static_cast<long>(at * kRate)); }

// A rising brass arpeggio to a held major chord.
Buffer levelFinish(Rng& rng) {
  const float s = 0.12f;
  std::vector<Note> notes = {
      {Inst::Brass, 67, 0 * s, s, 0.7f},       {Inst::Brass, 72, 1 * s, s, 0.7f},
      {Inst::Brass, 76, 2 * s, s, 0.75f},      {Inst::Brass, 79, 3 * s, 0.1f, 0.8f},
      {Inst::Brass, 84, 4 * s, 0.9f, 0.9f},    {Inst::Brass, 72, 4 * s, 0.9f, 0.45f},
      {Inst::Brass, 76, 4 * s, 0.9f, 0.45f},   {Inst::Brass, 79, 4 * s, 0.9f, 0.45f},
      {Inst::Bell, 96, 4 * s, 0.8f, 0.25f},    {Inst::SubBass, 48, 4 * s, 0.9f, 0.6f},
  };
  Buffer b = jingle(notes, 2.0f, 0.4f, rng);
  addDrum(b, Drum::Kick, 4 * s, 0.7f, rng);
  addDrum(b, Drum::Crash, 4 * s, 0.6f, rng);
  return b;
}

// A bouncy major tune with a bass, a snare on the off-beats and a final crash.
Buffer gameEnd(Rng& rng) {
  const float e = 0.17f;  // an eighth note
  std::vector<Note> notes;
  const int melody[] = {76, 79, 84, 79, 81, 83, 84};
  const float lens[] = {1, 1, 1, 1, 1, 1, 4};
  for (int i = 0; i < 7; ++i) {
    notes.push_back({Inst::SquareLead, melody[i], i * e, lens[i] * e * 0.9f, 0.5f});
    notes.push_back({Inst::Bell, melody[i] + 12, i * e, lens[i] * e, 0.25f});
  }
  const int bassNotes[] = {48, 48, 53, 55, 48};
  const float bassAt[] = {0, 2, 4, 5, 6};
  for (int i = 0; i < 5; ++i) notes.push_back({Inst::SubBass, bassNotes[i], bassAt[i] * e, e * (i == 4 ? 4 : 0.9f), 0.7f});
  for (int iv : {0, 4, 7}) notes.push_back({Inst::Pad, 60 + iv, 6 * e, 4 * e, 0.35f});
  Buffer b = jingle(notes, 2.6f, 0.3f, rng);
  for (int i = 0; i < 6; ++i) addDrum(b, i % 2 == 0 ? Drum::Kick : Drum::Snare, i * e, 0.5f, rng);
  addDrum(b, Drum::Kick, 6 * e, 0.7f, rng);
  addDrum(b, Drum::Crash, 6 * e, 0.5f, rng);
  return b;
}

// A muted trombone sighing down a semitone at a time, the last note wobbling.
Buffer gameOver(Rng& rng) {
  Buffer b(samplesFor(2.9f), false);
  Buffer send(b.size(), false);
  const int midis[] = {67, 66, 65, 64};
  const float starts[] = {0.0f, 0.5f, 1.0f, 1.5f};
  const float helds[] = {0.42f, 0.42f, 0.42f, 1.1f};
  for (int k = 0; k < 4; ++k) {
    const float release = 0.12f;
    std::vector<float> s(static_cast<size_t>(samplesFor(helds[k] + release)));
    float p1 = 0.0f, p2 = 0.5f, vib = 0.0f;
    const float hz = midiHz(static_cast<float>(midis[k] - 12));
    const bool last = k == 3;
    Svf wah(500.0f, 2.5f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = tOf(static_cast<int>(i));
      const float wobble = last ? 0.03f * std::min(1.0f, t / 0.3f) * sine01(vib) : 0.0f;
      advance(vib, 5.5f / kRate);
      const float f = hz * (1.0f + wobble) * (1.0f - 0.01f * expDecay(t, 0.05f));
      const float x = sawAt(p1, f / kRate) + sawAt(p2, f * 1.004f / kRate);
      advance(p1, f / kRate);
      advance(p2, f * 1.004f / kRate);
      // The mute opens and closes on every note: "wah".
      const float open = std::sin(kPi * std::min(1.0f, t / (helds[k] + 0.05f)));
      if ((i & 15) == 0) wah.set(350.0f + 1300.0f * open * (last ? 0.8f + 0.2f * sine01(vib) : 1.0f), 2.5f);
      s[i] = 0.6f * wah.lp(x) * adsr(t, 0.04f, 0.1f, 0.9f, helds[k], release);
    }
    b.mix(s, static_cast<long>(starts[k] * kRate));
    send.mix(s, static_cast<long>(starts[k] * kRate));
  }
  for (int iv : {0, 3, 7}) {
    auto pad = renderNote(Inst::Pad, midiHz(static_cast<float>(52 + iv)), 1.0f, 0.2f, rng);
    b.mix(pad, samplesFor(1.5f));
  }
  Reverb room(1.2f, 0.3f, 0.8f);
  room.apply(send, b, 0.35f);
  const int fade = samplesFor(0.05f);
  for (int i = 0; i < fade; ++i) b.s[static_cast<size_t>(b.size() - 1 - i)] *= static_cast<float>(i) / fade;
  return b;
}

// ---------------------------------------------------------------- ambience (loops)

// Runs step(i, keep) round a loop of n samples: first over its last second to settle the
// filters (keep false), then over the whole loop (keep true), so the state the end leaves is
// the state the start begins with.
template <class F>
void roundLoop(int n, F&& step) {
  for (int i = std::max(0, n - kRate); i < n; ++i) step(i, false);
  for (int i = 0; i < n; ++i) step(i, true);
}

// White noise for a loop: the same samples feed both passes round it.
std::vector<float> loopNoise(Rng& rng, int n) {
  std::vector<float> noise(static_cast<size_t>(n));
  for (float& x : noise) x = rng.bipolar();
  return noise;
}

// Wind: low noise through a band that drifts, swelling and easing over the loop.
void wind(Buffer& b, Rng& rng, float gain) {
  const int n = b.size();
  OnePole lp(500.0f);
  Svf band(500.0f, 1.2f);
  const auto noise = loopNoise(rng, n);
  roundLoop(n, [&](int i, bool keep) {
    if ((i & 31) == 0) band.set(420.0f + 260.0f * loopLfo(i, n, 2) + 120.0f * loopLfo(i, n, 5, 0.3f), 1.2f);
    const float x = band.bp(lp.lp(noise[static_cast<size_t>(i)]) * 3.0f);
    if (keep) {
      const float swell = 0.55f + 0.3f * loopLfo(i, n, 1) + 0.15f * loopLfo(i, n, 3, 0.6f);
      b.s[static_cast<size_t>(i)] += gain * x * swell;
    }
  });
}

// Brown noise (integrated white), run round the loop twice so it joins.
void rumble(Buffer& b, Rng& rng, float cutoff, float gain) {
  const int n = b.size();
  const auto noise = loopNoise(rng, n);
  float brown = 0.0f;
  OnePole lp(cutoff), dc(20.0f);
  roundLoop(n, [&](int i, bool keep) {
    brown = 0.995f * brown + 0.1f * noise[static_cast<size_t>(i)];
    const float x = dc.hp(lp.lp(brown));
    if (keep) b.s[static_cast<size_t>(i)] += gain * x;
  });
}

std::vector<float> birdChirps(Rng& rng) {
  const int kind = rng.below(3);
  std::vector<float> out(static_cast<size_t>(samplesFor(1.0f)));
  float p = 0.0f;
  if (kind == 0) {  // a few quick falling chirps
    const int count = 2 + rng.below(4);
    const float top = rng.range(3800.0f, 5200.0f);
    for (int c = 0; c < count; ++c) {
      const int start = samplesFor(0.11f * c);
      const int len = samplesFor(0.06f);
      for (int i = 0; i < len && start + i < static_cast<int>(out.size()); ++i) {
        const float u = static_cast<float>(i) / len;
        const float hz = top * (1.0f - 0.35f * u);
        advance(p, hz / kRate);
        out[static_cast<size_t>(start + i)] += sine01(p) * sine01(0.5f * u);
      }
    }
  } else if (kind == 1) {  // a trill
    const float base = rng.range(3000.0f, 4200.0f);
    const int len = samplesFor(rng.range(0.3f, 0.55f));
    for (int i = 0; i < len; ++i) {
      const float t = tOf(i);
      const float hz = base + 350.0f * sine01(24.0f * t);
      advance(p, hz / kRate);
      const float u = static_cast<float>(i) / len;
      out[static_cast<size_t>(i)] = 0.7f * sine01(p) * sine01(0.5f * u) * (0.6f + 0.4f * sine01(24.0f * t));
    }
  } else {  // a two-note whistle, high then lower
    const float hi = rng.range(2200.0f, 3000.0f);
    for (int note = 0; note < 2; ++note) {
      const int start = samplesFor(0.3f * note);
      const int len = samplesFor(0.22f);
      const float hz0 = note == 0 ? hi : hi * 0.8f;
      for (int i = 0; i < len; ++i) {
        const float u = static_cast<float>(i) / len;
        advance(p, hz0 * (1.0f + 0.04f * u) / kRate);
        out[static_cast<size_t>(start + i)] += 0.8f * sine01(p) * sine01(0.5f * u);
      }
    }
  }
  return out;
}

Buffer forestAmbient(Rng& rng) {
  Buffer b(samplesFor(12.0f), true);
  wind(b, rng, 0.5f);
  // Leaves: a hiss that rises with the wind.
  {
    const int n = b.size();
    Svf hp(3000.0f, 0.7f);
    const auto noise = loopNoise(rng, n);
    roundLoop(n, [&](int i, bool keep) {
      const float x = hp.hp(noise[static_cast<size_t>(i)]);
      if (keep) b.s[static_cast<size_t>(i)] += 0.03f * x * (0.5f + 0.5f * loopLfo(i, n, 1));
    });
  }
  Buffer send(b.size(), true);
  for (int k = 0; k < 24; ++k) {
    auto chirp = birdChirps(rng);
    const long at = static_cast<long>(rng.range(0.0f, 12.0f) * kRate);
    const float gain = rng.range(0.1f, 0.25f);
    b.mix(chirp, at, gain);
    send.mix(chirp, at, gain);
  }
  Reverb woods(1.5f, 0.5f, 0.75f);
  woods.apply(send, b, 0.4f);
  return b;
}

// A car going by: engine tone and tyre noise swelling and falling, pitch dropping as it passes.
std::vector<float> passingCar(Rng& rng) {
  const float seconds = rng.range(3.0f, 4.5f);
  std::vector<float> out(static_cast<size_t>(samplesFor(seconds)));
  const float engine = rng.range(55.0f, 90.0f);
  Svf tyres(400.0f, 0.9f), tone(500.0f, 0.7f);
  float p = 0.0f;
  float near = 0.0f, doppler = 1.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    if ((i & 31) == 0) {
      const float u = static_cast<float>(i) / static_cast<float>(out.size());
      const float d = (u - 0.5f) * 4.0f;
      near = std::exp(-d * d);
      doppler = 1.06f - 0.12f / (1.0f + std::exp(-(u - 0.5f) * 12.0f));
      tyres.set(250.0f + 600.0f * near, 0.9f);
    }
    const float hz = engine * doppler;
    const float x = 0.5f * tone.lp(sawAt(p, hz / kRate)) + tyres.bp(rng.bipolar()) * 1.2f;
    advance(p, hz / kRate);
    out[i] = x * near;
  }
  return out;
}

Buffer streetAmbient(Rng& rng) {
  Buffer b(samplesFor(12.0f), true);
  const int n = b.size();
  rumble(b, rng, 250.0f, 0.6f);
  // The city's steady drone: low harmonics that fit the loop exactly.
  const LoopTone d1(49.0f, n), d2(98.0f, n), d3(147.0f, n);
  for (int i = 0; i < n; ++i)
    b.s[static_cast<size_t>(i)] +=
        (0.05f * d1.sine(i) + 0.03f * d2.sine(i, 0.2f) + 0.015f * d3.sine(i, 0.5f)) * (0.8f + 0.2f * loopLfo(i, n, 2));
  Buffer send(n, true);
  for (int k = 0; k < 5; ++k) {
    auto car = passingCar(rng);
    const long at = static_cast<long>((k * 2.4f + rng.range(0.0f, 1.0f)) * kRate);
    const float gain = rng.range(0.15f, 0.3f);
    b.mix(car, at, gain);
    send.mix(car, at, gain * 0.5f);
  }
  // A distant horn, two tones.
  {
    std::vector<float> horn(static_cast<size_t>(samplesFor(0.4f)));
    float p1 = 0.0f, p2 = 0.0f;
    Svf lp(1200.0f, 0.7f);
    for (size_t i = 0; i < horn.size(); ++i) {
      const float t = tOf(static_cast<int>(i));
      const float x = squareAt(p1, 400.0f / kRate) + squareAt(p2, 500.0f / kRate);
      advance(p1, 400.0f / kRate);
      advance(p2, 500.0f / kRate);
      horn[i] = 0.05f * lp.lp(x) * adsr(t, 0.02f, 0.05f, 0.9f, 0.33f, 0.06f);
    }
    b.mix(horn, samplesFor(7.3f));
    send.mix(horn, samplesFor(7.3f));
  }
  Reverb street(1.6f, 0.4f, 0.78f);
  street.apply(send, b, 0.5f);
  return b;
}

// A voice on the public address system, too far away to understand: a buzz through moving
// vowel formants, in syllables, thinned to a loudspeaker's band.
std::vector<float> announcement(Rng& rng, float seconds) {
  std::vector<float> out(static_cast<size_t>(samplesFor(seconds)));
  static const float kVowels[5][2] = {{800, 1200}, {500, 1900}, {320, 2300}, {500, 900}, {330, 800}};
  Svf f1(800.0f, 6.0f), f2(1200.0f, 8.0f), hp(350.0f, 0.7f), lp(3000.0f, 0.7f);
  OnePole glide1(20.0f), glide2(20.0f);
  glide1.z = 800.0f;
  glide2.z = 1200.0f;
  float p = 0.0f;
  size_t i = 0;
  while (i < out.size()) {
    const int v = rng.below(5);
    const int len = samplesFor(rng.range(0.12f, 0.22f));
    const int gap = rng.chance(0.25f) ? samplesFor(rng.range(0.08f, 0.25f)) : samplesFor(0.015f);
    const float pitch = rng.range(120.0f, 150.0f);
    for (int k = 0; k < len && i < out.size(); ++k, ++i) {
      const float u = static_cast<float>(k) / len;
      const float a = glide1.lp(kVowels[v][0]), b2 = glide2.lp(kVowels[v][1]);
      if ((k & 15) == 0) {
        f1.set(a, 6.0f);
        f2.set(b2, 8.0f);
      }
      const float src = sawAt(p, pitch / kRate);
      advance(p, pitch * (1.0f - 0.1f * u) / kRate);
      const float voiced = f1.bp(src) + 0.6f * f2.bp(src);
      out[i] = lp.lp(hp.hp(voiced)) * sine01(0.5f * u);
    }
    for (int k = 0; k < gap && i < out.size(); ++k, ++i) out[i] = lp.lp(hp.hp(0.0f));
  }
  return out;
}

Buffer airportAmbient(Rng& rng) {
  Buffer b(samplesFor(14.0f), true);
  const int n = b.size();
  rumble(b, rng, 150.0f, 1.0f);
  // A jet far off on the runway: a roar band and a thin turbine whine swelling together.
  {
    Svf roar(600.0f, 0.8f);
    const LoopTone whine(2900.0f, n);
    const auto noise = loopNoise(rng, n);
    roundLoop(n, [&](int i, bool keep) {
      const float x = roar.bp(noise[static_cast<size_t>(i)]);
      if (!keep) return;
      const float swell = 0.5f + 0.5f * loopLfo(i, n, 1, -0.25f);
      const float w = sine01(whine.frac(i) + 0.3f * loopLfo(i, n, 1));
      b.s[static_cast<size_t>(i)] += swell * (0.12f * x + 0.012f * w * swell);
    });
  }
  // The crowd: a murmur in the voice band.
  {
    Svf band(700.0f, 0.8f);
    const auto noise = loopNoise(rng, n);
    roundLoop(n, [&](int i, bool keep) {
      const float x = band.bp(noise[static_cast<size_t>(i)]);
      if (keep) b.s[static_cast<size_t>(i)] += 0.04f * x * (0.8f + 0.2f * loopLfo(i, n, 7, 0.1f));
    });
  }
  // The announcement: a three-tone chime, a distant voice, and the chime again falling.
  Buffer hall(n, true);
  const float chimeAt = 2.0f;
  const int upTones[] = {72, 76, 79};
  for (int k = 0; k < 3; ++k) {
    auto bell = renderNote(Inst::Bell, midiHz(static_cast<float>(upTones[k])), 0.6f, 0.18f, rng);
    b.mix(bell, samplesFor(chimeAt + 0.45f * k));
    hall.mix(bell, samplesFor(chimeAt + 0.45f * k));
  }
  auto voice = announcement(rng, 4.0f);
  b.mix(voice, samplesFor(chimeAt + 1.9f), 0.12f);
  hall.mix(voice, samplesFor(chimeAt + 1.9f), 0.2f);
  for (int k = 0; k < 3; ++k) {
    auto bell = renderNote(Inst::Bell, midiHz(static_cast<float>(upTones[2 - k])), 0.6f, 0.15f, rng);
    b.mix(bell, samplesFor(chimeAt + 6.3f + 0.45f * k));
    hall.mix(bell, samplesFor(chimeAt + 6.3f + 0.45f * k));
  }
  Reverb terminal(2.2f, 0.25f, 0.86f);
  terminal.apply(hall, b, 0.9f);
  return b;
}

// The clip names are the ones scenes and sound scripts ask for.
const bool gr_soundsDefined = [] {
  const Recipe recipes[] = {
      {"Click", false, click},         {"Shoot", false, shoot},
      {"BottleBreakSound", false, bottleBreak},
      {"LevelFinish", false, levelFinish}, {"GameEnd", false, gameEnd},
      {"GameOver", false, gameOver},   {"Coin", false, coin},
      {"Reload", false, reload},       {"Empty", false, empty},
      {"Tick", false, tick},
      {"ForestAmbient", true, forestAmbient}, {"StreetAmbient", true, streetAmbient},
      {"AirportAmbient", true, airportAmbient}};
  for (const Recipe& r : recipes) define(r);
  return true;
}();

}  // namespace
}  // namespace gr::synth
