/*
 * Runs a bottle from its delayed count-in to its scored break. Start colours the mesh, and
 * OnDestroyed later copies that material to the shards, so the shards match whatever colour the
 * bottle has by then. The score, streak and shot counters it works on are not its own members,
 * while BreakPoints and StreakBonus keep this break's share for listeners of OnBroken.
 */
#include "gameplay/Target.h"

#include <cmath>
#include <memory>
#include <type_traits>

#include "core/AceEvents.h"
#include "core/AceHelper.h"
#include "core/Commands.h"
#include "core/Vibration.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"

using namespace gr;

namespace {

// Hue, saturation and value in [0, 1] to an opaque colour.
Color hsvToRgb(float h, float s, float v) {
  // Keeps the fraction alone, so a hue of 1 wraps to 0 and hp stays below 6.
  h = h - std::floor(h);
  const float c = v * s;
  const float hp = h * 6.0f;
  // For hue 0.25, saturation 1 and value 0.8, c is 0.8, hp is 1.5 and x is 0.4, which gives (0.4,
  // 0.8, 0).
  const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  if (hp < 1) r = c, g = x;
  else if (hp < 2) r = x, g = c;
  else if (hp < 3) g = c, b = x;
  else if (hp < 4) g = x, b = c;
  else if (hp < 5) r = x, b = c;
  else r = c, b = x;
  const float m = v - c;
  return {r + m, g + m, b + m, 1.0f};
}

void raiseUpdateUi() { AceEvents::AceActionCall.raiseIfSubscribed(Senders::UpdateUi); }

// Goes through the whole subtree, since the shards' colliders sit on descendants and setting the
// root's layer alone would not reach them.
void setLayerTree(GameObject* g, int layer) {
  g->layer = layer;
  for (Transform* c : g->transform().children()) setLayerTree(c->gameObject(), layer);
}

}  // namespace

void Target::OnEnable() {
  Ace::OnEnable();
  // Every enable counts the target again, one second later (a re-enabled bottle counts twice:
  // intended, the level scenes never re-enable one).
  StartCoroutine(AceHelper::waitThenCallback(1.0f, [this] { countIn(); }));
}

void Target::OnDisable() { Ace::OnDisable(); }

void Target::countIn() {
  TotalTargets += 1;
  raiseUpdateUi();
}

void Target::Start() {
  GameObject* g = gameObject();
  g->tag = "Target";
  g->name = g->name + "_TARGET";
  if (auto* r = g->GetComponentInChildren<MeshRenderer>()) {
    const float hue = Random::Range(0.0f, 1.0f);
    const float value = Random::Range(0.5f, 1.0f);
    r->material().color = hsvToRgb(hue, 1.0f, value);
  }
}

void Target::OnDestroyed() {
  GameObject* visual = VisualMesh.get();
  if (visual) {
    PlayerSingleShotSound(Sounds::BottleBreakSound);
    Log::info("played Break BottleBreakSound");
    visual->SetActive(false);
    // The collider goes with the mesh, or the invisible bottle could still be hit.
    if (auto* col = gameObject()->GetComponent<Collider>()) col->setEnabled(false);
  }

  if (GameObject* pieces = chuncks.get()) {
    // The visual was made inactive just above, hence the true, which lets the search include
    // inactive objects.
    MeshRenderer* source = visual ? visual->GetComponentInChildren<MeshRenderer>(true) : nullptr;
    if (!source) {
      Log::error("Target '" + gameObject()->name + "': the shards take their colour from VisualMesh, which " +
                 (visual ? "has no MeshRenderer" : "is not set") + "; the shards stay hidden");
    } else {
      // One material for all the pieces: the bottle's own (coloured) one.
      auto& coloured = source->material();
      auto shared = std::make_shared<std::remove_reference_t<decltype(coloured)>>(coloured);
      // Loose shards must not catch the aim ray or end a bullet's flight.
      setLayerTree(pieces, LayerMask::IgnoreRaycast);
      pieces->SetActive(true);
      // Detached from the bottle, the shards no longer depend on its object, so RemoveChuncks has
      // to destroy them separately.
      pieces->transform().SetParent(nullptr, true);
      for (MeshRenderer* r : pieces->GetComponentsInChildren<MeshRenderer>(true)) r->setSharedMaterial(shared);
      scatterChuncks(pieces);
      if (ShardLifeTime > 0) Invoke("RemoveChuncks", ShardLifeTime);
    }
  }

  Vibration::Vibrate(Vibration::kBreakMs);
  // Taken before the streak bonus, so that BreakPoints covers both parts of the score.
  const int32_t before = GameScore;
  TargetDestroyed += 1;
  KillStreak += 1;
  // True for a streak of exactly 3; a fourth break in the same streak sets it back to false. A
  // third break with 4 shots fired and no miss scores 3 + 4 = 7 times MaxPointForBottleShoot.
  StreakBonus = KillStreak == 3;
  if (StreakBonus) GameScore += 3 * MaxPointForBottleShoot;
  if (missedShots <= 0)
    GameScore += MaxPointForBottleShoot * FiredShotCount;
  else
    GameScore += MaxPointForBottleShoot / (missedShots * 10);
  BreakPoints = GameScore - before;
  raiseUpdateUi();
  // Raised after BreakPoints and StreakBonus are set, because a listener may read them from the
  // sender.
  OnBroken.raiseIfSubscribed(static_cast<Object*>(this));
  setEnabled(false);
}

void Target::scatterChuncks(GameObject* pieces) {
  const Vec3 centre = pieces->transform().position();
  for (Rigidbody* body : pieces->GetComponentsInChildren<Rigidbody>()) {
    Vec3 out = body->transform().position() - centre;
    out.y = 0;
    // A piece at the centre has no outward direction, and normalizing a zero vector would give
    // NaN; a random heading stands in, with a fixed one should that be near zero too.
    if (glm::length(out) < 1e-4f) out = Vec3(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
    if (glm::length(out) < 1e-4f) out = Vec3(1, 0, 0);
    // The horizontal part has length 1, so an upward part of 0.4 to 1.2 launches the piece at
    // about 22 to 50 degrees.
    const Vec3 dir = glm::normalize(glm::normalize(out) + Vec3(0, Random::Range(0.4f, 1.2f), 0));
    // At the default ShardSpeed of 2.2 this gives about 1.3 to 2.9 units per second.
    body->setVelocity(dir * ShardSpeed * Random::Range(0.6f, 1.3f));
    body->AddTorque(Vec3(Random::Range(-20.0f, 20.0f), Random::Range(-20.0f, 20.0f), Random::Range(-20.0f, 20.0f)));
  }
}

void Target::RemoveChuncks() {
  if (GameObject* pieces = chuncks.get()) Destroy(pieces);
}

GR_REGISTER(Target, [](TypeBuilder<Target>& t) {
  t.base<Ace>();
  GR_FIELDS(t, chuncks, VisualMesh, ShardSpeed, ShardLifeTime);
  t.method("OnDestroyed", &Target::OnDestroyed);
  t.method("RemoveChuncks", &Target::RemoveChuncks);
})
