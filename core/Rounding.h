// Rounding as the game's counters expect it: to the nearest integer, halves to the even
// neighbour (2.5 -> 2, 3.5 -> 4), independent of the floating-point rounding mode.
#pragma once
#include <cmath>
#include <cstdint>

inline float RoundHalfEven(float v) {
  const float lower = std::floor(v);
  const float diff = v - lower;
  if (diff < 0.5f) return lower;
  if (diff > 0.5f) return lower + 1.0f;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

inline int32_t RoundToInt(float v) { return static_cast<int32_t>(RoundHalfEven(v)); }
