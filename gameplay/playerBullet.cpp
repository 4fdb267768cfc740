#include "gameplay/playerBullet.h"

#include <glm/geometric.hpp>

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Scene.h"
#include "engine/Engine.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "gameplay/Target.h"

using namespace gr;

namespace {
constexpr float kShotLifetime = 1.0f;
}

void playerBullet::FireBullet(Vec3 target) {
  // While a shot flies the 3D view's quality stays as it is (the manager asks before a change).
  gr::AdaptiveQuality::get().setHold([] {
    gr::Scene* s = gr::Engine::get().scene();
    if (!s) return false;
    for (playerBullet* b : s->FindObjectsOfType<playerBullet>())
      if (b->canUpdate) return true;
    return false;
  });
  targetPos = target;
  Transform& t = transform();
  if (glm::length(target - t.position()) > 1e-6f) t.LookAt(target);

  // Re-firing a bullet still in flight drops its old shot unended (the pool cycles without
  // checking): that shot counts neither as a miss nor for the bonus.
  CancelInvoke("Reset");
  Invoke("Reset", kShotLifetime);

  canUpdate = true;
  isHitedTarget = false;
  struckSomething = false;
  DestroyedBySingleBulletCount = 0;

  if (TrailRenderer* trail = trailRender.get()) {
    trail->Clear();  // no streak from where the bullet was parked
    trail->setEnabled(true);
  } else {
    Log::error("playerBullet '" + gameObject()->name + "': trailRender is not set");
  }
}

void playerBullet::Update() {
  if (!canUpdate) return;
  Transform& t = transform();

  const Vec3 pos = t.position();
  const Vec3 to = targetPos - pos;
  const float dist = glm::length(to);
  const float step = BulletSpeed * Time::deltaTime;
  t.setPosition(dist <= step || dist <= 0.0f ? targetPos : pos + to * (step / dist));

  if (radius > 0) {
    const Vec3 forward = t.forward();
    const Vec3 origin = t.position() + forward * radius;
    const std::vector<RaycastHit> hits = Physics::SphereCastAll(origin, radius, forward, radius, mask);
    for (const RaycastHit& hit : hits) {
      if (!canUpdate) break;
      if (Transform* other = hit.transform()) OnCollisionEnterHit(other);
    }
  }

  if (canUpdate && glm::length(targetPos - t.position()) < 0.01f) {
    struckSomething = true;  // the aim point lies on whatever the aim ray met
    CancelInvoke("Reset");
    Reset();
  }
}

void playerBullet::OnCollisionEnterHit(Transform* incoming) {
  GameObject* other = incoming->gameObject();
  Log::info(other->name);
  // A substring test, as the rules ask: any tag that contains "Target" breaks.
  if (other->tag.find("Target") != std::string::npos) {
    DestroyedBySingleBulletCount += 1;
    if (Target* target = other->GetComponent<Target>())
      target->OnDestroyed();
    else
      Log::error("playerBullet: '" + other->name + "' is tagged '" + other->tag + "' but has no Target");
    isHitedTarget = true;
  } else {
    struckSomething = true;
    CancelInvoke("Reset");
    Reset();
  }
}

void playerBullet::Reset() {
  if (!isHitedTarget) {
    missedShots += 1;
    KillStreak = 0;
  }
  OnReachPoint.raiseIfSubscribed(static_cast<Object*>(gameObject()));
  canUpdate = false;
  GameScore += DestroyedBySingleBulletCount * MaxPointForBottleShoot;
  transform().setPosition(Vec3(0, 0, 0));
  gameObject()->SetActive(false);
  AceEvents::AceActionCall.raiseIfSubscribed(Senders::UpdateUi);
  // The level is lost when a shot ends with bottles left and no bullet (or no time) left, even
  // while another bullet is still in flight.
  if (TargetDestroyed != TotalTargets && (CurrentBullets <= 0 || gameTime <= 0)) {
    AceEvents::OnGameEnd.raiseIfSubscribed(Senders::NoBulletsLeft);
  }
  if (TrailRenderer* trail = trailRender.get()) trail->setEnabled(false);
}

GR_REGISTER(playerBullet, [](TypeBuilder<playerBullet>& t) {
  t.base<Ace>();
  GR_FIELDS(t, mask, canUpdate, targetPos, BulletSpeed, radius, DestroyedBySingleBulletCount, trailRender, isHitedTarget);
  t.method("Reset", &playerBullet::Reset);
})
