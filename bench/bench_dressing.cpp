// What the dressed levels cost without a window: the last level of each place (the heaviest:
// twenty bottles, seven moving holders, swaying trees and lamps, traffic) played headless on one
// core, frame by frame; loading it; and the draw calls that merging the static scenery saves
// (mesh renderers drawn before the level's first frame merges them, and after).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchUtil.h"
#include "core/Ace.h"
#include "core/PrefKeys.h"
#include "dressing/CombineChildren.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneLoader.h"
#include "engine/UrlOpener.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/scene/Renderers.h"

namespace gr {
namespace {

const char* const kHeavy[] = {"ForestLevel15", "StreetLevel15", "AirportLevel15"};

// A fresh headless game in a level, play begun at once (the instructions already seen).
bool enter(const std::string& name) {
  std::string error;
  return enterLevel(name, 1280, 720, error);
}

// `unmerged`: a model drawn as one (a spectator) counts its parts, as if each drew itself.
int drawnRenderers(bool unmerged = false) {
  int n = 0;
  for (MeshRenderer* r : Engine::get().scene()->FindObjectsOfType<MeshRenderer>())
    if (r->isActiveAndEnabled() && !r->mesh.empty()) ++n;
  for (ModelRenderer* m : Engine::get().scene()->FindObjectsOfType<ModelRenderer>())
    if (m->isActiveAndEnabled() && m->drawAsOne) n += unmerged ? static_cast<int>(m->partCount()) : 1;
  return n;
}

// The same, of the scenery that is given to a merge (everything under a CombineChildren).
int drawnSceneryRenderers() {
  int n = 0;
  for (CombineChildren* c : Engine::get().scene()->FindObjectsOfType<CombineChildren>())
    for (MeshRenderer* r : c->gameObject()->GetComponentsInChildren<MeshRenderer>())
      if (r->isActiveAndEnabled() && !r->mesh.empty()) ++n;
  return n;
}

void BM_HeavyLevelHeadlessFrame(benchmark::State& state) {
  Log::setEcho(false);
  const char* level = kHeavy[state.range(0)];
  if (!enter(level)) return state.SkipWithError("the level did not load");
  Engine::get().runFrames(60, 1.0f / 60.0f);  // past the first second: bottles counted, play on
  std::vector<double> ms;
  for (auto _ : state) {
    const double t0 = nowMs();
    Engine::get().runFrames(1, 1.0f / 60.0f);
    ms.push_back(nowMs() - t0);
  }
  const double m = median(ms);
  state.SetLabel(level);
  state.counters["median_ms"] = m;
  state.counters["fps"] = m > 0 ? 1000.0 / m : 0;
}
BENCHMARK(BM_HeavyLevelHeadlessFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);

void BM_HeavyLevelLoad(benchmark::State& state) {
  Log::setEcho(false);
  const char* level = kHeavy[state.range(0)];
  const bool cold = state.range(1) != 0;
  if (!enter(level)) return state.SkipWithError("the level did not load");
  std::vector<double> ms;
  for (auto _ : state) timedSceneLoad(state, level, cold, ms);
  state.SetLabel(std::string(level) + (cold ? " cold" : " warm"));
  state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_HeavyLevelLoad)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Not a timing: the draw calls of each level's meshes before and after the static scenery's
// merge (CombineChildren), in all and of the scenery alone; and in all with nothing merged at
// all (each spectator's limbs drawn one by one too, as a crowd drawn as one would be otherwise).
void BM_CombinedDrawCalls(benchmark::State& state) {
  Log::setEcho(false);
  const char* level = kHeavy[state.range(0)];
  int before = 0, after = 0, sceneryBefore = 0, sceneryAfter = 0, unmerged = 0;
  for (auto _ : state) {
    if (!enter(level)) return state.SkipWithError("the level did not load");
    before = drawnRenderers();  // start hooks, and with them the merge, run in the first frame
    unmerged = drawnRenderers(true);
    sceneryBefore = drawnSceneryRenderers();
    Engine::get().runFrames(2, 1.0f / 60.0f);
    after = drawnRenderers();
    sceneryAfter = drawnSceneryRenderers();
  }
  state.counters["draws_unmerged"] = unmerged;
  state.counters["ratio_to_unmerged"] = unmerged > 0 ? static_cast<double>(after) / unmerged : 0;
  state.counters["scenery_before"] = sceneryBefore;
  state.counters["scenery_after"] = sceneryAfter;
  state.SetLabel(level);
  state.counters["draws_before"] = before;
  state.counters["draws_after"] = after;
  state.counters["ratio"] = before > 0 ? static_cast<double>(after) / before : 0;
}
BENCHMARK(BM_CombinedDrawCalls)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace gr
