// The engine core: raising events, running frames, loading scenes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/SceneLoader.h"

using namespace gr;

namespace {
struct Listener {
  int hits = 0;
  void on(const Variant&, const EventArgs*) { ++hits; }
};

class Spinner : public Component {
 public:
  // Moves the object up by speed / 1000 on each call whatever the frame time, so every transform
  // changes every frame; at the scene's speed of 2 that is 0.002 a frame.
  float speed = 1;
  void Update() override { transform().setLocalPosition(transform().localPosition() + Vec3(0, speed * 0.001f, 0)); }
};
}  // namespace

// The scene text built by sceneJson refers to this type and its field as "Spinner" and "speed", so
// a rename here must be made there too.
GR_REGISTER(Spinner, [](TypeBuilder<Spinner>& t) { GR_FIELDS(t, speed); })

static void BM_RaiseEvent100Subscribers(benchmark::State& state) {
  Event ev;
  // Sized in full before any address is taken: growing the vector later would move the listeners
  // away from the pointers given to the event.
  std::vector<Listener> ls(100);
  for (auto& l : ls) ev.add(&l, &Listener::on);
  const Variant sender("UpdateUi");
  for (auto _ : state) ev.raise(sender);
  benchmark::DoNotOptimize(ls[0].hits);
}
BENCHMARK(BM_RaiseEvent100Subscribers);

// Lays the objects out in rows of ten along x, with z counting the rows: object 37 stands at (7,
// 0, 3). With 0 objects the array is empty but still valid JSON.
static std::string sceneJson(int objects) {
  std::string s = "{\"objects\": [";
  for (int i = 0; i < objects; ++i) {
    if (i) s += ",";
    s += "{\"name\": \"O" + std::to_string(i) + "\", \"position\": [" + std::to_string(i % 10) + ", 0, " +
         std::to_string(i / 10) + "], \"components\": [{\"type\": \"Spinner\", \"speed\": 2}]}";
  }
  return s + "]}";
}

static void BM_Frame1000UpdatingObjects(benchmark::State& state) {
  Log::setEcho(false);
  Engine::reset();
  Engine::get().loadSceneJson(sceneJson(1000), "Bench");
  // One frame runs untimed, so that first-frame work such as start hooks stays out of the
  // measurement.
  Engine::get().frame(1.0f / 60);
  for (auto _ : state) Engine::get().frame(1.0f / 60);
  Engine::reset();
}
BENCHMARK(BM_Frame1000UpdatingObjects);

static void BM_Load500ObjectSceneFromFile(benchmark::State& state) {
  Log::setEcho(false);
  const std::string path = "/tmp/glassrange_bench_scene.json";
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first load reads it.
    std::ofstream(path) << sceneJson(500);
  }
  Engine::reset();
  for (auto _ : state) {
    SceneLoader::clearCache();  // read and parse the file each time
    Engine::get().loadSceneFile(path, "Bench");
  }
  Engine::reset();
  std::remove(path.c_str());
}
BENCHMARK(BM_Load500ObjectSceneFromFile)->Unit(benchmark::kMillisecond);
