/*
 * Renders single notes and drum hits as mono float samples at kRate. renderNote() and renderDrum()
 * choose a generator by enum value and hand it the fixed settings that give each sound its
 * character. The generators size their output first, then work sample by sample, with oscillator
 * phases counted in cycles rather than radians. Between calls the only state carried on is the
 * caller's Rng, so the order in which noisy sounds are requested changes their samples.
 */
#include "engine/audio/SynthInstruments.h"

namespace gr::synth {
namespace {

// Karplus-Strong: a burst of filtered noise circulating in a delay line one period long.
std::vector<float> pluck(float hz, float seconds, float velocity, Rng& rng, float brightness, float sustain) {
  const float ring = seconds + 0.25f;
  const int n = samplesFor(ring);
  std::vector<float> out(static_cast<size_t>(n));
  // The delay line holds a whole number of samples, so pitch is rounded: 440 Hz needs 100.2 and
  // gets 100. The floor of 2 keeps very high notes from emptying the line.
  const int period = std::max(2, static_cast<int>(kRate / hz + 0.5f));
  std::vector<float> line(static_cast<size_t>(period));
  OnePole tone(hz * brightness);
  for (float& v : line) v = tone.lp(rng.bipolar());
  // Removes the burst's offset, which would otherwise thump.
  float mean = 0.0f;
  for (float v : line) mean += v;
  mean /= static_cast<float>(period);
  for (float& v : line) v -= mean;
  size_t pos = 0;
  float prev = 0.0f;
  const int releaseAt = samplesFor(seconds);
  for (int i = 0; i < n; ++i) {
    const float cur = line[pos];
    // Averaging neighbours dulls the high partials a little on each trip, while sustain sets the
    // overall loss. A 100-sample line is passed 441 times a second, so 0.998 alone leaves about
    // 0.41 after a second and 0.994 about 0.07.
    const float avg = sustain * 0.5f * (cur + prev);
    prev = cur;
    line[pos] = avg;
    if (++pos >= line.size()) pos = 0;
    float env = 1.0f;
    // Only the output is faded, reaching zero over the extra 0.25 s; the string itself keeps
    // circulating.
    if (i > releaseAt) env = std::max(0.0f, 1.0f - static_cast<float>(i - releaseAt) / (0.25f * kRate));
    out[static_cast<size_t>(i)] = cur * env * velocity * fadeIn(static_cast<float>(i) / kRate, 0.001f);
  }
  return out;
}

// Two-operator FM: a carrier phase-modulated by a sine at `ratio` times its frequency.
std::vector<float> fm(float hz, float seconds, float velocity, float ratio, float index, float indexTau,
                      float ampTau, float release) {
  const int n = samplesFor(seconds + release);
  std::vector<float> out(static_cast<size_t>(n));
  float pc = 0.0f, pm = 0.0f;
  const float ic = hz / kRate, im = hz * ratio / kRate;
  Decay idxEnv(indexTau), ampEnv(ampTau);
  // The index is in radians but sine01() takes cycles: an index of 2.2 swings the carrier phase by
  // 0.35 of a cycle.
  constexpr float kInvTwoPi = 1.0f / kTwoPi;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The index decays on its own clock, so a note starts bright and mellows towards a plain sine.
    const float idx = index * idxEnv.next();
    float env = ampEnv.next() * fadeIn(t, 0.002f);
    if (t > seconds) env *= std::max(0.0f, 1.0f - (t - seconds) / release);
    out[static_cast<size_t>(i)] = velocity * env * sine01(pc + idx * kInvTwoPi * sine01(pm));
    advance(pc, ic);
    advance(pm, im);
  }
  return out;
}

std::vector<float> saws(float hz, float seconds, float velocity, int voices, float detuneCents, float attack,
                        float release, float cutoff, float vibrato, float cutoffSwell) {
  const int n = samplesFor(seconds + release);
  std::vector<float> out(static_cast<size_t>(n));
  // There are four slots here and in inc, so voices must be 1 to 4. The scattered starting phases
  // keep the saws from jumping together on the first cycle.
  float phase[4] = {0.0f, 0.31f, 0.67f, 0.13f};
  float inc[4];
  for (int v = 0; v < voices; ++v) {
    // Spreads the voices evenly across the detune range: 3 voices at 9 cents give -9, 0 and +9. A
    // lone voice is handled apart because voices - 1 would be a zero divisor.
    const float cents = voices == 1 ? 0.0f : detuneCents * (2.0f * v / (voices - 1) - 1.0f);
    inc[v] = hz * std::exp2(cents / 1200.0f) / kRate;
  }
  Svf filter(cutoff, 0.8f);
  float vib = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float bend = 1.0f;
    if (vibrato > 0.0f) {
      // Vibrato deepens over the first 0.4 s and bends all voices alike, so their detuning is
      // kept.
      bend += vibrato * std::min(1.0f, t / 0.4f) * sine01(vib);
      advance(vib, 5.2f / kRate);
    }
    float x = 0.0f;
    for (int v = 0; v < voices; ++v) {
      x += sawAt(phase[v], inc[v] * bend);
      advance(phase[v], inc[v] * bend);
    }
    // Sample 0 is included, so the sweep starts low from the outset: cutoff 3200 with a 0.12 s
    // swell opens from 1120 Hz to 3200. Updating every 32 samples saves most of the tan() calls in
    // set().
    if (cutoffSwell > 0.0f && (i & 31) == 0)
      filter.set(cutoff * (0.35f + 0.65f * std::min(1.0f, t / cutoffSwell)), 0.9f);
    // A note shorter than its attack is released from the level it reached: 0.1 s held with a 0.25
    // s attack fades from 0.4.
    const float env = adsr(t, attack, 0.2f, 0.85f, seconds, release);
    out[static_cast<size_t>(i)] = velocity * env * filter.lp(x / static_cast<float>(voices));
  }
  return out;
}

