// What a shot gives back at the place it lands: a short flash and a "+N" of the points where a
// bottle breaks (N: what the break scored, with the bonus the shot's end adds for every bottle
// it broke), a small label under the crosshair when the streak bonus or a multi-break applies,
// and a puff of dust with a flash where a missing bullet strikes the scenery, the moment it
// strikes (or, for scenery beyond a bullet's reach in its one second, where it was aimed when
// its time runs out).
//
// It listens to the breaks (Target::OnBroken) and the ends of shots (playerBullet::OnReachPoint)
// and changes nothing of the score or the counters. The labels are Texts of its own canvas,
// reused in turn, that follow their point in the world through the main camera as they rise and
// fade (in game time: they stand still while the game is paused).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace gr {
class ParticleSystem;
class Text;
}  // namespace gr

class HitFeedback : public gr::Component {
 public:
  gr::Ref<gr::GameObject> Labels;         // its Texts are the labels
  gr::Ref<gr::ParticleSystem> Flash;      // flashes where a bullet strikes
  gr::Ref<gr::ParticleSystem> Puff;       // dust where a miss strikes
  float LabelTime = 1.0f;                 // seconds a label stays
  float LabelRise = 70;                   // canvas units it rises meanwhile
  gr::Color PointsColor{1, 0.88f, 0.3f, 1};
  gr::Color ComboColor{1, 0.55f, 0.2f, 1};
  int PointsSize = 34, ComboSize = 24;   // font sizes

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // A label of points over a world point.
  void showPoints(const std::string& text, gr::Vec3 at);
  // A combo label under the crosshair, below those already showing.
  void showCombo(const std::string& text);
  // The labels showing now, newest last (for tests and tools).
  std::vector<const gr::Text*> showing() const;

 private:
  struct Label {
    gr::Text* text = nullptr;
    bool combo = false;       // under the crosshair, not over a point of the world
    gr::Vec3 at{0, 0, 0};
    float drop = 0, age = 0;  // drop: label heights below its place
    gr::Color color;
    uint64_t order = 0;
  };
  void onBroken(const gr::Variant& sender, const gr::EventArgs*);
  void onShotEnd(const gr::Variant& sender, const gr::EventArgs*);
  void flash(gr::Vec3 at, int count);
  Label* take();
  void start(Label& l, const std::string& text, bool combo);
  void place(Label& l);

  std::vector<Label> labels_;
  uint64_t shown_ = 0;
};
