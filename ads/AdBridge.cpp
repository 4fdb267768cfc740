/*
 * Turns ad requests raised as AceEvents into calls on gr::AdService and carries the rewarded-video
 * results back to the screen that asked. Enabling claims the shared serving_ slot and subscribes;
 * disabling undoes both. showVideo picks a requester and stores it with its offer under waiting_,
 * then a service event reaches onRewarded or onVideoEnded, which clear that state. Interstitial
 * requests go to the running GameController, or are paced here when there is none.
 */
#include "ads/AdBridge.h"

#include "core/RewardedVideoRequester.h"
#include "core/Ace.h"
#include "core/AceEvents.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ads/AdService.h"
#include "gameplay/GameController.h"

namespace {
// The pacing interval when no level controller is running (its own Adtimer is a scene value).
constexpr float kDefaultAdtimer = 90;
}  // namespace

void AdBridge::OnEnable() {
  // The slot is claimed only here, so a bridge that finds another one enabled subscribes to
  // nothing and stays idle until it is enabled again.
  if (AdBridge* other = serving_.get(); other && other != this && other->isActiveAndEnabled()) {
    gr::Log::warning("AdBridge on '" + gameObject()->name + "': the bridge on '" + other->gameObject()->name +
                     "' already serves the ad requests; this one stays idle");
    return;
  }
  serving_ = this;
  AceEvents::showAdd.add(this, &AdBridge::showAdd);
  AceEvents::showVideo.add(this, &AdBridge::showVideo);
  AceEvents::CheckIfVideoAvailable.add(this, &AdBridge::CheckIfVideoAvailable);
  gr::AdService& ads = gr::AdService::get();
  // The service handlers are lambdas, so OnDisable removes them by their owner, this. Close and
  // show failure share a handler because neither pays.
  ads.RewardedVideoAdRewardedEvent.add(this, [this](const gr::AdPlacement&) { onRewarded(); });
  ads.RewardedVideoAdClosedEvent.add(this, [this] { onVideoEnded(); });
  ads.RewardedVideoAdShowFailedEvent.add(this, [this](const gr::AdError&) { onVideoEnded(); });
}

void AdBridge::OnDisable() {
  // An idle bridge never subscribed, and must not clear the slot of the serving one.
  if (serving_.get() != this) return;
  AceEvents::showAdd.remove(this, &AdBridge::showAdd);
  AceEvents::showVideo.remove(this, &AdBridge::showVideo);
  AceEvents::CheckIfVideoAvailable.remove(this, &AdBridge::CheckIfVideoAvailable);
  gr::AdService& ads = gr::AdService::get();
  ads.RewardedVideoAdRewardedEvent.remove(this);
  ads.RewardedVideoAdClosedEvent.remove(this);
  ads.RewardedVideoAdShowFailedEvent.remove(this);
  serving_.reset();
  onVideoEnded();  // a video still out pays nobody: its requester's scene is going
}

// The banner stays on screen across scenes: the service puts it into this one.
void AdBridge::Start() { gr::AdService::get().refreshOverlays(); }

void AdBridge::showAdd(const gr::Variant&, const gr::EventArgs*) {
  if (GameController* level = GameController::Static.get()) return level->ShowAds();
  gr::AdService& ads = gr::AdService::get();
  const float now = static_cast<float>(gr::Time::time);
  // tempTime is a static of GameController, so the interval outlasts this bridge and its scene.
  // With tempTime at 100, a request at 190 is refused because the comparison is strict, and one at
  // 191 passes.
  if (now > GameController::tempTime + kDefaultAdtimer) {
    // Stamped before the readiness check, so a request that finds no interstitial ready still
    // starts a new interval.
    GameController::tempTime = now;
    if (ads.isInterstitialReady()) ads.showInterstitial();
  }
}

void AdBridge::CheckIfVideoAvailable(const gr::Variant& sender, const gr::EventArgs*) {
  if (!gr::AdService::get().isRewardedVideoAvailable()) return;
  if (auto* asker = dynamic_cast<Ace*>(sender.asObject())) asker->setIsVideoAdAvailable(true);
}

gr::Component* AdBridge::findRequester(const gr::Variant& sender) const {
  auto offers = [](gr::Component* c) {
    return c && !c->destroyRequested() && c->isActiveAndEnabled() && dynamic_cast<RewardedVideoRequester*>(c);
  };
  gr::Scene* scene = gr::Scene::active();
  if (sender.isNone() || (sender.isString() && sender.asString().empty())) {
    // The continue offer asks without naming itself.
    if (!scene) return nullptr;
    for (gr::Component* c : scene->components())
      if (offers(c) && dynamic_cast<RewardedVideoRequester*>(c)->answersUnnamedRequest()) return c;
    return nullptr;
  }
  // A component sender stands only for itself: when it is not a usable requester the search ends,
  // without trying its name.
  if (auto* c = dynamic_cast<gr::Component*>(sender.asObject())) return offers(c) ? c : nullptr;
  const std::string name = sender.toString();
  if (!scene) return nullptr;
  for (gr::Component* c : scene->components())
    if (offers(c) && c->gameObject()->name == name) return c;
  return nullptr;
}

void AdBridge::showVideo(const gr::Variant& sender, const gr::EventArgs*) {
  gr::AdService& ads = gr::AdService::get();
  const std::string who = sender.isNone() ? std::string("the continue offer") : "'" + sender.toString() + "'";
  if (waiting_ || ads.isShowingFullScreen()) {
    gr::Log::info("AdBridge: a video is already on screen; the request of " + who + " is ignored");
    return;
  }
  gr::Component* c = findRequester(sender);
  if (!c) {
    gr::Log::warning("AdBridge: no enabled screen offers a video for the request of " + who + "; no video is shown");
    return;
  }
  const std::string offer = dynamic_cast<RewardedVideoRequester*>(c)->rewardedVideoOffer();
  if (offer.empty()) {
    gr::Log::info("AdBridge: " + who + " shows no offer now; no video is shown");
    return;
  }
  if (!ads.isRewardedVideoAvailable()) {
    gr::Log::info("AdBridge: no rewarded video is ready for " + who);
    return;
  }
  // The state is stored before the show call, so an event raised during that call already finds
  // the request.
  waiting_ = true;
  requester_ = c;
  offer_ = offer;
  ads.showRewardedVideo();
}

void AdBridge::onRewarded() {
  if (!waiting_) return;
  // Cleared before the completion runs, so it runs once even if it asks for another video.
  waiting_ = false;
  gr::Component* c = requester_.get();
  requester_.reset();
  auto* r = c ? dynamic_cast<RewardedVideoRequester*>(c) : nullptr;
  // The screen may have closed or changed its offer during the video; comparing with the offer
  // stored at the request keeps the reward from paying for another one.
  if (!r || c->destroyRequested() || !c->isActiveAndEnabled() || r->rewardedVideoOffer() != offer_) {
    gr::Log::info("AdBridge: the video was watched but its offer is no longer on screen; nothing is paid");
    return;
  }
  r->rewardedVideoWatched();
}

// Also runs when a close follows a paid reward; usually only offer_ is still left to clear then.
void AdBridge::onVideoEnded() {
  waiting_ = false;
  requester_.reset();
  offer_.clear();
}

GR_REGISTER(AdBridge, [](gr::TypeBuilder<AdBridge>&) {})
