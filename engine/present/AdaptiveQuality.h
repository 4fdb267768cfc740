// How much the 3D view costs, steered by the frame time. The manager holds a ladder of steps,
// best first: the render scale of the 3D view (the target's full pixels down to half of each
// side), then multisampling off, then a smaller shadow map, then no shadows. In Auto it watches
// the frames of about the last second (the whole frame and its present phase) and keeps them
// inside the display's period with 15 % headroom: it steps down when they are slower, and back
// up when the estimate for a better step fits with a margin. It never changes during a shot,
// at most once every 2 s (a new scene may change at once). Two steps never take turns: a step
// left for being too slow is climbed to again only once the frames are clearly cheaper than
// just after leaving it, and a climb that had to be undone caps the climbs for the scene.
//
// Low and High pin it (the player's setting); the Quality setting ("0", "1") keeps the run's
// one-time device decision as it stands; the QualityStep setting pins one step of the ladder
// (rendered tests and benchmarks). Runs that are not steered (headless, a screenshot of a
// known moment, benchmarks) get the start step or the decision and nothing changes.
//
// Needs nothing but the clock it is handed: tests drive it with scripted frame times.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EvenSamples.h"


namespace gr {

// What the renderer does for the 3D view.
struct QualitySteps {
  float renderScale = 1.0f;  // of each side of the target (1: the target's own pixels)
  int samples = 0;           // multisampling (0: none)
  int shadowMapSize = 0;     // the sun's depth map, pixels a side (0: no shadows)
  bool edgeFilter = false;   // edges smoothed by a filter over the picture instead
  bool operator==(const QualitySteps&) const = default;
  bool shadows() const { return shadowMapSize > 0; }
  bool smooth() const { return samples > 0 || edgeFilter; }
  // "scale 0.80, 4x multisampling, shadows 1024"
  std::string text() const;
};

class AdaptiveQuality {
 public:
  // The player's setting, as the preference store keeps it.
  enum class Mode { Auto = 0, Low = 1, High = 2 };
  // What the frames of a window measure.
  struct Window {
    int frames = 0;
    double medianMs = 0, p95Ms = 0, p10Ms = 0;
    double presentMs = 0;  // median of the present phase
  };

  static AdaptiveQuality& get();

  // The player's setting (0 Auto, 1 Low, 2 High; anything else is Auto), applied at once.
  void setGraphics(int value);
  void setMode(Mode m);
  Mode mode() const { return mode_; }

  // The device's decision: whether the effects may be on at all (memory) and the resolution it
  // chose for the 3D view (0 x 0: the target's own), which sets where Auto starts and Low's size.
  // Made again after Auto has changed a step, the step stays.
  void setDevice(bool effectsAllowed, int decidedWidth, int decidedHeight);
  // The pixels of the target the 3D view is shown in; until the first change, Auto's start
  // follows it.
  void setTarget(int width, int height);
  // The display's refresh rate (0: unknown, taken as 60 Hz).
  void setRefreshRate(int hz);
  double periodMs() const { return 1000.0 / refreshHz_; }
  // The frame time Auto keeps to: the period with 15 % headroom.
  double budgetMs() const { return periodMs() / 1.15; }

  // Steering on (a window that shows the game to a player) or off (the start step holds).
  void setSteering(bool on);
  bool steering() const { return steering_; }
  // While this says so (a shot in flight), no change is made; it waits.
  void setHold(std::function<bool()> hold) { hold_ = std::move(hold); }

  // One frame that took `frameMs` in all (start to start, less any wait for a frame-rate cap),
  // of which `presentMs` drawing and showing it; `now` in seconds on any steady clock.
  void frame(double now, double frameMs, double presentMs);
  // A new scene is live: its first frames (uploads) are not measured, and it may change at once.
  void sceneChanged(double now);