std::vector<float> squareLead(float hz, float seconds, float velocity, float duty) {
  const float release = 0.03f;
  const int n = samplesFor(seconds + release);
  std::vector<float> out(static_cast<size_t>(n));
  float p = 0.0f, vib = 0.0f;
  const float inc = hz / kRate;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Vibrato joins after 0.15 s, so a note held 0.1 s, over at 0.13 s, stays steady.
    const float bend = 1.0f + (t > 0.15f ? 0.006f * sine01(vib) : 0.0f);
    advance(vib, 6.0f / kRate);
    // The edge smoothing needs the step really taken, so the bent increment goes both here and to
    // advance().
    const float x = squareAt(p, inc * bend, duty);
    advance(p, inc * bend);
    out[static_cast<size_t>(i)] = velocity * 0.6f * adsr(t, 0.002f, 0.06f, 0.7f, seconds, release) * x;
  }
  return out;
}

std::vector<float> flute(float hz, float seconds, float velocity, Rng& rng) {
  const float release = 0.12f;
  const int n = samplesFor(seconds + release);
  std::vector<float> out(static_cast<size_t>(n));
  float p = 0.0f, vib = 0.0f;
  const float inc = hz / kRate;
  // Centred an octave above the note, this band-pass gives the breath noise a pitch related to the
  // tone.
  Svf breath(hz * 2.0f, 2.0f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float bend = 1.0f + 0.005f * std::min(1.0f, t / 0.3f) * sine01(vib);
    advance(vib, 5.0f / kRate);
    const float x = sine01(p) + 0.18f * sine01(2.0f * p) + 0.12f * breath.bp(rng.bipolar());
    advance(p, inc * bend);
    out[static_cast<size_t>(i)] = velocity * adsr(t, 0.05f, 0.1f, 0.85f, seconds, release) * x;
  }
  return out;
}

