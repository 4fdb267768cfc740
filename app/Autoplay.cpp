#include "app/Autoplay.h"

#include <cmath>
#include <iomanip>
#include <ostream>

#include "core/Ace.h"
#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/Target.h"
#include "gameplay/Tutorial.h"
#include "ui/AceButton.h"

using namespace gr;

namespace {
// The bot reaches for its aim area here, left of the centre and clear of the HUD's buttons.
constexpr Vec2 kDragHome{0.3f, 0.5f};
// How close (degrees) the aim must be before it fires.
constexpr float kAimTolerance = 0.6f;
// After firing at a bottle, leave it to its bullet for this long.
constexpr double kBulletGrace = 1.2;
}  // namespace

Autoplay::Autoplay(Inject inject, std::ostream& out) : inject_(std::move(inject)), out_(out) {
  AceEvents::OnGameEnd.add(this, &Autoplay::onGameEnd);
}

Autoplay::~Autoplay() { AceEvents::OnGameEnd.remove(this, &Autoplay::onGameEnd); }

void Autoplay::onGameEnd(const Variant& sender, const EventArgs*) {
  lossReason_ = sender.toString() == Senders::TimeUp ? "time up" : "no bullets left";
}

void Autoplay::send(ScriptEvent::Kind k, Vec2 at, double now) {
  ScriptEvent e;
  e.kind = k;
  e.fraction = at;
  e.time = now;
  inject_(e);
}

void Autoplay::step(double now) {
  report(now);
  Scene* scene = Engine::get().scene();
  if (!scene || Ace::GameWon || !lossReason_.empty()) {
    if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
    return;
  }
  // The instructions: one tap starts play.
  for (Tutorial* t : scene->FindObjectsOfType<Tutorial>()) {
    if (t->TutoContainer && t->TutoContainer->activeInHierarchy() && now - tappedAt_ > 0.5) {
      send(ScriptEvent::Down, kDragHome, now);
      send(ScriptEvent::Up, kDragHome, now);
      tappedAt_ = now;
      return;
    }
  }
  PlayerGunController* gun = scene->FindObjectOfType<PlayerGunController>();
  if (!gun || !gun->isActiveAndEnabled()) return;
  Camera* cam = gun->playerCam ? gun->playerCam.get() : Camera::main();
  if (!cam) return;

  // The nearest bottle still standing that no bullet is on its way to.
  Target* best = nullptr;
  float bestAngle = 1e9f;
  Vec3 bestLocal{0, 0, 1};
  const Vec3 eye = cam->transform().position();
  for (Target* t : scene->FindObjectsOfType<Target>()) {
    Collider* c = t->gameObject()->GetComponent<Collider>();
    if (!t->isActiveAndEnabled() || !c || !c->enabled()) continue;
    auto it = shotAt_.find(t->instanceId());
    if (it != shotAt_.end() && now - it->second < kBulletGrace) continue;
    // the middle of the bottle's body, whatever its size
    Vec3 aim = t->transform().position() + Vec3(0, 0.12f, 0);
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) aim = t->transform().TransformPoint(capsule->center);
    const Vec3 local = cam->transform().InverseTransformPoint(aim);
    const float angle = glm::degrees(std::acos(glm::clamp(glm::normalize(local).z, -1.0f, 1.0f)));
    if (angle < bestAngle) {
      bestAngle = angle;
      best = t;
      bestLocal = local;
    }
    (void)eye;
  }
  if (!best) {
    if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
    return;
  }
  const float yawErr = glm::degrees(std::atan2(bestLocal.x, bestLocal.z));
  const float pitchErr = glm::degrees(std::atan2(bestLocal.y, std::sqrt(bestLocal.x * bestLocal.x + bestLocal.z * bestLocal.z)));
  const float sens = std::max(1.0f, std::fabs(gun->MouseSensitivity));

  if (std::fabs(yawErr) < kAimTolerance && std::fabs(pitchErr) < kAimTolerance) {
    const double cadence = std::max(0.05f, gun->timeBetweenEachFiring) + 0.05;
    if (now - lastShotAt_ >= cadence) {
      ScriptEvent press;
      press.kind = ScriptEvent::Press;
      press.name = Commands::Shoot;
      press.time = now;
      inject_(press);
      lastShotAt_ = now;
      shotAt_[best->instanceId()] = now;
    }
    return;
  }
  // Turn: a drag of x screen widths turns the gun by x * sensitivity degrees.
  Vec2 move(yawErr * 0.5f / sens, pitchErr * 0.5f / sens);
  const float maxStep = 0.12f;  // well under the aim area's jump limit
  move = glm::clamp(move, Vec2(-maxStep), Vec2(maxStep));
  if (!dragging_ || pointer_.x + move.x < 0.05f || pointer_.x + move.x > 0.6f || pointer_.y + move.y < 0.15f ||
      pointer_.y + move.y > 0.85f) {
    if (dragging_) {
      send(ScriptEvent::Up, pointer_, now);
      dragging_ = false;
      return;  // lift this frame, put the finger back down on the next
    }
    pointer_ = kDragHome;
    send(ScriptEvent::Down, pointer_, now);
    dragging_ = true;
    return;
  }
  pointer_ += move;
  send(ScriptEvent::Move, pointer_, now);
}

void Autoplay::report(double now) {
  auto line = [&](const std::string& what) { out_ << "[autoplay] " << std::fixed << std::setprecision(2) << now << "s " << what << std::endl; };
  if (seenFired_ < 0) seenFired_ = Ace::FiredShotCount;
  while (seenFired_ < Ace::FiredShotCount) {
    ++seenFired_;
    ++shots_;
    line("shot " + std::to_string(shots_) + ", " + std::to_string(Ace::CurrentBullets) + " bullets left");
  }
  while (seenBroken_ < Ace::TargetDestroyed) {
    ++seenBroken_;
    line("break " + std::to_string(seenBroken_) + "/" + std::to_string(Ace::TotalTargets) + ", score " + std::to_string(Ace::GameScore));
  }
  if (Ace::TargetDestroyed < seenBroken_) seenBroken_ = Ace::TargetDestroyed;  // a new level
  while (seenMissed_ < Ace::missedShots) {
    ++seenMissed_;
    line("miss " + std::to_string(seenMissed_));
  }
  if (Ace::missedShots < seenMissed_) seenMissed_ = Ace::missedShots;
  if (Ace::GameWon && !seenWin_) {
    seenWin_ = true;
    line("win, score " + std::to_string(Ace::GameScore) + ", " + std::to_string(shots_) + " shots");
  }
  if (!lossReason_.empty() && !lossReported_) {
    lossReported_ = true;
    line("loss (" + lossReason_ + "), " + std::to_string(Ace::TargetDestroyed) + "/" + std::to_string(Ace::TotalTargets) + " broken");
  }
}
