#include "gameplay/GameController.h"

#include "core/ReplayWatch.h"

#include "audio/LoopSounds.h"
#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/LevelPlace.h"
#include "core/PrefKeys.h"
#include "core/PromoState.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ads/AdService.h"
#include "engine/scene/Camera.h"
#include "gameplay/LevelLookup.h"

void GameController::Awake() {
  gr::Time::timeScale = 1;
  LevelPlace::current = place;
  PromoState::run.isGameComplete = false;
  TimeEnd = false;
  StartTime = false;  // this level's clock waits for its own start
  currentPlayer = LevelLookup::findTagged("Player");
  if (!LevelLookup::hasComponentOfKind("INGameUI") && GameUI) gr::Instantiate(GameUI);
  if (!LevelLookup::hasComponentOfKind("SoundController") && SoundControllerObj) gr::Instantiate(SoundControllerObj);
}

void GameController::OnEnable() {
  gr::Scene* scene = gr::Scene::active();
  spwanPoint = gr::TransformRef(scene ? scene->Find("spwanPoint") : nullptr);
  Static = this;
  Ace::OnEnable();
  AceEvents::OnGameEnd.add(this, &GameController::OnGameEnd);

  if (!currentPlayer) {
    int index = gr::PlayerPrefs::GetInt(PrefKeys::PlayerIndex, 0);
    if (index < 0 || index >= static_cast<int>(Players.size())) {
      gr::Log::error("GameController: the stored PlayerIndex " + std::to_string(index) + " has no gun template (Players holds " +
                     std::to_string(Players.size()) + "); the first gun is used");
      index = 0;
    }
    if (!Players.empty()) {
      const gr::TemplateRef& gun = Players[static_cast<size_t>(index)];
      if (spwanPoint) {
        currentPlayer = gr::Instantiate(gun, spwanPoint->position(), spwanPoint->rotation());
      } else {
        gr::Log::error("GameController: the scene has no object named \"spwanPoint\"; the gun stays where its template puts it");
        currentPlayer = gr::Instantiate(gun);
      }
    }
  }

  // The gun's own camera is the only view: every other camera goes.
  if (scene) {
    const std::vector<gr::Component*> all = scene->components();
    for (gr::Component* c : all) {
      auto* cam = dynamic_cast<gr::Camera*>(c);
      if (!cam || cam->destroyRequested() || !cam->gameObject()->activeInHierarchy()) continue;
      // A substring test, as the rules ask: any tag that contains "Player" keeps its camera.
      if (cam->tag().find("Player") != std::string::npos) continue;
      cam->setEnabled(false);
      gr::Destroy(cam->gameObject());
    }
  }

  missedShots = 0;
  TotalTargets = 0;
  GameScore = 0;
  TargetDestroyed = 0;
}

void GameController::OnDisable() {
  Ace::OnDisable();
  AceEvents::OnGameEnd.remove(this, &GameController::OnGameEnd);
}

void GameController::Start() { loadInterstitial(); }

void GameController::OnGameEnd(const gr::Variant&, const gr::EventArgs*) {
  StopLoopSpound(Sounds::ForestLevelBG);
  StopLoopSpound(Sounds::StreetLevelBG);
  StopLoopSpound(Sounds::AirportLevelBG);
  PlayerSingleShotSound(Sounds::GameOver);
}

void GameController::LateUpdate() {
  // Before the tap that begins play the level's time is not yet granted: whatever the last
  // level left in it neither runs nor runs out.
  if (GameWon || !StartTime) return;
  if (StartTime && !IsGameOver) gameTime -= gr::Time::deltaTime;
  if (gameTime <= 0) {
    // Announced once: the time stays at 0 until the scene is left, and the end of the level is
    // one event, not one per frame. Time given back (a continue) arms it again.
    if (!timeUpAnnounced_) {
      timeUpAnnounced_ = true;
      TimeEnd = true;
      AceEvents::OnGameEnd.raiseIfSubscribed(Senders::TimeUp, nullptr);
    }
    gameTime = 0;
  } else {
    timeUpAnnounced_ = false;
  }
}

void GameController::ShowAds() {
  if (ReplayWatch::watching) return;  // a watched replay asks for no ad
  const float now = static_cast<float>(gr::Time::time);
  if (now > tempTime + Adtimer) {
    // The interval starts even when no interstitial is ready.
    tempTime = now;
    if (interstitialReady()) showInterstitial();
  }
}

// --- The interstitial of the advertising service -------------------------------------------
// One load per level scene; nothing reloads after a show or a failure. The seven notifications
// are heard with handlers that do nothing and are never removed: the service drops them by
// itself once this controller is gone.
void GameController::loadInterstitial() {
  gr::AdService& ads = gr::AdService::get();
  ads.InterstitialAdReadyEvent.add(this, [] {});
  ads.InterstitialAdLoadFailedEvent.add(this, [](const gr::AdError&) {});
  ads.InterstitialAdShowSucceededEvent.add(this, [] {});
  ads.InterstitialAdShowFailedEvent.add(this, [](const gr::AdError&) {});
  ads.InterstitialAdClickedEvent.add(this, [] {});
  ads.InterstitialAdOpenedEvent.add(this, [] {});
  ads.InterstitialAdClosedEvent.add(this, [] {});
  ads.loadInterstitial();
}
bool GameController::interstitialReady() { return gr::AdService::get().isInterstitialReady(); }
void GameController::showInterstitial() { gr::AdService::get().showInterstitial(); }

std::string GameController::placeName() { return LevelPlace::name(); }

GR_REGISTER(GameController, [](gr::TypeBuilder<GameController>& t) {
  t.base<Ace>();
  GR_FIELDS(t, GameUI, SoundControllerObj, Players, spwanPoint, Adtimer, spareBullets, place);
  t.method("ShowAds", &GameController::ShowAds);
})
