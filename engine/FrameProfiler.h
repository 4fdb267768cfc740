// Times every phase of every frame, cheaply enough to stay on (two clock reads a phase), and,
// when switched on, every component hook. The report gives the median and the 99th percentile
// of each phase and names the components whose hooks took the most time: it is what --profile
// prints at exit, and how a benchmark explains its figures.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/EvenSamples.h"

namespace gr {

class Component;
enum class FramePhase;

class FrameProfiler {
 public:
  using Clock = std::chrono::steady_clock;

  static FrameProfiler& get();
  // Forgets every sample (a fresh run or a test).
  void reset();

  // The frame starts now; each mark() closes the phase that ran since the previous mark.
  void beginFrame() { last_ = Clock::now(); }
  void mark(FramePhase p);

  // Component hooks are timed only while this is on (a map lookup a hook).
  static bool componentsOn() { return componentsOn_; }
  static void setComponentsOn(bool on) { componentsOn_ = on; }
  void addHookTime(const Component* c, const char* hook, Clock::duration d);
  void forget(const Component* c);  // the component is going; its totals stay under its label

  struct PhaseStats {
    const char* name;
    size_t samples;
    double medianUs, p99Us;
  };
  struct ComponentStats {
    std::string label;  // "Type on 'object'"
    double totalMs;
    uint64_t calls;
  };
  std::vector<PhaseStats> phases() const;
  // The components that took the most time, most first.
  std::vector<ComponentStats> topComponents(size_t n) const;
  uint64_t frames() const { return frames_; }
  // A readable table of both.
  std::string report(size_t topN = 5) const;

 private:
  // Each phase keeps at most this many samples, evenly spread over the run (EvenSamples), in
  // room taken when the phase is first timed: a window left on the menu for an hour holds no more
  // than it held after a minute. Enough for a median and a 99th percentile.
  static constexpr size_t kMaxSamples = 4096;
  struct Series {
    EvenSamples<float> us{kMaxSamples};
  };
  struct Entry {
    std::string label;
    double ns = 0;
    uint64_t calls = 0;
  };
  static inline bool componentsOn_ = false;
  std::vector<Series> series_;
  Clock::time_point last_{};
  uint64_t frames_ = 0;
  std::unordered_map<const Component*, size_t> live_;  // component -> entry
  std::unordered_map<std::string, size_t> byLabel_;
  std::vector<Entry> entries_;
};

}  // namespace gr
