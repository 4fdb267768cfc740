/*
 * Turns a device pose into a smoothed offset from an anchored start pose, with small movements
 * ignored.
 */
#include "gameplay/TiltFilter.h"

#include <cmath>

#include "engine/Motion.h"

using namespace gr;

void TiltFilter::anchor(Vec2 pose) {
  anchored_ = true;
  start_ = last_ = pose;
  out_ = {0, 0};
}

void TiltFilter::hold(Vec2 pose) {
  if (!anchored_) return anchor(pose);
  // The start moves along with the pose, so turning the device during a hold adds no offset.
  start_.x += Motion::yawDifference(pose.x, last_.x);
  start_.y += pose.y - last_.y;
  last_ = pose;
}

float TiltFilter::deadZone(float d) {
  const float a = std::fabs(d);
  if (a <= kDeadZone) return 0.0f;
  if (a >= 2 * kDeadZone) return d;
  // At 1.5 dead zones this gives 1, at 2 it gives 2, so it meets both neighbouring branches
  // without a jump.
  return std::copysign((a - kDeadZone) * 2.0f, d);
}

Vec2 TiltFilter::step(Vec2 pose, float seconds) {
  if (!anchored_) anchor(pose);
  last_ = pose;
  const Vec2 target(deadZone(Motion::yawDifference(pose.x, start_.x)), deadZone(pose.y - start_.y));
  const float k = seconds > 0 ? 1.0f - std::exp(-seconds / kSmoothing) : 0.0f;
  out_ += (target - out_) * k;
  return out_;
}
