#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace {

// A file store in a fresh folder under /tmp, removed afterwards.
struct TempStore {
  std::string dir = "/tmp/gr-bench-prefs-XXXXXX";
  TempStore() {
    if (!mkdtemp(dir.data())) dir.clear();
    gr::PlayerPrefs::open(dir + "/prefs.sqlite");
  }
  ~TempStore() {
    gr::PlayerPrefs::close();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

// One write, committed and synced to disk before the call returns.
void BM_PrefsSetIntDurable(benchmark::State& state) {
  TempStore store;
  int i = 0;
  for (auto _ : state) gr::PlayerPrefs::SetInt("TotalCurrency", ++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetIntDurable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrefsGetInt(benchmark::State& state) {
  TempStore store;
  for (int k = 0; k < 200; ++k) gr::PlayerPrefs::SetInt("ForestLevel" + std::to_string(k) + "Score", k);
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(gr::PlayerPrefs::GetInt("ForestLevel" + std::to_string(k++ % 200) + "Score"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
