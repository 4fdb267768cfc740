// The adaptive quality driven by scripted frame times: a device whose frames cost what its steps
// cost (heavy, then light, then noisy), a display that paces the frames, plain scripts of slow
// and fast frames, the waits it keeps (2 s between changes, a shot in flight, a new scene), and
// the settings that pin it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Engine.h"
#include "engine/EvenSamples.h"
#include "engine/FrameProfiler.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/present/AdaptiveQuality.h"

using namespace gr;

namespace {

// A made-up device: what the work of a frame costs at a set of steps (ms), at time t.
using Cost = std::function<double(const QualitySteps&, double t)>;

// Work that is not drawing, and drawing that follows the pixels, the samples and the shadow map
// (not the manager's own model: its estimates have to cope with a device that differs).
double drawing(const QualitySteps& q) {
  const double px = double(q.renderScale) * q.renderScale;
  return 36.0 * px * (q.samples > 0 ? 1.35 : 1.0) + (q.shadows() ? 1.5 + 2.5 * q.shadowMapSize * q.shadowMapSize / (1024.0 * 1024.0) : 0);
}

struct Change {
  double at;
  int from, to;
};

class AdaptiveQualityTest : public grtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    aq().setDevice(true, 0, 0);
    aq().setTarget(1920, 1080);
    aq().setSteering(true);
    aq().sceneChanged(t);
  }
  void TearDown() override {
    Settings::reload();
    EngineTest::TearDown();
  }
  static AdaptiveQuality& aq() { return AdaptiveQuality::get(); }

  // Runs `seconds` of frames. Unpaced, a frame lasts its work; paced, it lasts whole periods of
  // the display. The present phase is all but a millisecond of the work (the simulation); on a
  // paced display it is what the processor spends, a few milliseconds.
  void run(double seconds, const Cost& cost, bool paced = false) {
    const double end = t + seconds;
    const double period = aq().periodMs();
    while (t < end) {
      const double work = cost(aq().steps(), t);
      const double frame = paced ? std::ceil(work / period) * period : work;
      const int before = aq().step();
      aq().frame(t, frame, paced ? std::min(work, 3.0) : std::max(0.0, work - 1.0));
      if (aq().step() != before) changes.push_back({t, before, aq().step()});
      t += frame / 1000.0;
    }
  }
  // The changes made from time `since`, and how often their direction turned.
  int changesSince(double since) const {
    int n = 0;
    for (const Change& c : changes) n += c.at >= since;
    return n;
  }
  int reversalsSince(double since) const {
    int n = 0, last = 0;
    for (const Change& c : changes) {
      if (c.at < since) continue;
      const int dir = c.to > c.from ? 1 : -1;
      n += last != 0 && dir != last;
      last = dir;
    }
    return n;
  }
  std::string trace() const {
    std::string s;
    for (const Change& c : changes) s += std::to_string(c.at) + ": " + std::to_string(c.from) + " -> " + std::to_string(c.to) + "\n";
    return s;
  }

  double t = 100.0;
  std::vector<Change> changes;
};

}  // namespace

