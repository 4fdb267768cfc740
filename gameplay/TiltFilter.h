// Tilt aiming's filter: how far the device has turned since the pose held when play began, as
// the gun should follow it. Within kDeadZone degrees of that pose the aim holds still (a hand's
// tremor, a phone set down); from there it catches up by 2 * kDeadZone and is exact beyond, so a
// turn of ten degrees is ten degrees. A smoothing filter (time constant kSmoothing) takes the
// sensor's jitter out. While the game is paused the pose may wander: hold() moves the starting
// pose with it, and play goes on from where the gun was.
#pragma once
#include "engine/Math.h"

class TiltFilter {
 public:
  static constexpr float kDeadZone = 0.75f;  // degrees
  static constexpr float kSmoothing = 0.05f;  // seconds

  // The pose (yaw, pitch in degrees) that aims straight: the turn starts from here.
  void anchor(gr::Vec2 pose);
  bool anchored() const { return anchored_; }
  void reset() { *this = TiltFilter(); }
  // Paused: the pose moved to `pose` without turning the gun.
  void hold(gr::Vec2 pose);
  // The turn (yaw, pitch in degrees) after `seconds` more with the device at `pose`.
  gr::Vec2 step(gr::Vec2 pose, float seconds);
  gr::Vec2 turn() const { return out_; }

  // The dead zone on one axis: 0 within kDeadZone, the offset itself beyond 2 * kDeadZone.
  static float deadZone(float degrees);

 private:
  bool anchored_ = false;
  gr::Vec2 start_{0, 0}, last_{0, 0}, out_{0, 0};
};
