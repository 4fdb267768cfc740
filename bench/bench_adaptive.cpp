// The adaptive quality as a player gets it: the game program run in a window of each size, the
// heaviest forest level played by the bot for 15 s, with the quality steered by the frame time
// ("after") and with quality 1 forced at the window's own pixels, as before it steered
// ("before"); the two runs take turns. Reported from each run's state dump: the frame time's
// median and 95th percentile after the level's first 3 s, the render scale it settled on, the
// changes it made and when the last one came. Target: median and 95th percentile within 1/60 s,
// settled within 3 s, at most 3 changes. Beside them, the floor of the window: the empty scene
// shown at the ladder's cheapest step, which costs no drawing to speak of, only clearing and
// showing the window's pixels (under Xvfb the driver copies every pixel to the X server), so what
// the level takes above it is what the game can still win.
//
// Needs a display (the test command's Xvfb); LP_NUM_THREADS=2 unless the caller set it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchUtil.h"

namespace gr {
namespace {

const char* const kLevel = "ForestLevel15";

std::string gameProgram() {
  if (const char* b = std::getenv("GLASSRANGE_BINARY"); b && *b) return b;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path() / "glassrange").string();
}

// One run of `scene` for `seconds` (the level played by the bot); the "quality" part of its state
// dump, or null with `error`.
nlohmann::json playScene(int w, int h, const std::string& scene, const std::string& env, int seconds, std::string& error) {
  const std::string bin = gameProgram();
  if (bin.empty() || access(bin.c_str(), X_OK) != 0) {
    error = "the game program is not built next to this one";
    return nullptr;
  }
  char tmpl[] = "/tmp/glassrange-adaptive-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) {
    error = "no temporary folder";
    return nullptr;
  }
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy GLASSRANGE_FEED_URL=http://127.0.0.1:1/feed.xml ") +
                          env + bin + " --scene " + scene + " --windowed " + std::to_string(w) + "x" + std::to_string(h) +
                          (scene == kLevel ? " --autoplay" : "") + " --seed 7 --seconds " + std::to_string(seconds) +
                          " --dump-state --data-dir " + dir + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // The dump is the last JSON object printed (the bot's lines come before it).
  const size_t at = out.rfind("\n{");
  const nlohmann::json j = nlohmann::json::parse(at == std::string::npos ? out : out.substr(at + 1), nullptr, false);
  if (j.is_discarded() || !j.contains("quality")) {
    error = "the game printed no state (is there a display?)";
    return nullptr;
  }
  return j["quality"];
}

nlohmann::json playLevel(int w, int h, bool forced, std::string& error) {
  return playScene(w, h, kLevel, forced ? "GLASSRANGE_QUALITY=1 " : "", 15, error);
}

void BM_AdaptiveQualityLevel(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "2", 0);
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<double> beforeMed, beforeP95, med, p95, scale, changes, settled, floorMed;
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const bool forced = (turn + k) % 2 == 0;
      std::string err;
      const nlohmann::json q = playLevel(w, h, forced, err);
      if (q.is_null()) {
        state.SkipWithError(err.c_str());
        return;
      }
      const nlohmann::json& s = q["scene"];
      if (forced) {
        beforeMed.push_back(s["medianMsAfter3s"].get<double>());
        beforeP95.push_back(s["p95MsAfter3s"].get<double>());
      } else {
        med.push_back(s["medianMsAfter3s"].get<double>());
        p95.push_back(s["p95MsAfter3s"].get<double>());
        scale.push_back(q["renderScale"].get<double>());
        changes.push_back(s["changes"].get<double>());
        settled.push_back(s["lastChangeAt"].get<double>());
      }
    }
    std::string err;
    const nlohmann::json floor = playScene(w, h, "Empty", "GLASSRANGE_QUALITY_STEP=8 ", 8, err);
    if (!floor.is_null()) floorMed.push_back(floor["scene"]["medianMsAfter3s"].get<double>());
    turn ^= 1;
  }
  state.counters["before_median_ms"] = median(beforeMed);
  state.counters["before_p95_ms"] = median(beforeP95);
  state.counters["median_ms"] = median(med);
  state.counters["p95_ms"] = median(p95);
  state.counters["ratio_to_before"] = median(beforeMed) > 0 ? median(med) / median(beforeMed) : 0;
  state.counters["render_scale"] = median(scale);
  state.counters["changes"] = median(changes);
  state.counters["settled_at_s"] = median(settled);
  state.counters["budget_ms"] = 1000.0 / 60.0 / 1.15;
  state.counters["floor_median_ms"] = median(floorMed);
  state.counters["above_floor_ms"] = median(med) - median(floorMed);
}
BENCHMARK(BM_AdaptiveQualityLevel)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2520, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace gr
