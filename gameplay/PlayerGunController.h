// The gun the player holds (one on every gun template). Every frame it turns by the drag input
// plus a slow sway and keeps the turn within its limits; a fire request (the "Shoot" button or
// the space key) takes a bullet from the pool, aims it at whatever lies under the centre of the
// screen, spends one bullet of the level and tells the HUD, the tweens and the sound player.
#pragma once
#include <set>
#include <string>

#include "core/Ace.h"
#include "engine/Math.h"

namespace gr {
class Animator;
class Camera;
class ParticleSystem;
}  // namespace gr
class PoolManager;

class PlayerGunController : public Ace {
 public:
  gr::Ref<PoolManager> BulletPool;
  gr::TransformRef GunPosition1;  // the muzzle
  float timeBetweenEachFiring = 0;
  gr::Ref<gr::Animator> ShootAnim;
  float currentFireTime = 0;
  gr::Vec2 XRotationLimits{0, 0};  // yaw: min, max (degrees)
  gr::Vec2 YRotationLimits{0, 0};  // pitch: min, max (degrees)
  float MouseSensitivity = 1.0f;   // degrees per screen of drag
  gr::Ref<gr::ParticleSystem> MuzzleFlash;
  gr::Ref<gr::ParticleSystem> BulletShell;
  gr::Ref<gr::Camera> playerCam;
  float HorizontalAxis = 0;
  float VerticalAxis = 0;
  float RemapNoise = 0;  // sway amplitude (degrees)
  float perlinVal = 0;

  void Start() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  // A fire request: with a bullet left, shoot (if the cadence and the pool allow it) and set the
  // "Shoot" animation trigger in any case.
  void Fire();
  // The shot itself.
  void FireBullets();
  // Compares in (-180, 180]: with limits (-30, 30), 350 reads as -10 and stays, 40 becomes 30.
  static float ClampAngle(float angle, float min, float max);

 private:
  void reportMissing(const char* what);
  std::set<std::string> reported_;
};
