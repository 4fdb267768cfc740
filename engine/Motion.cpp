#include "engine/Motion.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;

struct V3 {
  double x, y, z;
};

// The device's vector v in the world (x east, y north, z up) for the browser's angles.
V3 toWorld(V3 v, double alpha, double beta, double gamma) {
  const double ca = std::cos(alpha * kDeg), sa = std::sin(alpha * kDeg);
  const double cb = std::cos(beta * kDeg), sb = std::sin(beta * kDeg);
  const double cg = std::cos(gamma * kDeg), sg = std::sin(gamma * kDeg);
  V3 a{v.x * cg + v.z * sg, v.y, -v.x * sg + v.z * cg};     // about y by gamma
  V3 b{a.x, a.y * cb - a.z * sb, a.y * sb + a.z * cb};       // about x by beta
  return {b.x * ca - b.y * sa, b.x * sa + b.y * ca, b.z};    // about z by alpha
}
}  // namespace

Vec2 Motion::poseFromOrientation(double alpha, double beta, double gamma, double screenAngle) {
  const V3 back = toWorld({0, 0, -1}, alpha, beta, gamma);
  const double sa = std::sin(screenAngle * kDeg), ca = std::cos(screenAngle * kDeg);
  const V3 up = toWorld({sa, ca, 0}, alpha, beta, gamma);  // the top of the screen as it is shown
  const double pitch = std::asin(std::clamp(back.z, -1.0, 1.0)) / kDeg;
  // The yaw is where the back looks across the ground. Held steeply up or down that direction
  // shrinks to nothing, so the top of the screen (which then points the same way, or the
  // opposite way when looking up) takes over by degrees; near level it has no say, so rolling an
  // upright phone does not turn the gun.
  const double steep = std::clamp((std::fabs(back.z) - 0.6) / 0.35, 0.0, 1.0);
  const double w = steep * steep * (back.z < 0 ? 1.0 : -1.0);
  const double hx = back.x + w * up.x, hy = back.y + w * up.y;
  const double yaw = (hx == 0 && hy == 0) ? 0.0 : std::atan2(hx, hy) / kDeg;
  return {static_cast<float>(yaw), static_cast<float>(pitch)};
}

float Motion::yawDifference(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

void GyroPose::add(Vec3 r, double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  seconds = std::min(seconds, 0.1);  // a stall between readings is not a turn
  const auto rate = [](float v) { return std::isfinite(v) && std::fabs(v) >= kRestRate ? v : 0.0f; };
  const float k = static_cast<float>(seconds / kDeg);
  pose_.x = Motion::yawDifference(pose_.x - rate(r.y) * k, 0.0f);  // SDL's yaw turns left
  pose_.y = std::clamp(pose_.y + rate(r.x) * k, -90.0f, 90.0f);
}

}  // namespace gr
