/*
 * Names a tween description and copies its settings, leaving id and run state alone.
 */
#include "ui/BaseTweenObject.h"

#include <sstream>

#include "engine/Time.h"

// Ids can repeat: the stream keeps six significant digits, so 1234.567 gives "tween1234.57".
void BaseTweenObject::Init() {
  std::ostringstream s;
  s << static_cast<float>(gr::Time::time);
  id_ = "tween" + s.str();
}

void BaseTweenObject::CopyTween(const BaseTweenObject& other) {
  totalTime = other.totalTime;
  delay = other.delay;
  ease = other.ease;
  tweenType_ = other.tweenType_;
}