std::vector<float> bass(Inst inst, float hz, float seconds, float velocity) {
  const float release = 0.04f;
  const int n = samplesFor(seconds + release);
  std::vector<float> out(static_cast<size_t>(n));
  float p = 0.0f;
  const float inc = hz / kRate;
  // Only the saw bass uses this filter, and it resets the cutoff at sample 0, before any input
  // runs through.
  Svf filter(800.0f, 1.6f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float x;
    if (inst == Inst::SubBass) {
      // Driving the sine into softClip() adds harmonics, which help a low note carry on small
      // speakers.
      x = softClip(1.6f * (sine01(p) + 0.25f * sine01(2.0f * p)));
    } else if (inst == Inst::TriBass) {
      // A triangle has no jumps, so it does without the step correction the saw gets.
      x = triangleAt(p);
    } else {
      // The cutoff falls from 1580 Hz towards 180; at 0.07 s it is near 695.
      if ((i & 15) == 0) filter.set(180.0f + 1400.0f * expDecay(t, 0.07f), 1.6f);  // every 16 samples: cheap
      x = filter.lp(sawAt(p, inc));
    }
    advance(p, inc);
    out[static_cast<size_t>(i)] = velocity * 0.8f * adsr(t, 0.004f, 0.12f, 0.75f, seconds, release) * x;
  }
  return out;
}

std::vector<float> guitar(float hz, float seconds, float velocity) {
  const float release = 0.05f;
  const int n = samplesFor(seconds + release);
  std::vector<float> out(static_cast<size_t>(n));
  float p1 = 0.0f, p2 = 0.4f, p3 = 0.7f;
  // A fifth and a slightly sharp octave above the root: 110 Hz adds about 164.8 and 220.3.
  const float i1 = hz / kRate, i2 = hz * 1.4983f / kRate, i3 = hz * 2.003f / kRate;
  Svf tone(2600.0f, 0.9f);
  // Clipping an uneven wave can leave a constant offset, which this high-pass removes.
  OnePole dc(30.0f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float x = sawAt(p1, i1) + 0.8f * sawAt(p2, i2) + 0.4f * sawAt(p3, i3);
    advance(p1, i1);
    advance(p2, i2);
    advance(p3, i3);
    // The three saws are clipped as one sum, so they also produce partials between them. Sums
    // beyond about 0.86 (3 / 3.5) land on the flat part of the curve.
    const float driven = softClip(3.5f * x);
    out[static_cast<size_t>(i)] =
        velocity * 0.5f * adsr(t, 0.003f, 0.08f, 0.8f, seconds, release) * dc.hp(tone.lp(driven));
  }
  return out;
}

// Filtered noise shaped by an envelope: the body of most drums.
std::vector<float> noiseHit(float seconds, Rng& rng, float tau, float lowCut, float highCut, float attack = 0.0005f) {
  const int n = samplesFor(seconds);
  std::vector<float> out(static_cast<size_t>(n));
  // In series the two filters keep the band between lowCut and highCut, so lowCut should be the
  // smaller.
  Svf hp(lowCut, 0.7f), lp(highCut, 0.7f);
  // Nothing forces the end to zero: the level left is exp(-seconds / tau), about 0.018 for the
  // snare's 0.28 and 0.07. Callers with a longer tail add a closing ramp.
  Decay env(tau);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    out[static_cast<size_t>(i)] = lp.lp(hp.hp(rng.bipolar())) * env.next() * fadeIn(t, attack);
  }
  return out;
}

std::vector<float> kick(float velocity, Rng& rng, float start, float end, float pitchTau, float tau, float seconds) {
  const int n = samplesFor(seconds);
  std::vector<float> out(static_cast<size_t>(n));
  float p = 0.0f;
  Decay pitchEnv(pitchTau), ampEnv(tau), clickEnv(0.0015f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch drops from start towards end: 160 to 48 Hz with a 0.03 s constant is near 89 Hz
    // after 0.03 s. Accumulating phase keeps the sweep free of jumps.
    const float hz = end + (start - end) * pitchEnv.next();
    const float body = sine01(p) * ampEnv.next();
    advance(p, hz / kRate);
    const float click = rng.bipolar() * clickEnv.next() * 0.3f;
    // The last 20 ms ramp down, since a long kick is still audible there: 0.9 s at a 0.42 s
    // constant leaves about 0.12.
    out[static_cast<size_t>(i)] = velocity * (body + click) * fadeIn(t, 0.0005f) *
                                  std::min(1.0f, (seconds - t) / 0.02f);
  }
  return out;
}

}  // namespace

