// How a headless frame grows with the scene: a range of N bottles (copies of the shipped bottle
// template in a grid, with the ground, a wall and the bullet pool), timed still (nothing moves
// but what the bottles do by themselves) and with one bullet flying clear over all of them. A
// frame should cost what changes in it: the still frame little per bottle, the bullet the same
// whatever the number of bottles it does not touch. The largest range stays under the scene
// loader's cap on the objects one scene builds (a bottle is eleven: its shards among them).
#include <benchmark/benchmark.h>

#include <string>

#include "core/Ace.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "gameplay/PoolManager.h"
#include "gameplay/playerBullet.h"

using namespace gr;

namespace {
constexpr float kStep = 1.0f / 60;

std::string bottleRange(int bottles) {
  std::string s = R"({"objects": [
    {"name": "BulletPool", "components": [{"type": "PoolManager", "ObjectTemplate": "PlayerBullet", "NameToAppend": "Bullet"}]},
    {"name": "Wall", "position": [0, 1, 80], "components": [{"type": "BoxCollider", "size": [200, 4, 1]}]},
    {"name": "Ground", "position": [0, -0.5, 40], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})";
  const int perRow = 60;
  for (int i = 0; i < bottles; ++i) {
    const float x = -30.0f + float(i % perRow), z = 10.0f + 1.5f * float(i / perRow);
    s += R"(, {"template": "Bottle", "name": "Bottle)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) +
         ", 1, " + std::to_string(z) + "]}";
  }
  return s + "]}";
}

bool loadRange(benchmark::State& state, int bottles) {
  Log::setEcho(false);
  EngineConfig cfg;
  cfg.seed = 7;
  Engine::reset(cfg);
  if (!Engine::get().loadSceneJson(bottleRange(bottles), "Range")) {
    state.SkipWithError("the range did not load");
    return false;
  }
  Engine::get().runFrames(90, kStep);  // every bottle has counted itself in and settled
  return true;
}

void finish(benchmark::State& state, int bottles) {
  state.counters["bottles"] = bottles;
  state.counters["components"] = static_cast<double>(Engine::get().scene()->components().size());
  Engine::reset();
  Ace::resetStaticsForTests();
}

void BM_StillFrameWithBottles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!loadRange(state, n)) return;
  for (auto _ : state) Engine::get().frame(kStep);
  finish(state, n);
}
BENCHMARK(BM_StillFrameWithBottles)->Arg(6)->Arg(60)->Arg(600)->Arg(1800)->Unit(benchmark::kMicrosecond);

// One bullet aimed high over the range, fired again each time it ends (after its second).
void BM_FrameWithABulletOverBottles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!loadRange(state, n)) return;
  auto* pool = Engine::get().scene()->Find("BulletPool")->GetComponent<PoolManager>();
  playerBullet* shot = nullptr;
  auto fire = [&] {
    shot->gameObject()->SetActive(true);
    shot->transform().setPosition(Vec3(0, 1, 0));
    shot->FireBullet(Vec3(0, 40, 1000));
  };
  if (GameObject* g = pool->GetPoolObject()) shot = g->GetComponent<playerBullet>();
  if (!shot) {
    state.SkipWithError("no bullet");
    return;
  }
  fire();
  for (auto _ : state) {
    Engine::get().frame(kStep);
    if (!shot->canUpdate) fire();
  }
  finish(state, n);
}
BENCHMARK(BM_FrameWithABulletOverBottles)->Arg(6)->Arg(60)->Arg(600)->Arg(1800)->Unit(benchmark::kMicrosecond);
}  // namespace
