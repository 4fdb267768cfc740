#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

#include "core/Ace.h"
#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ads/HouseAds.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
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
// The tour: a screen that just came (a scene, the results, a panel) settles this long before a
// tap, taps on screens other than play come at most this often, and with no scene change and no
// level ended for this long the bot is stuck.
constexpr double kSettle = 1.0;
constexpr double kTapGap = 0.7;
constexpr double kStuckSeconds = 600;

// A name of one of these prefixes followed by a number only.
bool numbered(const std::string& name, const std::string& prefix) {
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool isStarLevel(const std::string& name) { return numbered(name, "Level_"); }
}  // namespace

std::vector<std::string> Autoplay::levelsOf(const std::vector<std::string>& scenes) {
  std::vector<std::string> out;
  for (const std::string& s : scenes)
    if (numbered(s, Commands::ForestLevel) || numbered(s, Commands::StreetLevel) || numbered(s, Commands::AirportLevel) || isStarLevel(s))
      out.push_back(s);
  return out;
}

Autoplay::Autoplay(Inject inject, std::ostream& out, bool tour) : inject_(std::move(inject)), out_(out), tour_(tour) {
  AceEvents::OnGameEnd.add(this, &Autoplay::onGameEnd);
  // A level (re)starts: what the bot knew of the last one goes.
  AceEvents::OnGameStart.add(this, 1, [this](const Variant&, const EventArgs*) {
    lossReason_.clear();
    lossReported_ = false;
    seenWin_ = false;
    endedAt_ = -1;
    shotAt_.clear();
    started_ = true;
  });
  if (tour_) levels_ = levelsOf(Engine::get().sceneList());
}

Autoplay::~Autoplay() {
  AceEvents::OnGameEnd.remove(this, &Autoplay::onGameEnd);
  AceEvents::OnGameStart.remove(this, 1);
}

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
  if (tour_ && tourStep(now)) return;
  play(now);
}