  // The steps in force, for a target of w x h pixels (the scale resolved to whole pixels by the
  // caller); the legacy decision when the Quality setting forces a level.
  QualitySteps steps() const;
  const std::vector<QualitySteps>& ladder() const { return ladder_; }
  int step() const { return step_; }
  int changes() const { return changes_; }
  const Window& lastWindow() const { return last_; }
  // Whether the steps come from here (steering, a pin, Low or High) rather than from the run's
  // one-time decision (Platform::qualityLevel and the render resolution), as before it steered.
  bool inCharge() const { return !forced_ && !ladder_.empty() && (steering_ || pinnedStep_ >= 0 || mode_ != Mode::Auto); }
  // Whether the run's Quality setting forces the one-time decision ("0" or "1").
  bool forced() const { return forced_; }
  // The frames of the scene in view, from `after` seconds after it went live (every frame a
  // steered window showed, whatever the mode), and the changes made in it: what a run reports.
  struct SceneReport {
    int frames = 0;
    double medianMs = 0, p95Ms = 0;
    int changes = 0;
    double lastChangeAt = -1;  // seconds after the scene went live (-1: none)
  };
  SceneReport sceneReport(double after) const;
  // A line for the log and the state dump: the mode and the steps.
  std::string describe() const;

  // The ladder a device gets: with effects, scales 1.0 .. 0.5 with smooth edges and a 1024
  // shadow map, then the smoothing off, a 512 map, no shadows; without, the scales alone. The
  // edges are smoothed by whichever of 4x multisampling and the edge filter costs less for the
  // same picture (bench_edges.cpp measures them).
  static std::vector<QualitySteps> ladderFor(bool effectsAllowed);
  // Relative cost of drawing a step (pixels, samples, shadow map), for estimates the manager
  // has not measured yet.
  static double relativeCost(const QualitySteps& s);

  static constexpr double kWindowSeconds = 1.0;   // frames measured per decision
  static constexpr double kMinInterval = 2.0;     // seconds between two changes in a scene
  static constexpr double kSettleSeconds = 0.5;   // a new scene's first frames are not measured
  static constexpr double kClimbMargin = 0.85;    // a better step must fit with this margin
  static constexpr double kProbeAfter = 4.0;      // on a paced display, steady this long: try one up
  static constexpr double kCheaperBy = 0.75;      // back to a step left as too slow: frames this much cheaper

  // Back to its start: Auto, not steering, no device decided (a fresh game, as tests start).
  void reset();

 private:
  void configure();
  void placeStart();
  void apply(int to, double now, const char* why);
  void decide(double now);
  double estimateMs(int to, double ms) const;
  bool mayClimbTo(int to) const;
  void forgetScene();
  Window measure() const;

  Mode mode_ = Mode::Auto;
  bool effectsAllowed_ = true;
  int decidedWidth_ = 0, decidedHeight_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  float decidedScale_ = 1.0f;  // the decided resolution's share of the target, each side
  int refreshHz_ = 60;
  bool steering_ = false;
  bool forced_ = false;      // the Quality setting forces the decision
  int pinnedStep_ = -1;      // the QualityStep setting
  std::function<bool()> hold_;
  std::vector<QualitySteps> ladder_;
  int step_ = 0;
  int startStep_ = 0;
  int ceiling_ = 0;          // no climb above this step in this scene
  int changes_ = 0;
  double lastChange_ = -1e9;  // when the last change was made (or the scene went live)
  double sceneAt_ = -1e9;
  bool sceneFresh_ = true;   // no change made in this scene yet
  int lastClimbFrom_ = -1;   // the step a climb left, until the climb has held for a window
  double lastClimbAt_ = -1e9;
  double steadySince_ = -1;  // on a paced display, when the frames began keeping the pace
  // For each step left for being too slow, the median of the first window below it (0: none).
  std::vector<double> slowRef_;
  int leftSlow_ = -1;        // the step just left downwards, until a window below it is measured
  bool hitchedBefore_ = false;  // the last window missed frames
  struct Sample {
    float frameMs, presentMs;
  };
  std::vector<Sample> samples_;
  // (seconds into the scene, frame ms), an even spread of the scene's frames in a fixed room
  EvenSamples<std::pair<float, float>> sceneFrames_{4096};
  int sceneChanges_ = 0;
  double sceneLastChange_ = -1;
  double sampledMs_ = 0;
  Window last_;
};

}  // namespace gr
