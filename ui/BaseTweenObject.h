// A plain description of one tween (what, how long, after what delay, along which curve), for
// tools that keep tweens as data. Init names it after the game clock.
#pragma once
#include <string>

#include "ui/Equations.h"

enum class TweenType : int32_t { TweenPosition = 0, TweenRotation = 1, TweenAlpha = 2 };

class BaseTweenObject {
 public:
  float totalTime = 0;
  float delay = 0;
  Ease ease = Ease::Linear;

  TweenType tweenType() const { return tweenType_; }
  void setTweenType(TweenType t) { tweenType_ = t; }
  float startTime() const { return startTime_; }
  void setStartTime(float t) { startTime_ = t; }
  bool ended() const { return ended_; }
  void setEnded(bool e) { ended_ = e; }
  bool canStart() const { return canStart_; }
  void setCanStart(bool c) { canStart_ = c; }
  const std::string& id() const { return id_; }
  void setId(std::string s) { id_ = std::move(s); }

  // id := "tween" followed by the game clock.
  void Init();
  void CopyTween(const BaseTweenObject& other);

 private:
  TweenType tweenType_ = TweenType::TweenPosition;
  float startTime_ = 0;
  bool ended_ = false;
  bool canStart_ = false;
  std::string id_;
};
