// A fired bullet: a visible projectile, not an instant hit. It flies in a straight line to its
// aim point and finds its contacts with one sphere sweep per frame, `radius` ahead of itself
// (whatever distance it moved in that frame). It breaks every bottle it touches and flies on;
// its shot ends exactly once, on whichever comes first: a contact with anything else, arrival
// at the aim point, or one second of flight. The end of a shot does the shot's bookkeeping
// (a miss, the multi-break bonus, the HUD refresh and the loss when no bullet is left).
//
// Bullets do not hear button presses (unlike other Ace components).
#pragma once
#include <cstdint>

#include "core/Ace.h"
#include "engine/Math.h"
#include "engine/StaticResets.h"

namespace gr {
class TrailRenderer;
}

class playerBullet : public Ace {
 public:
  static inline gr::Event OnCollisionBullet;  // nothing raises it
  // Raised at the end of every shot; the sender is the bullet's object, still at the place
  // where the shot ended while the handlers run.
  static inline gr::Event OnReachPoint;
  GR_STATIC_RESET([] {
    OnCollisionBullet.clear();
    OnReachPoint.clear();
  });

  uint32_t mask = 0;  // layers the sweep touches
  bool canUpdate = false;
  gr::Vec3 targetPos{0, 0, 0};
  float BulletSpeed = 2.0f;
  float radius = 0;
  int32_t DestroyedBySingleBulletCount = 0;
  gr::Ref<gr::TrailRenderer> trailRender;
  bool isHitedTarget = false;
  // The shot ended on something solid (a contact or its aim point), not by running out of time.
  bool struckSomething = false;

  void OnEnable() override {}
  void OnDisable() override {}
  void Update() override;

  // Starts a shot towards a world point.
  void FireBullet(gr::Vec3 target);
  // Ends the current shot (also run by the delayed call "Reset").
  void Reset();
  // One contact of the sweep: the transform of the touched collider's object.
  void OnCollisionEnterHit(gr::Transform* incoming);
};
