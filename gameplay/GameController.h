// The level controller: one in every level scene. It makes sure the scene has a HUD and a
// sound controller (copies of templates when the scene lacks them), puts the selected gun at
// the "spwanPoint", removes every camera but the gun's, clears the level counters, counts the
// level's time down once play has begun and announces the time-out with OnGameEnd("TimeUp").
// It also paces the interstitial shown when a level ends.
#pragma once
#include <cstdint>
#include <vector>

#include "core/Ace.h"
#include "engine/StaticResets.h"

class GameController : public Ace {
 public:
  static inline gr::Ref<GameController> Static;  // the controller enabled last
  gr::TemplateRef GameUI;
  gr::TemplateRef SoundControllerObj;
  std::vector<gr::TemplateRef> Players;  // one gun template per gun index
  static inline gr::Ref<gr::GameObject> currentPlayer;
  gr::TransformRef spwanPoint;
  // The controller's flags live in the level's state (core/LevelState.h). StartTime is false
  // while a level waits for the tap that begins play and is set by the tutorial then; it is
  // cleared when each level's controller is made, so a later level's clock, like the first
  // one's, waits for its tap.
  static inline bool& StartTime = level.StartTime;  // the countdown may run
  static inline bool& TimeEnd = level.TimeEnd;      // the time ran out in the current level
  static inline uint64_t StartFrame = 0;            // the frame in which play began
  // Play may go on: no level controller (a bare test scene), or play has begun.
  static bool playBegun() { return !Static || StartTime; }
  float Adtimer = 90;
  static inline float tempTime = -90;
  GR_STATIC_RESET([] {
    Static.reset();
    currentPlayer.reset();
    StartFrame = 0;
    tempTime = -90;
  });

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

  void OnGameEnd(const gr::Variant& obj, const gr::EventArgs* args);
  // Shows an interstitial at the end of a level, at most one every Adtimer seconds of game time.
  void ShowAds();

 private:
  bool timeUpAnnounced_ = false;  // the time-out was announced since the time last ran
  // The advertising service's interstitial (see the bottom of the source).
  void loadInterstitial();
  bool interstitialReady();
  void showInterstitial();
};
