// Small helpers shared by the benchmarks that time frames by hand.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"

namespace gr {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

inline double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One timed load of `scene` in a benchmark's loop: from the empty scene, with the parsed scene
// and template files dropped first when `cold`. Only the load is timed; it adds its
// milliseconds to `ms` and returns whether the scene loaded.
inline bool timedSceneLoad(benchmark::State& state, const std::string& scene, bool cold, std::vector<double>& ms) {
  state.PauseTiming();
  Engine::get().loadSceneNow("Empty");
  if (cold) SceneLoader::clearCache();
  state.ResumeTiming();
  const double t0 = nowMs();
  const bool ok = Engine::get().loadSceneNow(scene);
  ms.push_back(nowMs() - t0);
  return ok;
}

// The level of the scene list with the largest scene file, or empty when the list has none.
inline std::string heaviestLevel() {
  std::string best;
  std::uintmax_t bestSize = 0;
  for (const std::string& name : Engine::get().sceneList()) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(Engine::get().assetPath("scenes/" + name + ".json"), ec);
    if (!ec && name.find("Level") != std::string::npos && size > bestSize) best = name, bestSize = size;
  }
  return best;
}

}  // namespace gr
