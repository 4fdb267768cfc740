// Kept best runs: reading one back (the level selection checks every tile's when it opens) and
// writing one at a new best, for a run of three minutes at a window's uneven 60 frames a second
// with a drag and a shot every second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/InputScript.h"
#include "app/RunKeeper.h"
#include "core/ReplayWatch.h"
#include "engine/DataDir.h"
#include "engine/Log.h"

namespace {

InputScript threeMinutes(const std::string& level) {
  InputScript s;
  s.scene = level;
  s.screen = std::make_pair(1280, 720);
  std::mt19937 source(5);
  std::ostringstream random;
  random << source;
  s.random = random.str();
  s.phase = 0.01;
  std::uniform_real_distribution<float> jitter(0.0150f, 0.0185f);
  double t = 0;
  for (int f = 0; f < 180 * 60; ++f) {
    const float step = jitter(source);
    s.steps.push_back(step);
    if (f % 60 == 0) {
      ScriptEvent e;
      e.time = t;
      e.kind = ScriptEvent::Down;
      e.fraction = {0.3f, 0.5f};
      s.events.push_back(e);
      for (int k = 1; k <= 12; ++k) {
        e.kind = ScriptEvent::Move;
        e.time = t + k * 0.0167;
        e.fraction = {0.3f + 0.004f * k, 0.5f - 0.002f * k};
        s.events.push_back(e);
      }
      e.kind = ScriptEvent::Up;
      e.time = t + 0.22;
      s.events.push_back(e);
      e.kind = ScriptEvent::Press;
      e.name = "Shoot";
      e.time = t + 0.3;
      s.events.push_back(e);
    }
    t += step;
  }
  return s;
}

struct TempSave {
  std::string dir = "/tmp/gr-bench-replay-XXXXXX";
  TempSave() {
    if (!mkdtemp(dir.data())) dir.clear();
    gr::DataDir::setOverride(dir);
    gr::DataDir::ensure(dir + "/runs");
    gr::Log::startCapture();
  }
  ~TempSave() {
    gr::Log::stopCapture();
    gr::DataDir::setOverride("");
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

// Reading a kept run back whole, checked (the file's bytes as state.counters["bytes"]).
void BM_KeptRunReadBack(benchmark::State& state) {
  TempSave save;
  const std::string text = threeMinutes("ForestLevel1").text();
  std::ofstream(RunKeeper::fileOf("ForestLevel1")) << text;
  for (auto _ : state) {
    RunKeeper keeper;  // nothing remembered between looks
    benchmark::DoNotOptimize(keeper.keptRun("ForestLevel1"));
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_KeptRunReadBack)->Unit(benchmark::kMillisecond);

// The level selection's look at a tile whose kept run was read before: a stat of the file.
void BM_KeptRunLookAgain(benchmark::State& state) {
  TempSave save;
  std::ofstream(RunKeeper::fileOf("ForestLevel1")) << threeMinutes("ForestLevel1").text();
  RunKeeper keeper;
  keeper.hasKeptRun("ForestLevel1");
  for (auto _ : state) benchmark::DoNotOptimize(keeper.hasKeptRun("ForestLevel1"));
}
BENCHMARK(BM_KeptRunLookAgain)->Unit(benchmark::kMicrosecond);

// The recording written out as text at a new best.
void BM_KeptRunFormat(benchmark::State& state) {
  const InputScript s = threeMinutes("ForestLevel1");
  for (auto _ : state) benchmark::DoNotOptimize(s.text());
}
BENCHMARK(BM_KeptRunFormat)->Unit(benchmark::kMillisecond);

}  // namespace