TEST_F(AdaptiveQualityTest, ADeviceThatSlowsAndSpeedsUpIsSteppedDownThenBackUpAndNeverOscillates) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(0.85, 1.2);
  const double budget = aq().budgetMs(), period = aq().periodMs();
  // Slow: the full picture takes about 30 ms.
  const double slowFrom = t;
  run(12, [](const QualitySteps& q, double) { return 2.0 + 0.6 * drawing(q); });
  const int slowStep = aq().step();
  EXPECT_GT(slowStep, 0) << trace();
  EXPECT_LE(2.0 + 0.6 * drawing(aq().steps()), budget) << "it settled on a step the device cannot afford\n" << trace();
  EXPECT_LE(changesSince(slowFrom), 3) << trace();
  for (const Change& c : changes) EXPECT_LE(c.at - slowFrom, 3.0) << "settled late\n" << trace();
  EXPECT_LE(reversalsSince(slowFrom), 1) << trace();  // an estimate that went too far, put right once

  // Fast: a quarter of that; it climbs back to a better step and stays.
  const double fastFrom = t;
  run(20, [](const QualitySteps& q, double) { return 1.0 + 0.15 * drawing(q); });
  EXPECT_LT(aq().step(), slowStep) << trace();
  EXPECT_EQ(aq().step(), 0) << trace();
  EXPECT_LE(changesSince(fastFrom), 3) << trace();
  EXPECT_EQ(changesSince(fastFrom + 8), 0) << trace();

  // Noisy, around a cost where the budget falls between two steps: a few changes at most, and
  // the direction turns at most once (a climb that did not hold, undone for good).
  const double noisyFrom = t;
  run(40, [&](const QualitySteps& q, double) {
    const double spike = rng() % 50 == 0 ? 2.5 : 1.0;
    return (1.5 + 0.4 * drawing(q)) * jitter(rng) * spike;
  });
  EXPECT_LE(changesSince(noisyFrom), 3) << trace();
  EXPECT_LE(reversalsSince(noisyFrom), 1) << trace();
  EXPECT_EQ(changesSince(noisyFrom + 12), 0) << trace();
  EXPECT_LE(aq().lastWindow().medianMs, period) << trace();
  // Each change was logged once, with the step it chose.
  int logged = 0;
  for (const Log::Line& l : Log::lines()) logged += l.text.rfind("Quality: scale ", 0) == 0 && l.text.find(" (was ") != std::string::npos;
  EXPECT_EQ(logged, aq().changes());
  EXPECT_EQ(aq().changes(), static_cast<int>(changes.size()));
}

TEST_F(AdaptiveQualityTest, OnAPacedDisplayItProbesUpwardsUntilAFrameIsMissedThenStays) {
  // Vsync or a browser: frames take a whole period when the work fits, two when it does not.
  // The work fits at a render scale of 0.6 and below; it starts at 0.5.
  aq().setDevice(true, 960, 540);  // half of each side: the 0.5 step
  const int start = aq().step();
  ASSERT_EQ(aq().steps().renderScale, 0.5f);
  const Cost cost = [](const QualitySteps& q, double) { return 3.0 + 0.5 * drawing(q); };  // 0.7: 14.6 ms, 0.8: 18 ms
  run(60, cost, true);
  EXPECT_LT(aq().step(), start) << trace();
  EXPECT_LE(cost(aq().steps(), 0), aq().periodMs()) << trace();
  EXPECT_LE(reversalsSince(0), 1) << trace();
  EXPECT_EQ(changesSince(t - 20), 0) << trace();
}

TEST_F(AdaptiveQualityTest, ScriptedFramesStepDownAtOnceInANewSceneAndAtMostEveryTwoSecondsAfter) {
  // 20 ms frames: the first change comes within a second of the scene going live (its first
  // half second is not measured), and jumps more than one step.
  run(1.1, [](const QualitySteps&, double) { return 20.0; });
  ASSERT_EQ(changes.size(), 1u) << trace();
  EXPECT_GT(changes[0].to - changes[0].from, 1);
  // Still slow: the next change waits 2 s.
  run(5, [](const QualitySteps&, double) { return 20.0; });
  ASSERT_GE(changes.size(), 2u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i].at - changes[i - 1].at, AdaptiveQuality::kMinInterval - 1e-6) << trace();
  // Then fast frames climb back, one decision at a time, to the top.
  run(20, [](const QualitySteps&, double) { return 4.0; });
  EXPECT_EQ(aq().step(), 0) << trace();
}

TEST_F(AdaptiveQualityTest, NoChangeIsMadeWhileAShotIsInFlight) {
  bool shot = true;
  aq().setHold([&] { return shot; });
  run(5, [](const QualitySteps&, double) { return 40.0; });
  EXPECT_TRUE(changes.empty()) << trace();
  shot = false;
  run(0.1, [](const QualitySteps&, double) { return 40.0; });
  EXPECT_EQ(changes.size(), 1u) << trace();
}

