// Physics costs of one frame of a level: the sphere sweeps of the bullets in flight (up to 29
// pooled bullets, one short sweep each per frame), the aim ray of a shot, and one fixed step with
// falling shards, all in a scene of about 50 colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace gr {
namespace {

Vec3 bottlePosition(int i) {
  return {-7.0f + 0.4f * float(i), 1.2f + 0.5f * float(i % 2), 15.0f + 0.3f * float(i % 3)};
}

// Ground, back wall, tables and two rows of bottles, a few crates and a mesh fence: 52 colliders.
void buildRange(PhysicsWorld& world) {
  ColliderDesc d;
  d.shape = ColliderShape::box({60, 1, 60});
  d.position = {0, -0.5f, 20};
  world.addCollider(d);
  d.shape = ColliderShape::box({60, 10, 1});
  d.position = {0, 5, 40};
  world.addCollider(d);
  for (int t = 0; t < 4; ++t) {
    d.shape = ColliderShape::box({3, 1, 1});
    d.position = {-6.0f + 4.0f * t, 0.5f, 15};
    world.addCollider(d);
  }
  for (int i = 0; i < 36; ++i) {  // bottles, on a layer of their own
    ColliderDesc b;
    b.shape = ColliderShape::capsule(0.08f, 0.35f, 1);
    b.position = bottlePosition(i);
    b.layer = 8;
    world.addCollider(b);
  }
  for (int c = 0; c < 9; ++c) {
    d.shape = ColliderShape::box(Vec3(0.8f));
    d.position = {-10.0f + 2.5f * c, 0.4f, 25};
    d.rotation = eulerToQuat({0, 20.0f * c, 0});
    world.addCollider(d);
  }
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  for (int x = 0; x <= 40; ++x) {
    v.push_back({-20.0f + x, 0, 30});
    v.push_back({-20.0f + x, 1.2f, 30});
  }
  for (std::uint32_t x = 0; x < 40; ++x) idx.insert(idx.end(), {2 * x, 2 * x + 1, 2 * x + 2, 2 * x + 1, 2 * x + 3, 2 * x + 2});
  d = ColliderDesc{};
  d.shape = ColliderShape::mesh(v, idx);
  world.addCollider(d);
}

// 30 bullets in flight, each sweeping a sphere of its radius just ahead of it.
void BM_BulletSweepsPerFrame(benchmark::State& state) {
  PhysicsWorld world;
  buildRange(world);
  const float radius = 0.1f;
  std::vector<std::pair<Vec3, Vec3>> bullets;
  for (int i = 0; i < 30; ++i) {
    if (i % 3 == 0) {  // a third of them are about to touch a bottle
      bullets.emplace_back(bottlePosition(i) - Vec3(0, 0, 0.3f), Vec3(0, 0, 1));
    } else {           // the rest are in the air between the gun and the range
      const Vec3 dir = glm::normalize(Vec3(-0.2f + 0.013f * float(i), 0.02f, 1));
      bullets.emplace_back(Vec3(0, 1.3f, 0) + dir * (0.45f * float(i)), dir);
    }
  }
  std::size_t contacts = 0;
  for (auto _ : state) {
    for (const auto& [pos, dir] : bullets) {
      const auto hits = world.sphereSweepAll(pos + dir * radius, radius, dir, radius, kAllLayers);
      contacts += hits.size();
      benchmark::DoNotOptimize(hits.data());
    }
  }
  state.counters["contacts/frame"] = double(contacts) / double(state.iterations());
}
BENCHMARK(BM_BulletSweepsPerFrame)->Unit(benchmark::kMicrosecond);

// The aim ray of one shot: from the camera, 10000 units, nearest hit.
void BM_AimRay(benchmark::State& state) {
  PhysicsWorld world;
  buildRange(world);
  int n = 0;
  for (auto _ : state) {
    const Vec3 dir = glm::normalize(Vec3(-0.3f + 0.01f * float(n++ % 60), 0.02f, 1));
    benchmark::DoNotOptimize(world.raycast({0, 1.3f, 0}, dir, 10000, kDefaultRaycastLayers));
  }
}
BENCHMARK(BM_AimRay)->Unit(benchmark::kMicrosecond);

// One 0.02 s step with 24 shards of broken bottles tumbling onto a table and the ground.
void BM_StepWithFallingShards(benchmark::State& state) {
  PhysicsWorld world;
  buildRange(world);
  std::vector<BodyId> shards;
  auto drop = [&] {
    for (BodyId id : shards) world.removeCollider(id);
    shards.clear();
    for (int i = 0; i < 24; ++i) {
      ColliderDesc d;
      d.shape = ColliderShape::box({0.06f, 0.1f, 0.03f});
      d.position = {-6.0f + 0.05f * float(i), 1.3f + 0.02f * float(i % 4), 15.0f + 0.02f * float(i % 3)};
      d.rotation = eulerToQuat({15.0f * i, 7.0f * i, 0});
      d.body = RigidBodyDesc{.mass = 0.05f};
      d.layer = 9;
      shards.push_back(world.addCollider(d));
      world.setVelocity(shards.back(), {std::sin(float(i)), 1.5f, std::cos(float(i))});
    }
  };
  drop();
  int steps = 0;
  for (auto _ : state) {
    world.step(0.02f);
    benchmark::DoNotOptimize(world.events().size());
    if (++steps % 100 == 0) {  // keep them falling rather than asleep
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StepWithFallingShards)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gr
