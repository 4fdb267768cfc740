/*
 * Keeps the program's list of sound recipes and turns a named one into 16-bit PCM. define() fills
 * the list; make() looks the name up, seeds a random source from it, runs the recipe, levels the
 * float mix in finish() and rounds it to integers. get() puts a cache in front of make(), and
 * toWav() lays a finished clip out as bytes. The mutex covers the clip cache alone, not the recipe
 * list.
 */
#include "engine/audio/Synth.h"

#include <map>
#include <mutex>

#include "engine/Log.h"
#include "engine/audio/SynthRecipes.h"

namespace gr {
namespace {

using synth::Recipe;

// Filled while the program's statics start, so it must exist before any of them.
std::vector<Recipe>& recipes() {
  static std::vector<Recipe> list;
  return list;
}

// The pointer leads into the recipe vector, so it may dangle once define() appends another recipe.
const Recipe* find(const std::string& name) {
  for (const Recipe& r : recipes())
    if (r.name == name) return &r;
  return nullptr;
}

// Short sounds are scaled to a common peak; loops to a common loudness, with a soft knee that
// rounds off the rare peaks above it (a per-sample curve, so a loop stays seamless).
void finish(std::vector<float>& s, bool loop) {
  double sumSq = 0.0;
  float peak = 0.0f;
  for (float x : s) {
    sumSq += static_cast<double>(x) * x;
    peak = std::max(peak, std::fabs(x));
  }
  // A silent or empty buffer has no peak to divide by and stays as it is.
  if (peak <= 0.0f) return;
  float gain = 0.9f / peak;
  if (loop) {
    const float rms = static_cast<float>(std::sqrt(sumSq / static_cast<double>(s.size())));
    // Quiet but spiky loops hit the second limit: rms 0.02 with peak 0.5 gives min(8, 6) = 6, so
    // peaks enter the knee at 3 at most.
    gain = std::min(0.16f / std::max(rms, 1e-6f), 3.0f / peak);
  }
  // Levels up to 0.75 pass unchanged and higher ones bend towards 0.99; a one-shot's 0.9 peak
  // comes out near 0.88.
  constexpr float kKnee = 0.75f, kRoom = 0.99f - kKnee;
  for (float& x : s) {
    x *= gain;
    const float a = std::fabs(x);
    if (a > kKnee) x = std::copysign(kKnee + kRoom * std::tanh((a - kKnee) / kRoom), x);
  }
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
// Map nodes stay put when others are inserted, which keeps the references from get() valid.
std::map<std::string, PcmClip>& cache() {
  static std::map<std::string, PcmClip> c;
  return c;
}

}  // namespace

void synth::define(Recipe recipe) {
  for (Recipe& r : recipes())
    if (r.name == recipe.name) {
      // Replacing in place keeps the name's position in names(); a clip already cached stays until
      // clearCache().
      r = std::move(recipe);
      return;
    }
  recipes().push_back(std::move(recipe));
}

float PcmClip::length() const {
  if (sampleRate <= 0 || channels <= 0) return 0.0f;
  return static_cast<float>(samples.size()) / static_cast<float>(channels) / static_cast<float>(sampleRate);
}

bool Synth::has(const std::string& name) { return find(name) != nullptr; }

std::vector<std::string> Synth::names() {
  std::vector<std::string> out;
  for (bool loops : {false, true})
    for (const Recipe& r : recipes())
      if (r.loop == loops) out.push_back(r.name);
  return out;
}

bool Synth::isLoop(const std::string& name) {
  const Recipe* r = find(name);
  return r && r->loop;
}

PcmClip Synth::make(const std::string& name) {
  PcmClip clip;
  clip.name = name;
  clip.sampleRate = synth::kRate;
  const Recipe* r = find(name);
  if (!r) {
    Log::error("audio: no sound named \"" + name + "\" can be synthesised");
    return clip;
  }
  synth::Rng rng(synth::seedFor(name));
  synth::Buffer b = r->make(rng);
  finish(b.s, r->loop);
  clip.samples.resize(b.s.size());
  for (size_t i = 0; i < b.s.size(); ++i)
    clip.samples[i] = static_cast<int16_t>(std::round(std::clamp(b.s[i], -1.0f, 1.0f) * 32767.0f));
  return clip;
}

const PcmClip& Synth::get(const std::string& name) {
  std::lock_guard<std::mutex> lock(cacheMutex());
  auto it = cache().find(name);
  // The lock is held while the recipe runs, so a recipe must not call get(): std::mutex is not
  // recursive.
  if (it == cache().end()) it = cache().emplace(name, make(name)).first;
  return it->second;
}

void Synth::clearCache() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  cache().clear();
}

std::vector<uint8_t> Synth::toWav(const PcmClip& clip) {
  const uint16_t channels = static_cast<uint16_t>(std::max(1, clip.channels));
  const uint32_t rate = static_cast<uint32_t>(std::max(1, clip.sampleRate));
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size: 44 - 8 = 36.
  putU32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, channels);
  putU32(out, rate);
  putU32(out, rate * channels * 2);
  putU16(out, static_cast<uint16_t>(channels * 2));
  putU16(out, 16);
  putTag(out, "data");
  putU32(out, dataBytes);
  for (int16_t s : clip.samples) putU16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace gr
