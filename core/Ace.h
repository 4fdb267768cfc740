// Base of most of the game's components. It gives every subclass:
//  - the button broadcast: while enabled it hears every button press through OnButtonClick
//    (the sender is the pressed button object's name, which is the command);
//  - one-line sound, scene and ad requests;
//  - the shared state of the running level (Ace::level, a LevelState), which lives for the whole
//    program and is never reset by scene loads (the level controller, the gun and the HUD reset
//    their own).
#pragma once
#include <cstdint>
#include <string>

#include "core/LevelState.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/StaticResets.h"

namespace gr {
class Rigidbody;
}

class Ace : public gr::Component {
 public:
  // Shared level state (core/LevelState.h). The names below are the rules' names for its
  // fields, kept as aliases so that code reads `Ace::gameTime` as the rules do.
  static inline LevelState level;
  static inline bool& GameRestart = level.GameRestart;
  static inline int32_t& MaxBullets = level.MaxBullets;
  static inline int32_t& CurrentBullets = level.CurrentBullets;
  static inline int32_t& missedShots = level.missedShots;
  static inline int32_t& TargetDestroyed = level.TargetDestroyed;
  static inline int32_t& TotalTargets = level.TotalTargets;
  static inline int32_t& GameScore = level.GameScore;
  static inline bool& ObjectDestroyed = level.ObjectDestroyed;
  static inline gr::TransformRef& PlayerTrans = level.PlayerTrans;
  static inline bool& IsGameOver = level.IsGameOver;
  static inline int32_t& MaxPointForBottleShoot = level.MaxPointForBottleShoot;
  static inline float& MaxGameTime = level.MaxGameTime;
  static inline float& gameTime = level.gameTime;
  static inline int32_t& FiredShotCount = level.FiredShotCount;
  static inline int32_t& KillStreak = level.KillStreak;
  static inline bool& GameWon = level.GameWon;
  // Back to the values of a fresh program (a fresh game in the same process: tests; the game
  // itself never does this).
  static void resetStaticsForTests() { level = {}; }
  GR_STATIC_RESET(resetStaticsForTests);

  gr::TransformRef thisTrans_P;
  gr::Ref<gr::Rigidbody> rigidBody_P;
  bool isVideoADDAvailable = false;

  // The component's own transform, cached after the first lookup.
  gr::Transform& thisTrans();
  // The rigid body on the same object, cached; none when it has none.
  gr::Rigidbody* rigidBody();

  // Subscribes OnButtonClick to the button broadcast; subclasses with their own hooks call these.
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args);

  void PlayerSingleShotSound(const std::string& clipName);
  void PlayLoopSpound(const std::string& clipName);
  void StopLoopSpound(const std::string& clipName);
  void LoadScene(const std::string& sceneName);
  void LoadScene(int sceneNumber);
  void SubmitScoreToLeaderBoard(int score);
  void ShowLeaderBoard();

  // Ads: requests for the ad bridge.
  void showADD();
  void ShowVideoReWard();
  bool CheckAd();
  bool IsVideoAdAvailable() { return CheckAd(); }
  void setIsVideoAdAvailable(bool v) { isVideoADDAvailable = v; }

  int thisTransLookups = 0;  // how often thisTrans had to look the transform up
};
