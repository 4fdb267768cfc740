// Moves or scales its object from a begin to a finish value over a duration, along one of the
// easing curves. It begins by itself when enabled (PlayTweenOnStart), when an AceTweenCall
// names its ScriptName exactly, or when a menu group it belongs to is toggled (RevereTween,
// through MenusTweenHolder).
//
// Runs on the game clock, so a paused game (time scale 0) freezes every tween. Begins closer
// than TweenRepeatDelay on the scene clock to the last accepted one are ignored.
// Intended quirks kept: PlayTweenOnStart is also the running flag and stays set after a run, so
// a finished tween re-applies its finish value every frame; the scale case of StartTween
// applies on the second enabling only.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "ui/Equations.h"
#include "ui/MethodCall.h"

namespace gr {
class RectTransform;
}

enum class TweenerType : int32_t { Position = 0, Scale = 1, UIPosition = 2 };
GR_ENUM_NAMES(TweenerType, "Position", "Scale", "UIPosition")

class AceTweener : public gr::Component {
 public:
  TweenerType selectedType = TweenerType::Position;
  std::string ScriptName = "ScriptName";
  bool PlayTweenOnStart = true;
  gr::Vec3 tweenBegin{0, 0, 0};
  gr::Vec3 tweenFinish{0, 0, 0};
  float startTime = 0;
  float timetoFinishTween = 1.0f;
  float delayTime = 0;
  Ease ease = Ease::EaseOutBounce;
  bool UseSlidersForPosition = true;
  float OutX = 1.0f;
  float OutY = 1.0f;
  bool useScaleAmount = true;
  float ScaleAmount = 1.0f;
  bool loopTween = false;
  int32_t tweenRepeatCount = 0;
  bool canDisableScript = false;
  bool canSendMessageOnComplete = false;
  std::vector<MethodCall> completeAction;
  gr::Ref<gr::RectTransform> rect;
  float TweenRepeatDelay = 0.1f;
  bool isReversed = false;  // kept for scene data; nothing reads it

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void StartTween();
  void beginTween();
  void RevereTween();
  void PlayTween(const gr::Variant& sender, const gr::EventArgs* args);
  // Step 4 of the set-up: where a UI or scale tween begins and ends (also run by editors).
  void computeEndpoints();

  // Where the tween stands, for dumps and tests: "start" (not begun, or in its delay),
  // "running" or "end".
  std::string phase() const;
  int32_t enabledCount() const { return enabledCount_; }

 private:
  void apply(gr::Vec3 v);
  gr::TransformRef thisTransfrom;
  int32_t enabledCount_ = 0;
  int32_t tweenRepeat = 0;
  float ZeroX = 0, ZeroY = 0;
  float lastTime = -1e9f;  // no begin yet: the first one is always accepted
};
