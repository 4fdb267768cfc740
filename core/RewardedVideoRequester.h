// What a screen that offers a rewarded video gives the ad bridge (ads/AdBridge.h). A component
// that asks for a video through Ace::ShowVideoReWard() (or, for the continue offer, the bare
// showVideo event) derives from this as well as from Ace, and implements both calls:
//
//   class videoUnlockLevel : public Ace, public RewardedVideoRequester {
//     std::string rewardedVideoOffer() const override { return isActiveAndEnabled() ? nextLevel : ""; }
//     void rewardedVideoWatched() override { OnVideoWatched(); }
//   };
//
// The completions of the screens that offer videos:
//   WatchVideoToContinueGame  -> afterWatchedVideo()   (the continue of a failed level)
//   videoUnlockLevel          -> OnVideoWatched()      (offer: the level key on show, "nextLevel")
//   WatchVideoToGetCoins      -> afterWatchedVideo()   (offer: any non-empty text while enabled)
//   PlayerSelectionMenu       -> GetRewardAd()         (offer: the gun index on display)
#pragma once
#include <string>

class RewardedVideoRequester {
 public:
  // The offer this component shows right now, as a text that changes whenever the offer changes
  // (the gun on display, the level offered); empty while it shows none. The bridge takes it when
  // the video is asked for and pays only if it is still the same when the reward comes.
  virtual std::string rewardedVideoOffer() const = 0;
  // Pays the offer. Called by the ad bridge exactly once for each video watched to its reward,
  // on the main thread, and never for a video that was closed early or failed.
  virtual void rewardedVideoWatched() = 0;
  // Whether this screen answers a request that names no sender: the continue offer of a lost
  // level asks with the bare showVideo event. The first enabled such screen of the scene gets it.
  virtual bool answersUnnamedRequest() const { return false; }

 protected:
  ~RewardedVideoRequester() = default;
};
