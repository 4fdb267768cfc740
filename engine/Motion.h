// The device's pose for tilt aiming, from whatever motion sensor it has: a phone's orientation
// (the browser's alpha, beta and gamma) or a gamepad's gyroscope (turn rates, added up). The pose
// is where the back of the device looks, as two angles in degrees: yaw, positive to the right
// (clockwise seen from above), and pitch, positive up (0 is level). A turn of the body by ten
// degrees changes the yaw by ten, however the device is tipped; tipping it back by ten changes
// the pitch by ten. Only differences of the pose mean anything: the yaw's zero is wherever the
// sensor's is.
#pragma once
#include <cstdint>

#include "engine/Math.h"

namespace gr {

struct Motion {
  // A phone's orientation as the browser reports it (alpha about the vertical, 0..360; beta
  // about the device's x axis, -180..180; gamma about its y axis, -90..90; all degrees, applied
  // z, then x, then y) with the screen turned by `screenAngle` degrees (0 upright, 90 on its left
  // side, 270 on its right side: screen.orientation.angle).
  static Vec2 poseFromOrientation(double alpha, double beta, double gamma, double screenAngle);
  // The difference a - b of two yaws, in (-180, 180].
  static float yawDifference(float a, float b);
};

// A gamepad's gyroscope added up into a pose. Rates below kRestRate are taken as the pad lying
// still (a gyroscope's bias would otherwise drift the aim).
class GyroPose {
 public:
  static constexpr float kRestRate = 0.01f;  // radians a second
  // One reading: SDL's turn rates in radians a second (x: pitch up, y: yaw left, z: roll) over
  // `seconds` since the last reading.
  void add(Vec3 radiansPerSecond, double seconds);
  Vec2 pose() const { return pose_; }

 private:
  Vec2 pose_{0, 0};
};

}  // namespace gr
