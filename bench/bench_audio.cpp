// Synthesis of the game's clips (every clip is made by code at first use) and the per-frame
// cost of the headless audio device.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Synth.h"

namespace {

void BM_SynthesiseEveryClip(benchmark::State& state) {
  const auto names = gr::Synth::names();
  for (auto _ : state)
    for (const auto& n : names) benchmark::DoNotOptimize(gr::Synth::make(n).samples.data());
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SynthesiseClip(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(gr::Synth::make(name).samples.data());
}
BENCHMARK_CAPTURE(BM_SynthesiseClip, Shoot, "Shoot")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseClip, MainMenuMusic, "MainMenuMusic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseClip, AirportAmbient, "AirportAmbient")->Unit(benchmark::kMillisecond);

// A busy frame: every voice in use, a few new one-shots, then the update.
void BM_HeadlessFrame(benchmark::State& state) {
  gr::AudioDevice::reset();
  auto& audio = gr::AudioDevice::get();
  const gr::ClipId shoot = audio.loadClip("Shoot");
  const gr::ClipId music = audio.loadClip("ForestMusic");
  for (int i = 0; i < 4; ++i) audio.play(music, 0.5f, true);
  for (int i = 0; i < gr::AudioDevice::kVoices; ++i) audio.play(shoot);
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(audio.play(shoot));
    audio.update(1.0f / 60.0f);
  }
  gr::AudioDevice::reset();
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
