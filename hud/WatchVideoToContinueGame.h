// The continue offer of a lost level, shown when the failure panel opens: a 10-second countdown
// (on the game clock) with a ring and a number counting from `fromCounter` down to 0, and a
// "WatchVideo" button that asks for a rewarded video. When the countdown runs out, or at once on
// "NoThanks", the failure screen (`gameEnd`) replaces the offer. The offer says why the level
// was lost (`reasonText`) and what a video gives back this time (`rewardText`).
//
// A video watched to its reward resumes the level (afterWatchedVideo raises OnPlayerRespawn,
// which this offer answers): the failure panel closes, the level's time-out is cleared, the gun
// and the cross-hair come back and the player gets back what ran out: time, a third of the
// level's time and at least 10 s; bullets, a third of the level's bullets and at least 2. The
// level then goes on to a win or a new loss. One continue per level: after it, a new loss shows
// the failure screen at once, with `continueUsedNote` saying why there is no offer.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "core/RewardedVideoRequester.h"
#include "core/Ace.h"

namespace gr {
class Image;
class Text;
}  // namespace gr

class WatchVideoToContinueGame : public Ace, public RewardedVideoRequester {
 public:
  gr::Ref<gr::Image> fillmage;
  gr::Ref<gr::Text> counter;
  gr::Ref<gr::GameObject> gameEnd;
  gr::Ref<gr::GameObject> Watchvediomenu;
  gr::Ref<gr::GameObject> HUD;
  int32_t fromCounter = 20;
  gr::Ref<gr::Text> reasonText;
  gr::Ref<gr::Text> rewardText;
  gr::Ref<gr::GameObject> continueUsedNote;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  // The continue request: a click, then showVideo with no sender.
  void ForContinueGame();
  // "NoThanks": the failure screen now, without waiting for the countdown.
  void declineContinue();
  // The continue itself, once the video was watched to its reward.
  void afterWatchedVideo();
  // Handler of OnPlayerRespawn: resumes the level.
  void OnPlayerRespawn(const gr::Variant& sender, const gr::EventArgs* args);

  // For the ad bridge.
  std::string rewardedVideoOffer() const override;
  void rewardedVideoWatched() override { afterWatchedVideo(); }
  bool answersUnnamedRequest() const override { return true; }

  // The countdown's clock, 0 to 1 over 10 s.
  float fill() const { return fill_; }
  bool continued() const { return continued_; }
  // What a continue gives back of what ran out.
  static float timeGivenBack(float levelTime);
  static int32_t bulletsGivenBack(int32_t levelBullets);
  // The offer's two lines for the level as it stands: why it was lost, what a video gives back.
  static std::string lossReason();
  static std::string rewardLine();

 private:
  void resumeLevel();
  void showFailureScreen();
  void reportMissing(const char* field);
  float fill_ = 0;
  bool continued_ = false;
  std::set<std::string> reported_;
};
