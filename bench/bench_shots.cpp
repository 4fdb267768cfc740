// A frame of a level with every pooled bullet in flight: 29 bullets moving and sweeping among
// eight bottles (with their shards' bodies) and a wall, headless, through the game's own
// bullet, pool and bottle components and the shipped templates.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Ace.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "gameplay/PoolManager.h"
#include "gameplay/playerBullet.h"

using namespace gr;

namespace {
std::string rangeScene() {
  std::string s = R"({"objects": [
    {"name": "BulletPool", "components": [{"type": "PoolManager", "ObjectTemplate": "PlayerBullet", "NameToAppend": "Bullet"}]},
    {"name": "Wall", "position": [0, 1, 40], "components": [{"type": "BoxCollider", "size": [40, 4, 1]}]},
    {"name": "Ground", "position": [0, -0.5, 20], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]})";
  for (int i = 0; i < 8; ++i)
    s += R"(, {"template": "Bottle", "name": "Bottle)" + std::to_string(i) + R"(", "position": [)" +
         std::to_string(-3.5f + i) + ", 1, 12]}";
  return s + "]}";
}
}  // namespace

static void BM_FrameWith29BulletsInFlight(benchmark::State& state) {
  Log::setEcho(false);
  EngineConfig cfg;
  cfg.seed = 7;
  Engine::reset(cfg);
  Engine& e = Engine::get();
  if (!e.loadSceneJson(rangeScene(), "Range")) {
    state.SkipWithError("scene did not load");
    return;
  }
  auto* pool = e.scene()->Find("BulletPool")->GetComponent<PoolManager>();
  e.runFrames(2, 1.0f / 60);
  std::vector<playerBullet*> shots;
  // Aimed high over the bottles: every shot flies its whole second, then is fired again.
  int n = 0;
  auto aim = [&n] { return Vec3(-10.0f + float(n++ % 21), 6.0f, 1000.0f); };
  while (shots.size() < 29) {
    if (GameObject* g = pool->GetPoolObject()) {
      g->transform().setPosition(Vec3(0, 1, 0));
      auto* b = g->GetComponent<playerBullet>();
      b->FireBullet(aim());
      shots.push_back(b);
    }
    e.frame(1.0f / 60);
  }
  for (auto _ : state) {
    e.frame(1.0f / 60);
    for (playerBullet* b : shots)
      if (!b->canUpdate) {
        b->gameObject()->SetActive(true);
        b->transform().setPosition(Vec3(0, 1, 0));
        b->FireBullet(aim());
      }
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Engine::reset();
  Ace::resetStaticsForTests();
}
BENCHMARK(BM_FrameWith29BulletsInFlight)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