void Autoplay::play(double now) {
  Scene* scene = Engine::get().scene();
  if (!scene) return;
  // The instructions (the first levels) or the start cue (every later one): one tap starts play.
  // First: until then the level's state is the last level's (a level that was won stays won
  // until the next one starts).
  for (Tutorial* t : scene->FindObjectsOfType<Tutorial>()) {
    const bool waiting = (t->TutoContainer && t->TutoContainer->activeInHierarchy()) || (t->StartCue && t->StartCue->activeInHierarchy());
    if (waiting && now - tappedAt_ > 0.5) {
      if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
      send(ScriptEvent::Down, kDragHome, now);
      send(ScriptEvent::Up, kDragHome, now);
      tappedAt_ = now;
      return;
    }
  }
  if (Ace::GameWon || !lossReason_.empty()) {
    if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
    return;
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

// ---- the tour ------------------------------------------------------------------------------

const std::string& Autoplay::target() const {
  static const std::string none;
  return next_ < levels_.size() ? levels_[next_] : none;
}

void Autoplay::sceneChanged(const std::string& name, double now) {
  const bool sameLevel = name == sceneName_;
  sceneName_ = name;
  sceneAt_ = progressAt_ = now;
  endedAt_ = -1;
  started_ = false;  // the level's state is the last one's until this one starts
  if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
  const auto it = std::find(levels_.begin(), levels_.end(), name);
  if (it == levels_.end()) return;
  // A level: the tour goes on from it (a run may start anywhere).
  next_ = static_cast<size_t>(it - levels_.begin());
  if (!sameLevel) tries_ = 1, continueTaken_ = false;
}

bool Autoplay::tap(GameObject* button, double now) {
  if (!button || !button->activeInHierarchy()) return false;
  auto* rt = button->GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->screenRect();
  const Vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  const Vec2 screen(static_cast<float>(std::max(1, Screen::width)), static_cast<float>(std::max(1, Screen::height)));
  if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) return false;  // slid away
  // Only where a tap would reach it: nothing over it, not on its way in.
  GameObject* hit = EventSystem::pressTarget(at);
  if (!hit || (hit != button && !hit->transform().IsChildOf(&button->transform()))) return false;
  if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
  send(ScriptEvent::Down, at / screen, now);
  send(ScriptEvent::Up, at / screen, now);
  tapAt_ = now;
  return true;
}

bool Autoplay::tapNamed(Scene& scene, const std::string& name, double now) {
  for (AceButton* b : scene.FindObjectsOfType<AceButton>())
    if (b->gameObject()->name == name && b->isActiveAndEnabled() && tap(b->gameObject(), now)) return true;
  return false;
}

bool Autoplay::tourStep(double now) {
  Scene* scene = Engine::get().scene();
  if (!scene) return true;
  if (scene->name() != sceneName_ || now < sceneAt_) sceneChanged(scene->name(), now);
  auto line = [&](const std::string& what) { out_ << "[autoplay] " << std::fixed << std::setprecision(2) << now << "s " << what << std::endl; };
  if (tourDone_ || stuck_) return true;
  if (now - progressAt_ > kStuckSeconds) {
    stuck_ = true;
    line("stuck in " + sceneName_ + " for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s, on the way to " + target());
    return true;
  }
  // A full-screen ad: a rewarded video is waited out for its reward, an interstitial closed
  // once its close button shows.
  if (AdService::get().isShowingFullScreen()) {
    if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
    auto* house = dynamic_cast<HouseAds*>(&AdService::get());
    if (house && !house->showingVideo() && now - tapAt_ > kTapGap) tap(house->closeButton(), now);
    return true;
  }
  const bool inLevel = std::find(levels_.begin(), levels_.end(), sceneName_) != levels_.end();
  if (!inLevel) return menuStep(now, *scene);
  if (!started_) return false;  // the instructions
  if (Ace::GameWon) {
    if (endedAt_ < 0) {
      endedAt_ = progressAt_ = now;
      ++levelsWon_;
      line("level " + std::to_string(next_ + 1) + "/" + std::to_string(levels_.size()) + " " + sceneName_ + " won" +
           (tries_ > 1 ? " at try " + std::to_string(tries_) : "") + ": score " + std::to_string(Ace::GameScore) + ", " +
           std::to_string(Ace::FiredShotCount) + " shots, " + std::to_string(Ace::missedShots) + " missed, coins " +
           std::to_string(PlayerPrefs::GetInt(PrefKeys::TotalCurrency, 0)));
      if (next_ + 1 >= levels_.size()) {
        tourDone_ = true;
        line("every level played: " + std::to_string(levelsWon_) + " won");
        return true;
      }
      ++next_;
    }
    if (now - endedAt_ >= kSettle && now - tapAt_ > kTapGap) tapNamed(*scene, Commands::NextLevel, now);
    return true;
  }
  GameObject* offer = nullptr;
  for (AceButton* b : scene->FindObjectsOfType<AceButton>())
    if (b->gameObject()->name == Commands::NoThanks) offer = b->gameObject();
  GameObject* fail = scene->Find("FailPanel");
  if (lossReason_.empty() && !offer && !fail) return false;  // in play
  if (endedAt_ < 0) endedAt_ = progressAt_ = now;
  if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
  if (now - endedAt_ < kSettle || now - tapAt_ <= kTapGap) return true;
  // The continue offer once a level (a video for more time or bullets), else play it again.
  if (offer && !continueTaken_ && tapNamed(*scene, Commands::WatchVideo, now)) {
    continueTaken_ = true;
    lossReason_.clear();
    lossReported_ = false;
    endedAt_ = -1;
    return true;
  }
  if (offer && tapNamed(*scene, Commands::NoThanks, now)) return true;
  if (fail) {
    for (AceButton* b : fail->GetComponentsInChildren<AceButton>())
      if (b->gameObject()->name == Commands::Restart && tap(b->gameObject(), now)) {
        ++tries_;
        return true;
      }
  }
  return true;
}

bool Autoplay::menuStep(double now, Scene& scene) {
  if (dragging_) send(ScriptEvent::Up, pointer_, now), dragging_ = false;
  if (now - sceneAt_ < kSettle || now - tapAt_ <= kTapGap) return true;
  // What a player closes first: the privacy notice, the pop-ups over the menu.
  for (const char* name : {"Accept", "CloseRate", "CloseShare", "RewardClose", Commands::ok, Commands::backToplayerMenu})
    if (tapNamed(scene, name, now)) return true;
  // The level to play, where its button shows; else the way to it.
  const std::string& want = target();
  if (!want.empty() && tapNamed(scene, want, now)) return true;
  if (!want.empty() && scene.FindAny(want)) {
    if (isStarLevel(want) ? tapNamed(scene, "StarLevels", now) : tapNamed(scene, Commands::LNext, now)) return true;
  }
  for (const char* name : {Commands::TouchMode, Commands::Select, Commands::Play})
    if (tapNamed(scene, name, now)) return true;
  return true;
}
