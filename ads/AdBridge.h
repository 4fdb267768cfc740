// The ad bridge: serves the game's ad requests (the showAdd, showVideo and CheckIfVideoAvailable
// events of AceEvents) with the advertising service.
//
//  - CheckIfVideoAvailable: answered inside the raise. When a rewarded video is ready, the asking
//    component (the sender, an Ace) gets IsVideoAdAvailable set to true; otherwise it is left
//    as the asker set it (false).
//  - showAdd: an interstitial if one is ready, through the same pacing as the level's own
//    request (GameController::ShowAds), so a level end never shows two within Adtimer seconds.
//  - showVideo: the requester is the enabled RewardedVideoRequester on the object named by the
//    sender, or, with no sender, the enabled one that answers unnamed requests (the continue
//    offer, WatchVideoToContinueGame). The
//    bridge notes the offer the requester shows, plays the video, and when the video is watched
//    to its reward it calls the requester's completion once, and only if the requester is still
//    enabled and still shows that same offer. A video closed early or failed calls nothing. A
//    request while a video is out, from no requester, or with no video ready shows nothing.
//
// One bridge serves a scene: place it in every scene whose screens ask for ads (the main menu,
// the level HUD), or let AdServiceStartup add one. A second enabled bridge stays idle.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/StaticResets.h"

class RewardedVideoRequester;

class AdBridge : public gr::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void showAdd(const gr::Variant& sender, const gr::EventArgs* args);
  void showVideo(const gr::Variant& sender, const gr::EventArgs* args);
  void CheckIfVideoAvailable(const gr::Variant& sender, const gr::EventArgs* args);

  // A video is out for a requester.
  bool waitingForVideo() const { return waiting_; }
  // The bridge that serves the running scene, if any.
  static AdBridge* serving() { return serving_.get(); }
  static void resetForTests() { serving_.reset(); }

 private:
  gr::Component* findRequester(const gr::Variant& sender) const;
  void onRewarded();
  void onVideoEnded();

  static inline gr::Ref<AdBridge> serving_;
  GR_STATIC_RESET(resetForTests);
  bool waiting_ = false;
  gr::Ref<gr::Component> requester_;
  std::string offer_;
};
