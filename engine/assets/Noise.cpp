/*
 * Produces repeatable random numbers and smooth 2D noise from seeds. SeededRandom is a sequence
 * whose result depends on how many draws came before, while hash32 and hash01 depend only on their
 * arguments. Noise uses the sequence once, to shuffle its table at construction; after that perlin
 * and value blend the four lattice corners around a point, and fbm stacks perlin at rising
 * frequencies.
 */
#include "engine/assets/Noise.h"

#include <algorithm>
#include <cmath>

namespace gr {

uint32_t SeededRandom::next() {
  // The state only advances by a fixed odd step and the mixing works on a copy, so every seed is
  // usable, zero included. Unsigned overflow wraps by definition.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216 and 1 is not reached.
float SeededRandom::value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float SeededRandom::range(float low, float high) { return low + (high - low) * value(); }

int SeededRandom::range(int low, int high) {
  // An empty range returns low without consuming a draw. Otherwise high is exclusive.
  if (high <= low) return low;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
  // Scales the draw by the span instead of taking a remainder: for range(10, 16), a draw of
  // 0x80000000 gives 10 + 3 = 13.
  return static_cast<int>(low + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

uint32_t hash32(uint32_t a, uint32_t b, uint32_t c) {
  // Murmur-style finaliser over the three words.
  uint32_t h = a * 0x9E3779B1u;
  h ^= b + 0x7F4A7C15u + (h << 6) + (h >> 2);
  h ^= c + 0x85EBCA6Bu + (h << 6) + (h >> 2);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

float hash01(uint32_t seed, int x, int y) {
  return static_cast<float>(hash32(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) >> 8) *
         (1.0f / 16777216.0f);
}

Noise::Noise(uint32_t seed) {
  for (int i = 0; i < 256; ++i) perm_[i] = static_cast<uint16_t>(i);
  SeededRandom rng(seed);
  // Fisher-Yates shuffle; i + 1 is exclusive, so an entry may also stay where it is.
  for (int i = 255; i > 0; --i) std::swap(perm_[i], perm_[rng.range(0, i + 1)]);
  // The second copy lets an index run up to 511 without wrapping: perm_[300] equals perm_[44].
  for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
}

namespace {

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

int wrap(int i, int period) {
  if (period <= 0) return i;
  // The remainder takes the sign of i: for -1 and period 4 it is -1, which becomes 3.
  const int m = i % period;
  return m < 0 ? m + period : m;
}

// Eight unit gradients, evenly spread.
constexpr float kGradX[8] = {1, -1, 0, 0, 0.70710678f, 0.70710678f, -0.70710678f, -0.70710678f};
constexpr float kGradY[8] = {0, 0, 1, -1, 0.70710678f, -0.70710678f, 0.70710678f, -0.70710678f};
float gradDot(int h, float x, float y) { return kGradX[h & 7] * x + kGradY[h & 7] * y; }

// The lattice column after i, wrapped like i was.
int nextWrapped(int i, int period) { return period > 0 && i + 1 >= period ? 0 : i + 1; }

}  // namespace

float Noise::perlin(float x, float y, int periodX, int periodY) const {
  const float fx = std::floor(x), fy = std::floor(y);
  // Floored before the cast, which truncates towards zero and would put -0.5 in cell 0 instead of
  // -1.
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float dx = x - fx, dy = y - fy;
  // With period 4, x = 3.5 blends columns 3 and 0, so the right edge meets the left.
  const int x0 = wrap(ix, periodX), x1 = nextWrapped(x0, periodX);
  const int y0 = wrap(iy, periodY), y1 = nextWrapped(y0, periodY);
  const float n00 = gradDot(hash(x0, y0), dx, dy);
  const float n10 = gradDot(hash(x1, y0), dx - 1, dy);
  const float n01 = gradDot(hash(x0, y1), dx, dy - 1);
  const float n11 = gradDot(hash(x1, y1), dx - 1, dy - 1);
  const float u = fade(dx), v = fade(dy);
  const float nx0 = n00 + u * (n10 - n00);
  const float nx1 = n01 + u * (n11 - n01);
  const float n = nx0 + v * (nx1 - nx0);  // within about +-0.71 for unit gradients
  // 0.7071 * 0.7071 = 0.5, which maps the noise onto 0..1. On a lattice point the result is
  // exactly 0.5.
  return std::clamp(0.5f + n * 0.70710678f, 0.0f, 1.0f);
}

float Noise::value(float x, float y, int periodX, int periodY) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float u = fade(x - fx), v = fade(y - fy);
  const int x0 = wrap(ix, periodX), x1 = nextWrapped(x0, periodX);
  const int y0 = wrap(iy, periodY), y1 = nextWrapped(y0, periodY);
  const float a = hash(x0, y0) / 255.0f, b = hash(x1, y0) / 255.0f;
  const float c = hash(x0, y1) / 255.0f, d = hash(x1, y1) / 255.0f;
  const float top = a + u * (b - a), bottom = c + u * (d - c);
  return top + v * (bottom - top);
}

float Noise::fbm(float x, float y, int octaves, float lacunarity, float gain, int period) const {
  float sum = 0, amplitude = 1, total = 0, frequency = 1;
  int p = period;
  for (int i = 0; i < std::max(1, octaves); ++i) {
    // Centred on zero so that octaves add detail without raising the average.
    sum += amplitude * (perlin(x * frequency, y * frequency, p, p) - 0.5f);
    total += amplitude;
    amplitude *= gain;
    frequency *= lacunarity;
    // The period grows with the frequency, 4 then 8 then 16 at lacunarity 2. Seamless tiling needs
    // each product to be whole.
    if (p > 0) p = static_cast<int>(std::lround(p * lacunarity));
  }
  // Octaves partly cancel, so the sum is rescaled by a bit more than the amplitude total.
  return std::clamp(0.5f + 1.4f * sum / total, 0.0f, 1.0f);
}

float perlinNoise(float x, float y) {
  // Built on the first call and kept, so the table is shuffled once.
  static const Noise noise(0);
  return noise.perlin(x, y);
}

}  // namespace gr
