#include "gameplay/PlayerGunController.h"

#include "core/Commands.h"
#include "core/Upgrades.h"
#include "core/Vibration.h"

#include <cmath>
#include <string>

#include "core/AceEvents.h"
#include "core/Extensions.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/assets/Noise.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "gameplay/DragInput.h"
#include "gameplay/GameController.h"
#include "gameplay/PoolManager.h"
#include "gameplay/playerBullet.h"

using namespace gr;

namespace {
constexpr float kAimDistance = 10000.0f;

// Into [0, 360], then above 180 to the negative side; 360 itself ends as 0.
float wrapAngle(float v) {
  if (v > 360.0f || v < 0.0f) {
    v = std::fmod(v, 360.0f);
    if (v < 0.0f) v += 360.0f;
  }
  if (v > 180.0f) v -= 360.0f;
  return v;
}
}  // namespace

float PlayerGunController::ClampAngle(float angle, float min, float max) {
  angle = wrapAngle(angle);
  min = wrapAngle(min);
  max = wrapAngle(max);
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

void PlayerGunController::reportMissing(const char* what) {
  // Once per field and gun: a template fault, not something to repeat on every shot.
  if (!reported_.insert(what).second) return;
  Log::error(std::string("PlayerGunController '") + gameObject()->name + "': " + what + " is not set");
}

void PlayerGunController::Start() {
  playerCam.reset(gameObject()->GetComponentInChildren<Camera>());
  missedShots = 0;
  RemapNoise *= Upgrades::swayFactor();  // the steady-hand upgrade
  // The pool is found by a substring of its object's name, as the rules ask; the last match wins.
  for (PoolManager* pool : FindObjectsOfType<PoolManager>())
    if (pool->gameObject()->name.find("BulletPool") != std::string::npos) BulletPool.reset(pool);
}

void PlayerGunController::Update() {
  // Until the tap that begins play the gun stands still and holds its fire.
  if (!GameController::playBegun()) return;
  const Vec2 drag = DragInput::staticAxis;
  HorizontalAxis = drag.x * MouseSensitivity;
  VerticalAxis = -(drag.y * MouseSensitivity);
  // Tilt aiming beside the drag: the device's turn of this frame, degree for degree (tipping it
  // up aims up, and a pitch up is a smaller x angle).
  HorizontalAxis += DragInput::staticTilt.x;
  VerticalAxis -= DragInput::staticTilt.y;

  // The sway follows the scene clock; the drag is already a per-frame movement, so neither is
  // scaled by the frame's duration. While the clock stands still (paused) there is no sway:
  // the noise would hold one value and turn the gun by it in every paused frame.
  const float n = perlinNoise(0.0f, static_cast<float>(Time::timeSinceLevelLoad));
  perlinVal = Time::deltaTime > 0 ? Extensions::Remap(n, 0.0f, 1.0f, -RemapNoise, RemapNoise) : 0.0f;
  HorizontalAxis += perlinVal;
  VerticalAxis += perlinVal;

  Transform& t = transform();
  Vec3 e = t.eulerAngles();
  t.setEulerAngles(Vec3(e.x + VerticalAxis, e.y + HorizontalAxis, e.z));
  e = t.eulerAngles();
  t.setEulerAngles(Vec3(ClampAngle(e.x, YRotationLimits.x, YRotationLimits.y),
                        ClampAngle(e.y, XRotationLimits.x, XRotationLimits.y), 0.0f));

  // Space, a gamepad's A or its right trigger fire like the SHOOT button; not the press that
  // began play in this very frame.
  if (GameController::StartFrame == Time::frameCount && GameController::StartTime) return;
  if (Input::GetKeyDown("space") || Input::GetKeyDown("gamepad a") || Input::GetKeyDown("gamepad right trigger")) Fire();
}

void PlayerGunController::OnButtonClick(const Variant& sender, const EventArgs*) {
  // A substring test, as the rules ask: any button whose name contains "Shoot" fires.
  if (containsCommand(sender.toString(), Commands::Shoot)) Fire();
}

void PlayerGunController::Fire() {
  if (CurrentBullets < 1 || !GameController::playBegun()) return;  // bullets left over from the last level stay put
  FireBullets();
  // Set even when the shot was declined (cadence, pool): the gun still kicks.
  if (Animator* anim = ShootAnim.get())
    anim->SetTrigger("Shoot");
  else
    reportMissing("ShootAnim");
}

void PlayerGunController::FireBullets() {
  const float now = static_cast<float>(Time::timeSinceLevelLoad);
  if (now - currentFireTime <= timeBetweenEachFiring) return;

  PoolManager* pool = BulletPool.get();
  if (!pool) {
    reportMissing("BulletPool (a PoolManager on an object named \"BulletPool\")");
    return;
  }
  GameObject* bullet = pool->GetPoolObject();
  if (!bullet) return;

  Transform* muzzle = GunPosition1.get();
  if (!muzzle) {
    reportMissing("GunPosition1");
    muzzle = &transform();
  }
  bullet->transform().setPosition(muzzle->position());
  bullet->transform().setRotation(muzzle->rotation());

  auto* shot = bullet->GetComponent<playerBullet>();
  if (!shot) return;

  Vec3 aim = muzzle->forward() * kAimDistance;
  if (Camera* cam = playerCam.get()) {
    const Vec2 centre(static_cast<float>(Screen::width / 2), static_cast<float>(Screen::height / 2));
    RaycastHit hit;
    if (Physics::Raycast(cam->ScreenPointToRay(centre), hit, kAimDistance)) aim = hit.point;
  } else {
    reportMissing("playerCam (a Camera on the gun or below it)");
  }
  shot->FireBullet(aim);

  CurrentBullets -= 1;
  currentFireTime = static_cast<float>(Time::timeSinceLevelLoad);

  AceEvents::AceActionCall.raiseIfSubscribed(Senders::UpdateUi);
  AceEvents::AceTweenCall.raiseIfSubscribed(Senders::crossHairUI);
  PlayerSingleShotSound(Sounds::Shoot);
  Vibration::Vibrate(Vibration::kShotMs);
  if (ParticleSystem* flash = MuzzleFlash.get()) flash->Emit(1);
  if (ParticleSystem* shell = BulletShell.get()) shell->Emit(1);
  FiredShotCount += 1;
  AceEvents::AceTweenCall.raiseIfSubscribed(Senders::ShootButton);
}

GR_REGISTER(PlayerGunController, [](TypeBuilder<PlayerGunController>& t) {
  t.base<Ace>();
  GR_FIELDS(t, BulletPool, GunPosition1, timeBetweenEachFiring, ShootAnim, currentFireTime, XRotationLimits, YRotationLimits,
            MouseSensitivity, MuzzleFlash, BulletShell, playerCam, HorizontalAxis, VerticalAxis, RemapNoise, perlinVal);
  t.method("Fire", &PlayerGunController::Fire);
})
