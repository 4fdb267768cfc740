// Seeded noise and random numbers for anything made by code (meshes, textures, motion). Every
// function here is a pure function of its seed and arguments: the same inputs give the same
// numbers on every run and every machine with the same build (no global state, no rand()).
#pragma once
#include <array>
#include <cstdint>

namespace gr {

// A small random source for generators (splitmix64). Cheap to copy; two copies with the same
// seed give the same sequence.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed = 0) : state_(seed) {}
  uint32_t next();
  float value();                       // [0, 1)
  float range(float low, float high);  // [low, high)
  int range(int low, int high);        // [low, high), the upper bound excluded; low if empty
  bool chance(float probability) { return value() < probability; }

 private:
  uint64_t state_;
};

// Stateless hashes for per-cell or per-pixel jitter.
uint32_t hash32(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float hash01(uint32_t seed, int x, int y);  // [0, 1)

// Two-dimensional noise over a permutation drawn from `seed`.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0);

  // Perlin gradient noise, output in about [0, 1]: 0.5 on every integer lattice point, rarely
  // beyond [0.1, 0.9], never outside [0, 1]. A period > 0 wraps the lattice every `period`
  // units on that axis, so a texture spanning whole periods tiles without a seam.
  float perlin(float x, float y, int periodX = 0, int periodY = 0) const;
  // Value noise (smoothly blended random lattice values) in [0, 1]; same periods.
  float value(float x, float y, int periodX = 0, int periodY = 0) const;
  // Octaves of perlin() summed with `gain`, each `lacunarity` times finer, rescaled to about
  // [0, 1]. A period > 0 tiles it (each octave's period is scaled with it; use lacunarity 2).
  float fbm(float x, float y, int octaves = 4, float lacunarity = 2.0f, float gain = 0.5f,
            int period = 0) const;

 private:
  int hash(int x, int y) const { return perm_[perm_[x & 255] + (y & 255)]; }
  std::array<uint16_t, 512> perm_{};
};

// Perlin noise over the default seed (0), output in about [0, 1], for callers that just need
// "some smooth noise" (procedural motion, flicker).
float perlinNoise(float x, float y);

}  // namespace gr
