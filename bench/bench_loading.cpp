// What reading a data file costs: the heaviest level's scene file (the largest of the scene
// list) read and parsed, uncached, each time; reported as a median. Its whole load, cold and
// warm, is timed in bench_level.cpp.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace gr {
namespace {

void BM_HeaviestLevelFileParse(benchmark::State& state) {
  Log::setEcho(false);
  Engine::reset(EngineConfig{});
  const std::string level = heaviestLevel();
  const std::string file = Engine::get().assetPath("scenes/" + level + ".json");
  std::vector<double> us;
  for (auto _ : state) {
    SceneLoader::clearCache();
    std::string err;
    const double t0 = nowMs();
    const bool ok = SceneLoader::loadFile(file, err) != nullptr;
    us.push_back((nowMs() - t0) * 1000);
    if (!ok) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
  state.SetLabel(level);
  state.counters["median_us"] = median(us);
}
BENCHMARK(BM_HeaviestLevelFileParse)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(500);

}  // namespace
}  // namespace gr