std::vector<float> renderNote(Inst inst, float hz, float seconds, float velocity, Rng& rng) {
  // A zero or negative hold still sounds, as a very short note.
  seconds = std::max(0.01f, seconds);
  switch (inst) {
    case Inst::Pluck: return pluck(hz, seconds, velocity, rng, 6.0f, 0.998f);
    // However long the note is held, the result lasts at most 0.6 s: 0.35 plus the 0.25 fade.
    case Inst::Banjo: return pluck(hz, std::min(seconds, 0.35f), velocity, rng, 14.0f, 0.994f);
    // With a ratio of 3.5 the first sidebands fall at 2.5 and 4.5 times the note, off its harmonic
    // series.
    case Inst::Bell: return fm(hz, seconds, velocity * 0.7f, 3.5f, 2.2f, 0.25f, 0.7f, 0.4f);
    case Inst::EPiano: {
      auto body = fm(hz, seconds, velocity * 0.7f, 1.0f, 1.6f, 0.35f, 1.2f, 0.12f);
      // With index 0 this is a plain sine, seven times the note and 0.1 s long. The shortest body
      // is 0.13 s, so the tine fits inside it.
      auto tine = fm(hz * 7.0f, 0.05f, velocity * 0.06f, 1.0f, 0.0f, 1.0f, 0.04f, 0.05f);
      for (size_t i = 0; i < tine.size() && i < body.size(); ++i) body[i] += tine[i];
      return body;
    }
    case Inst::Pad: return saws(hz, seconds, velocity * 0.5f, 3, 9.0f, 0.25f, 0.45f, 1700.0f, 0.0f, 0.0f);
    case Inst::Strings: return saws(hz, seconds, velocity * 0.5f, 3, 6.0f, 0.4f, 0.6f, 2400.0f, 0.004f, 0.0f);
    case Inst::Brass: return saws(hz, seconds, velocity * 0.7f, 2, 5.0f, 0.03f, 0.12f, 3200.0f, 0.003f, 0.12f);
    case Inst::SawLead: return saws(hz, seconds, velocity * 0.55f, 2, 7.0f, 0.008f, 0.1f, 3600.0f, 0.005f, 0.0f);
    case Inst::SquareLead: return squareLead(hz, seconds, velocity, hz > 700.0f ? 0.25f : 0.5f);
    case Inst::Flute: return flute(hz, seconds, velocity * 0.7f, rng);
    case Inst::SubBass:
    case Inst::SawBass:
    case Inst::TriBass: return bass(inst, hz, seconds, velocity);
    case Inst::Guitar: return guitar(hz, seconds, velocity);
  }
  // A value without a case above ends here as an empty vector, which Buffer::mix() adds as
  // silence.
  return {};
}

