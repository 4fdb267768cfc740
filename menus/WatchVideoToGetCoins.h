// The free-coins panel: a rewarded video pays FreeCoinAmount coins, once for each video watched
// to its end while the panel shows. The panel shows its video content whatever the ad service
// answers (the request itself tells the player when no video is ready).
#pragma once
#include "core/RewardedVideoRequester.h"
#include "core/Ace.h"

class WatchVideoToGetCoins : public Ace, public RewardedVideoRequester {
 public:
  int FreeCoinAmount = 5000;
  gr::Ref<gr::GameObject> VideoAvailable;
  gr::Ref<gr::GameObject> NoAvailable;

  void OnEnable() override;
  void afterWatchedVideo();
  void ShowVideo();      // the click of the watch button
  void requestVideo();   // the watch button: asks the ad bridge for a video for this panel

  std::string rewardedVideoOffer() const override { return isActiveAndEnabled() ? "coins" : ""; }
  void rewardedVideoWatched() override { afterWatchedVideo(); }
};
