#include "engine/present/AdaptiveQuality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/StaticResets.h"

namespace gr {

namespace {

constexpr float kScales[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
constexpr int kSamples = 4;
// Smooth edges by the edge filter rather than by multisampling (see ladderFor).
constexpr bool kEdgeFilter = false;
constexpr int kShadowMap = 1024;

double percentile(std::vector<float>& v, double q) {
  if (v.empty()) return 0;
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
  return v[i];
}

std::string fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

GR_STATIC_RESET([] { AdaptiveQuality::get().reset(); });

std::string QualitySteps::text() const {
  std::string s = "scale " + fixed(renderScale, 2) + ", ";
  s += samples > 0 ? std::to_string(samples) + "x multisampling" : edgeFilter ? "edge filter" : "no smoothing";
  s += shadowMapSize > 0 ? ", shadows " + std::to_string(shadowMapSize) : ", no shadows";
  return s;
}

AdaptiveQuality& AdaptiveQuality::get() {
  static AdaptiveQuality q;
  return q;
}

void AdaptiveQuality::reset() {
  *this = AdaptiveQuality();
}

std::vector<QualitySteps> AdaptiveQuality::ladderFor(bool effectsAllowed) {
  std::vector<QualitySteps> l;
  const int samples = effectsAllowed && !kEdgeFilter ? kSamples : 0;
  for (float s : kScales) l.push_back({s, samples, effectsAllowed ? kShadowMap : 0, effectsAllowed && kEdgeFilter});
  if (effectsAllowed) {
    l.push_back({0.5f, 0, kShadowMap});
    l.push_back({0.5f, 0, kShadowMap / 2});
    l.push_back({0.5f, 0, 0});
  }
  return l;
}

double AdaptiveQuality::relativeCost(const QualitySteps& s) {
  // A frame at the target's full pixels with nothing on costs 1; a part (the swap's copy, the
  // UI, the list) does not shrink with the scale; multisampling adds half again per pixel; the
  // shadow map, its own pixels and a second pass over the casters.
  const double pixels = double(s.renderScale) * s.renderScale;
  const double shadow = s.shadowMapSize > 0 ? 0.08 + 0.12 * (double(s.shadowMapSize) * s.shadowMapSize) / (1024.0 * 1024.0) : 0;
  return 0.25 + pixels * (s.samples > 0 ? 1.5 : s.edgeFilter ? 1.15 : 1.0) + shadow;
}

void AdaptiveQuality::setGraphics(int value) {
  setMode(value == 1 ? Mode::Low : value == 2 ? Mode::High : Mode::Auto);
}

void AdaptiveQuality::setMode(Mode m) {
  if (m == mode_ && !ladder_.empty()) return;
  const bool announce = !ladder_.empty();  // a change of the player's setting, not the start
  mode_ = m;
  configure();
  if (announce) Log::info("Quality: " + describe());
}

void AdaptiveQuality::setDevice(bool effectsAllowed, int decidedWidth, int decidedHeight) {
  // Decided again with the same effects (the window decides at start, the first level again
  // with its resolution): the step the frames already chose stays, it is what was measured.
  const bool learnt = changes_ > 0 && !ladder_.empty() && effectsAllowed == effectsAllowed_;
  const int kept = step_;
  effectsAllowed_ = effectsAllowed;
  decidedWidth_ = std::max(0, decidedWidth);
  decidedHeight_ = std::max(0, decidedHeight);
  configure();
  if (learnt && pinnedStep_ < 0 && mode_ == Mode::Auto) step_ = std::clamp(kept, 0, static_cast<int>(ladder_.size()) - 1);
}

void AdaptiveQuality::setTarget(int width, int height) {
  if (width == targetWidth_ && height == targetHeight_) return;
  targetWidth_ = width;
  targetHeight_ = height;
  if (changes_ == 0 && !ladder_.empty()) placeStart();
}

// Auto starts at the decided size (the best step that is not larger), with the effects the
// device allows.
void AdaptiveQuality::placeStart() {
  decidedScale_ = 1.0f;
  if (decidedWidth_ > 0 && decidedHeight_ > 0 && targetWidth_ > 0 && targetHeight_ > 0)
    decidedScale_ = static_cast<float>(std::clamp(
        std::sqrt(double(decidedWidth_) * decidedHeight_ / (double(targetWidth_) * targetHeight_)), 0.5, 1.0));
  startStep_ = 0;
  while (startStep_ + 1 < static_cast<int>(ladder_.size()) && ladder_[startStep_].renderScale > decidedScale_ + 1e-3f &&
         ladder_[startStep_ + 1].renderScale < ladder_[startStep_].renderScale)
    ++startStep_;
  step_ = pinnedStep_ >= 0 ? pinnedStep_ : mode_ == Mode::High ? 0 : startStep_;
}

void AdaptiveQuality::setRefreshRate(int hz) { refreshHz_ = hz >= 20 && hz <= 480 ? hz : 60; }

void AdaptiveQuality::setSteering(bool on) {
  steering_ = on;
  samples_.clear();
  sampledMs_ = 0;
}

// The ladder, the start step and the pins, from the device, the mode and the run's settings.
void AdaptiveQuality::configure() {
  const std::string& q = Settings::get("Quality");
  forced_ = q == "0" || q == "1";
  ladder_ = ladderFor(effectsAllowed_);
  pinnedStep_ = -1;
  const std::string& pin = Settings::get("QualityStep");
  if (!pin.empty() && pin != "auto") {
    char* end = nullptr;
    const long n = std::strtol(pin.c_str(), &end, 10);
    if (end && *end == 0 && n >= 0 && n < static_cast<long>(ladder_.size()))
      pinnedStep_ = static_cast<int>(n);
    else
      Log::error("The setting QualityStep must be auto or a step from 0 to " + std::to_string(ladder_.size() - 1) +
                 ", got \"" + pin + "\"; the quality adapts");
  }
  placeStart();
  forgetScene();
}

QualitySteps AdaptiveQuality::steps() const {
  if (ladder_.empty()) return ladderFor(true).front();
  switch (mode_) {
    case Mode::High: return ladder_.front();
    case Mode::Low: return {decidedScale_, 0, 0};  // the plain picture at the device's size
    default: return ladder_[static_cast<size_t>(step_)];
  }
}

std::string AdaptiveQuality::describe() const {
  const char* m = forced_ ? "forced by the Quality setting" : pinnedStep_ >= 0 ? "pinned by the QualityStep setting"
                          : mode_ == Mode::Low ? "Low" : mode_ == Mode::High ? "High" : "Auto";
  std::string s = std::string(m) + ", " + steps().text();
  if (mode_ == Mode::Auto && !forced_) s += ", step " + std::to_string(step_) + " of " + std::to_string(ladder_.size());
  return s;
}

// What the manager learnt of the scene: the steps that were too slow, a climb under trial, the
// frames measured so far.
void AdaptiveQuality::forgetScene() {
  slowRef_.assign(ladder_.size(), 0.0);
  leftSlow_ = -1;
  hitchedBefore_ = false;
  ceiling_ = 0;
  lastClimbFrom_ = -1;
  steadySince_ = -1;
  samples_.clear();
  sampledMs_ = 0;
}

AdaptiveQuality::SceneReport AdaptiveQuality::sceneReport(double after) const {
  SceneReport r;
  std::vector<float> f;
  for (const auto& [at, ms] : sceneFrames_.values())
    if (at >= after) f.push_back(ms);
  r.frames = static_cast<int>(f.size() * sceneFrames_.stride());  // each kept frame stands for `stride`
  r.medianMs = percentile(f, 0.5);
  r.p95Ms = percentile(f, 0.95);
  r.changes = sceneChanges_;
  r.lastChangeAt = sceneLastChange_;
  return r;
}

void AdaptiveQuality::sceneChanged(double now) {
  sceneFrames_.clear();
  sceneChanges_ = 0;
  sceneLastChange_ = -1;
  sceneAt_ = now;
  sceneFresh_ = true;
  forgetScene();
}

AdaptiveQuality::Window AdaptiveQuality::measure() const {
  Window w;
  w.frames = static_cast<int>(samples_.size());
  std::vector<float> f, p;
  f.reserve(samples_.size());
  p.reserve(samples_.size());
  for (const Sample& s : samples_) f.push_back(s.frameMs), p.push_back(s.presentMs);
  w.medianMs = percentile(f, 0.5);
  w.p95Ms = percentile(f, 0.95);
  w.p10Ms = percentile(f, 0.10);
  w.presentMs = percentile(p, 0.5);
  return w;
}

// The frame time a step would take: what is not drawing stays, drawing scales by the steps' costs.
double AdaptiveQuality::estimateMs(int to, double ms) const {
  const double present = std::min(ms, last_.presentMs);
  const double ratio = relativeCost(ladder_[static_cast<size_t>(to)]) / relativeCost(ladder_[static_cast<size_t>(step_)]);
  return (ms - present) + present * ratio;
}

void AdaptiveQuality::frame(double now, double frameMs, double presentMs) {
  if (!steering_) return;
  sceneFrames_.add({static_cast<float>(now - sceneAt_), static_cast<float>(frameMs)});
  if (forced_ || pinnedStep_ >= 0 || mode_ != Mode::Auto || ladder_.empty()) return;
  if (now - sceneAt_ < kSettleSeconds || !(frameMs > 0) || !std::isfinite(frameMs)) return;
  samples_.push_back({static_cast<float>(frameMs), static_cast<float>(std::clamp(presentMs, 0.0, frameMs))});
  sampledMs_ += frameMs;
  // About the last second: the oldest frames go as new ones come.
  while (samples_.size() > 1 && sampledMs_ - samples_.front().frameMs >= 1000.0 * kWindowSeconds) {
    sampledMs_ -= samples_.front().frameMs;
    samples_.erase(samples_.begin());
  }
  // A window of about a second (half of one for a fresh scene, so that a level settles in its
  // first seconds). Each window is judged once, so noise gets one chance a second, not one a
  // frame; until a change may be made (2 s after the last, no shot in flight) it only slides.
  const double needed = 1000.0 * (sceneFresh_ ? kWindowSeconds / 2 : kWindowSeconds) * 0.95;
  if (sampledMs_ < needed || samples_.size() < 8) return;
  // The first window after a step down: what the step below costs when the one above was too
  // slow. A return up there needs frames clearly cheaper than this (the scene got lighter).
  if (leftSlow_ >= 0) {
    std::vector<float> f;
    for (const Sample& x : samples_) f.push_back(x.frameMs);
    slowRef_[static_cast<size_t>(leftSlow_)] = percentile(f, 0.5);
    leftSlow_ = -1;
  }
  if (!sceneFresh_ && now - lastChange_ < kMinInterval) return;
  if (hold_ && hold_()) return;  // a shot in flight: the next frame asks again
  decide(now);
  samples_.clear();
  sampledMs_ = 0;
}

void AdaptiveQuality::decide(double now) {
  last_ = measure();
  const double period = periodMs(), budget = budgetMs();
  const int bottom = static_cast<int>(ladder_.size()) - 1;
  // A paced display (vsync, the browser's frames) holds fast frames to its period: there the
  // median says nothing of the room left, only missed frames say it is too slow.
  const bool onPace = std::fabs(last_.medianMs - period) <= 0.06 * period && last_.p10Ms >= 0.85 * period;
  const bool slowMedian = last_.medianMs > budget && !onPace;
  // Hitches alone count when two windows in a row have them.
  const bool hitches = last_.p95Ms > 1.2 * period;
  const bool slow = slowMedian || (hitches && hitchedBefore_);
  hitchedBefore_ = hitches;
  if (!slow && lastClimbFrom_ >= 0 && now - lastClimbAt_ >= kMinInterval) lastClimbFrom_ = -1;  // the climb held
  if (slow) {
    steadySince_ = -1;
    if (step_ == bottom) return;
    if (lastClimbFrom_ >= 0) {
      // The climb did not hold: back to where it came from, and no higher in this scene.
      ceiling_ = lastClimbFrom_;
      lastClimbFrom_ = -1;
      apply(ceiling_, now, "the step above was too slow");
      return;
    }
    // Down as far as the median's estimate says (hitches: one step), at least one step.
    int to = step_ + 1;
    if (slowMedian)
      while (to < bottom && estimateMs(to, last_.medianMs) > 0.95 * budget) ++to;
    apply(to, now, slowMedian ? "too slow" : "frames missed");
    return;
  }
  if (step_ <= ceiling_) return;
  if (onPace) {
    // Paced: after a steady while, try one step up; a miss brings it back for the scene.
    if (steadySince_ < 0) steadySince_ = now;
    if (now - steadySince_ < kProbeAfter || hitches || !mayClimbTo(step_ - 1)) return;
    steadySince_ = -1;
    lastClimbFrom_ = step_;
    lastClimbAt_ = now;
    apply(step_ - 1, now, "steady at the display's pace");
    return;
  }
  steadySince_ = -1;
  int to = step_;
  while (to - 1 >= ceiling_ && mayClimbTo(to - 1) && estimateMs(to - 1, last_.medianMs) <= kClimbMargin * budget &&
         estimateMs(to - 1, last_.p95Ms) <= period)
    --to;
  if (to == step_) return;
  lastClimbFrom_ = step_;
  lastClimbAt_ = now;
  apply(to, now, "room to spare");
  return;
}

// A step left for being too slow is climbed to again only when the frames have become clearly
// cheaper than they were just after leaving it.
bool AdaptiveQuality::mayClimbTo(int to) const {
  const double ref = slowRef_[static_cast<size_t>(to)];
  return ref <= 0 || last_.medianMs < kCheaperBy * ref;
}

void AdaptiveQuality::apply(int to, double now, const char* why) {
  const int from = step_;
  step_ = std::clamp(to, 0, static_cast<int>(ladder_.size()) - 1);
  if (step_ == from) return;
  ++changes_;
  ++sceneChanges_;
  sceneLastChange_ = now - sceneAt_;
  lastChange_ = now;
  if (step_ > from) leftSlow_ = from;
  sceneFresh_ = false;
  samples_.clear();
  sampledMs_ = 0;
  Log::info("Quality: " + ladder_[static_cast<size_t>(step_)].text() + ", step " + std::to_string(step_) + " (was " +
            std::to_string(from) + ": " + why + "; frames " + fixed(last_.medianMs, 1) + " ms median, " +
            fixed(last_.p95Ms, 1) + " ms 95th percentile, budget " + fixed(budgetMs(), 1) + " ms)");
}

}  // namespace gr
