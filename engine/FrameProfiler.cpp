/*
 * Turns clock readings into a series of samples per phase and a running total per component label,
 * and prints both as a text table. Marks share one timestamp, so beginFrame must come first and
 * each mark must follow the work it names. Hook times reach their row through two maps, first by
 * component pointer, then by label. The queries work on copies and leave the recorded data as it
 * was.
 */
#include "engine/FrameProfiler.h"

#include <algorithm>
#include <cstdio>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace gr {

FrameProfiler& FrameProfiler::get() {
  static FrameProfiler p;
  return p;
}

void FrameProfiler::reset() {
  series_.clear();
  frames_ = 0;
  live_.clear();
  byLabel_.clear();
  entries_.clear();
}

void FrameProfiler::mark(FramePhase p) {
  const Clock::time_point now = Clock::now();
  const auto i = static_cast<size_t>(p);
  // The first mark, or the first after a reset, makes the series of every phase at once, so later
  // marks find their room already taken.
  if (series_.size() <= i) series_.resize(static_cast<size_t>(FramePhase::Count));
  // Frames are counted by their Events marks alone.
  if (p == FramePhase::Events) ++frames_;
  series_[i].us.add(std::chrono::duration<float, std::micro>(now - last_).count());
  // Reusing the reading taken on entry leaves no gap: the time spent storing this sample falls
  // into the next phase.
  last_ = now;
}

void FrameProfiler::addHookTime(const Component* c, const char* hook, Clock::duration d) {
  auto it = live_.find(c);
  if (it == live_.end()) {
    std::string label = c->typeName() + " on '" + (c->gameObject() ? c->gameObject()->name : std::string("?")) + "'";
    // Components with equal labels share one row. For a new label, entries_.size() is the index
    // its row gets from the push_back below.
    auto [l, added] = byLabel_.try_emplace(label, entries_.size());
    if (added) entries_.push_back({label});
    it = live_.emplace(c, l->second).first;
  }
  (void)hook;
  Entry& e = entries_[it->second];
  e.ns += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
  ++e.calls;
}

// Without this, a later component allocated at the same address would add its time to the old
// label.
void FrameProfiler::forget(const Component* c) { live_.erase(c); }

namespace {
// Takes its own copy because nth_element reorders it. The rank is rounded to the nearest index:
// with four values, q = 0.5 gives 0.5 * 3 + 0.5 = 2, the upper of the middle two.
double percentile(std::vector<float> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}
}  // namespace

std::vector<FrameProfiler::PhaseStats> FrameProfiler::phases() const {
  std::vector<PhaseStats> out;
  for (size_t i = 0; i < static_cast<size_t>(FramePhase::Count); ++i) {
    const std::vector<float> none;
    const std::vector<float>& us = i < series_.size() ? series_[i].us.values() : none;
    out.push_back({framePhaseName(static_cast<FramePhase>(i)), us.size(), percentile(us, 0.5), percentile(us, 0.99)});
  }
  return out;
}

std::vector<FrameProfiler::ComponentStats> FrameProfiler::topComponents(size_t n) const {
  std::vector<ComponentStats> all;
  for (const Entry& e : entries_) all.push_back({e.label, e.ns / 1e6, e.calls});
  std::sort(all.begin(), all.end(), [](const ComponentStats& a, const ComponentStats& b) {
    // Labels are unique among the rows, so breaking ties by label makes the order repeatable.
    return a.totalMs != b.totalMs ? a.totalMs > b.totalMs : a.label < b.label;
  });
  if (all.size() > n) all.resize(n);
  return all;
}

std::string FrameProfiler::report(size_t topN) const {
  std::string out = "Frame phases over " + std::to_string(frames_) + " frames (microseconds):\n";
  char line[160];
  std::snprintf(line, sizeof line, "  %-14s %10s %10s\n", "phase", "median", "p99");
  out += line;
  for (const PhaseStats& p : phases()) {
    std::snprintf(line, sizeof line, "  %-14s %10.1f %10.1f\n", p.name, p.medianUs, p.p99Us);
    out += line;
  }
  const auto top = topComponents(topN);
  out += "Components whose hooks took the most time:\n";
  if (top.empty()) out += "  (none timed)\n";
  for (size_t i = 0; i < top.size(); ++i) {
    std::snprintf(line, sizeof line, "  %zu. %s: %.2f ms in %llu calls\n", i + 1, top[i].label.c_str(), top[i].totalMs,
                  static_cast<unsigned long long>(top[i].calls));
    out += line;
  }
  return out;
}

}  // namespace gr