TEST_F(AdaptiveQualityTest, TheSettingsPinItAndTheDecisionSetsItsStart) {
  const Cost slow = [](const QualitySteps&, double) { return 40.0; };
  // High: the best step, whatever the frames say.
  aq().setGraphics(2);
  EXPECT_EQ(aq().mode(), AdaptiveQuality::Mode::High);
  run(6, slow);
  EXPECT_EQ(aq().steps(), aq().ladder().front());
  EXPECT_TRUE(aq().inCharge());
  // Low: the plain picture at the decided size.
  aq().setDevice(true, 1280, 720);
  aq().setGraphics(1);
  EXPECT_EQ(aq().steps(), (QualitySteps{2.0f / 3.0f, 0, 0}));
  EXPECT_TRUE(Log::contains("Quality: Low, scale 0.67, no smoothing, no shadows"));
  // Auto starts at the best step not larger than the decision (0.6 of 1920x1080 for 720p).
  aq().setGraphics(0);
  EXPECT_EQ(aq().steps().renderScale, 0.6f);
  EXPECT_EQ(aq().steps().samples, 4);
  EXPECT_TRUE(changes.empty());
  // Under 2 GB: no step has the effects.
  aq().setDevice(false, 0, 0);
  for (const QualitySteps& q : aq().ladder()) EXPECT_TRUE(q.samples == 0 && !q.shadows()) << q.text();
  // The Quality setting keeps the one-time decision: not in charge, nothing steers.
  Settings::set("Quality", "1");
  aq().setDevice(true, 0, 0);
  EXPECT_FALSE(aq().inCharge());
  run(6, slow);
  EXPECT_TRUE(changes.empty());
  Settings::set("Quality", "auto");
  // QualityStep pins a step of the ladder; a bad one is an error that leaves it adaptive.
  Settings::set("QualityStep", "7");
  aq().setDevice(true, 0, 0);
  EXPECT_EQ(aq().step(), 7);
  run(6, slow);
  EXPECT_EQ(aq().step(), 7);
  Settings::set("QualityStep", "12");
  aq().setDevice(true, 0, 0);
  EXPECT_TRUE(Log::contains("The setting QualityStep must be auto or a step from 0 to 8, got \"12\"", LogLevel::Error));
  EXPECT_TRUE(aq().inCharge());
}

// The window decides the device at its start, so the menus are steered; the first level decides
// again with its resolution, and the step the menu's frames chose stays rather than starting over
// at full quality. Nothing learnt yet: the new decision places the start.
TEST_F(AdaptiveQualityTest, ADeviceDecidedAgainKeepsTheStepTheFramesChose) {
  const Cost slow = [](const QualitySteps& q, double) { return 8.0 + 60.0 * AdaptiveQuality::relativeCost(q); };
  run(6, slow);
  ASSERT_FALSE(changes.empty()) << "slow frames step down";
  const int chosen = aq().step();
  aq().setDevice(true, 1280, 720);
  EXPECT_EQ(aq().step(), chosen);
  aq().reset();
  aq().setTarget(1920, 1080);
  aq().setDevice(true, 0, 0);
  aq().setDevice(true, 1280, 720);
  EXPECT_EQ(aq().steps().renderScale, 0.6f);
  // Other effects make another ladder: its start, not a step of the old one.
  aq().setDevice(false, 0, 0);
  EXPECT_EQ(aq().step(), 0);
}

// A window left open for hours: the frame records keep an even spread of the frames in the room
// they took at the start, so the heap does not climb frame after frame.
TEST(FrameRecords, ALongRunKeepsAnEvenSpreadInTheRoomTakenAtTheStart) {
  EvenSamples<uint32_t> s(64);
  s.add(0);
  const size_t room = s.values().capacity();
  const uint32_t* at = s.values().data();
  for (uint32_t i = 1; i < 100000; ++i) s.add(i);
  EXPECT_EQ(s.values().capacity(), room);
  EXPECT_EQ(s.values().data(), at);
  ASSERT_GE(s.size(), 32u);
  EXPECT_LT(s.size(), 64u);
  for (size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s.values()[i] - s.values()[i - 1], s.stride()) << i;
  EXPECT_GT(s.values().back(), 100000u - 2 * s.stride());

  FrameProfiler& p = FrameProfiler::get();
  p.reset();
  for (int i = 0; i < 200000; ++i) {
    p.beginFrame();
    for (int k = 0; k < static_cast<int>(FramePhase::Count); ++k) p.mark(static_cast<FramePhase>(k));
  }
  EXPECT_EQ(p.frames(), 200000u);
  for (const FrameProfiler::PhaseStats& ph : p.phases()) EXPECT_LE(ph.samples, 4096u) << ph.name;
  p.reset();
}