// Unlike notes, drums have fixed lengths; velocity scales the level.
std::vector<float> renderDrum(Drum drum, float v, Rng& rng) {
  switch (drum) {
    case Drum::Kick: return kick(v, rng, 160.0f, 48.0f, 0.03f, 0.16f, 0.4f);
    case Drum::Kick808: return kick(v, rng, 120.0f, 42.0f, 0.05f, 0.42f, 0.9f);
    case Drum::ChipKick: {
      auto out = kick(v * 0.9f, rng, 220.0f, 55.0f, 0.025f, 0.09f, 0.2f);
      // Doubling and then cutting at 0.8 squares the wave off: 0.3 becomes 0.6, but 0.5 becomes
      // 0.8. Velocity is applied beforehand, so harder hits are flattened more.
      for (float& x : out) x = x > 0.0f ? std::min(x * 2.0f, 0.8f) : std::max(x * 2.0f, -0.8f);
      return out;
    }
    case Drum::Snare: {
      auto out = noiseHit(0.28f, rng, 0.07f, 1200.0f, 9000.0f);
      float p = 0.0f;
      Decay tone(0.045f), bend(0.01f);
      for (size_t i = 0; i < out.size(); ++i) {
        // Mixes a short tone into the noise in place; its pitch slides from 250 Hz to 190.
        out[i] = v * (0.8f * out[i] + 0.5f * sine01(p) * tone.next());
        advance(p, (190.0f + 60.0f * bend.next()) / kRate);
      }
      return out;
    }
    case Drum::Clap: {
      auto out = noiseHit(0.3f, rng, 0.11f, 800.0f, 3500.0f);
      for (size_t i = 0; i < out.size(); ++i) {
        // At 0.012 s the hit is 0.002 s into its second 0.01 s slot and gets 1.6; at 0.017 s it
        // gets 0.4.
        const float t = static_cast<float>(i) / kRate;
        // Three quick slaps, then the room.
        const float slaps = t < 0.03f ? (std::fmod(t, 0.01f) < 0.004f ? 1.6f : 0.4f) : 1.0f;
        out[i] *= v * 1.3f * slaps;
      }
      return out;
    }
    case Drum::HatClosed: {
      auto out = noiseHit(0.08f, rng, 0.018f, 7000.0f, 16000.0f);
      for (float& x : out) x *= v * 0.7f;
      return out;
    }
    case Drum::HatOpen: {
      auto out = noiseHit(0.45f, rng, 0.14f, 6500.0f, 16000.0f);
      // The decay alone would stop at about 0.04 and click, so the last 0.03 s ramp to zero.
      for (size_t i = 0; i < out.size(); ++i) out[i] *= v * 0.55f * std::min(1.0f, (0.45f - i / float(kRate)) / 0.03f);
      return out;
    }
    case Drum::Shaker: {
      auto out = noiseHit(0.12f, rng, 0.035f, 4500.0f, 11000.0f, 0.012f);
      for (float& x : out) x *= v * 0.7f;
      return out;
    }
    case Drum::Brush: {
      auto out = noiseHit(0.25f, rng, 0.08f, 1500.0f, 6000.0f, 0.015f);
      for (float& x : out) x *= v * 0.9f;
      return out;
    }
    case Drum::Crash: {
      auto out = noiseHit(1.6f, rng, 0.55f, 3500.0f, 15000.0f, 0.001f);
      // About 0.05 of the level is left at 1.6 s, hence the ramp over the last 0.1 s.
      for (size_t i = 0; i < out.size(); ++i) out[i] *= v * 0.5f * std::min(1.0f, (1.6f - i / float(kRate)) / 0.1f);
      return out;
    }
    case Drum::ChipSnare:
    case Drum::ChipHat: {
      // Sample-and-hold noise, as an old sound chip makes it.
      const bool hat = drum == Drum::ChipHat;
      const float seconds = hat ? 0.05f : 0.16f;
      const int n = samplesFor(seconds);
      // Holding each value for 2 samples gives 22050 draws a second, for 5 samples 8820, so the
      // snare's noise is coarser and lower.
      const int hold = hat ? 2 : 5;
      std::vector<float> out(static_cast<size_t>(n));
      float held = 0.0f;
      Decay env(hat ? 0.012f : 0.05f);
      for (int i = 0; i < n; ++i) {
        // Index 0 always draws, so held has a real value before its first use.
        if (i % hold == 0) held = rng.chance(0.5f) ? 1.0f : -1.0f;
        const float t = static_cast<float>(i) / kRate;
        out[static_cast<size_t>(i)] = v * (hat ? 0.3f : 0.55f) * held * env.next() *
                                      std::min(1.0f, (seconds - t) / 0.005f);
      }
      return out;
    }
  }
  return {};
}

}  // namespace gr::synth
