// What making the assets of a level by code costs at load: every mesh kind once with its
// defaults, every gun, a shelf of bottles, and the surface textures a level uses.
#include <benchmark/benchmark.h>

#include "content/GunRoster.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/assets/TextureGen.h"

namespace {

void BM_MeshLibrary_EveryKind(benchmark::State& state) {
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const std::string& kind : gr::MeshLibrary::kinds()) triangles += gr::MeshLibrary::buildModel(kind, nullptr).triangleCount();
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_MeshLibrary_EveryKind)->Unit(benchmark::kMillisecond);

void BM_MeshLibrary_EveryGunAndEightBottles(benchmark::State& state) {
  const char* shapes[] = {"wine", "beer", "soda", "flask", "milk", "whisky", "potion", "wine"};
  for (auto _ : state) {
    for (int i = 0; i < gr::GunRoster::count(); ++i) benchmark::DoNotOptimize(gr::MeshLibrary::buildModel("gun", {{"index", i}}));
    for (const char* s : shapes) benchmark::DoNotOptimize(gr::MeshLibrary::build("bottle", {{"shape", s}}));
  }
}
BENCHMARK(BM_MeshLibrary_EveryGunAndEightBottles)->Unit(benchmark::kMillisecond);

void BM_TextureGen_LevelSurfaces(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state)
    for (const char* kind : {"bark", "asphalt", "concrete", "grass", "wood"})
      benchmark::DoNotOptimize(gr::TextureGen::build(kind, {{"size", size}}));
}
BENCHMARK(BM_TextureGen_LevelSurfaces)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
