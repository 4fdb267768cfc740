/*
 * Plays the house ads as a small state machine: loads only set flags, since nothing is fetched,
 * and a show moves showing_ from None to one full-screen ad until endFullScreen() puts it back.
 * With a card on screen, tick() adds up the real seconds, and the ad ends through its timer,
 * closeOverlay() or overlayLost(). Without an overlay (instant mode, no scene or no card) the show
 * call ends the ad itself before it returns. All these ways lead to endFullScreen(), which
 * restores the clock and raises the closing notifications. The banner runs beside this, with flags
 * that outlive the strip drawn for it.
 */
#include "engine/ads/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>  // sprite parameters

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ads/HouseAdCard.h"
#include "engine/ads/HouseAdOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TapGuard.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gr {

namespace {

// Above every canvas a scene author would use.
constexpr int kFullScreenOrder = 32000;
// Below the full-screen order, so an interstitial or a video covers a banner that is still up.
constexpr int kBannerOrder = 31000;

const AdError kNoFill{509, "No ads to show"};
const AdError kShowing{510, "Another full-screen ad is showing"};
const AdError kScriptedFailure{520, "The ad failed to open"};
const AdError kNotStarted{508, "The ad service is not started"};

const char* cardName(HouseAdCardKind kind) {
  switch (kind) {
    case HouseAdCardKind::Interstitial: return "interstitial";
    case HouseAdCardKind::Video: return "rewarded video";
    case HouseAdCardKind::Banner: return "banner";
  }
  return "?";
}

// The card of that kind; null (and a line in the log) when the game defined none.
const HouseAdCard::Build* cardFor(HouseAdCardKind kind) {
  const HouseAdCard::Build* build = HouseAdCard::find(kind);
  if (!build) Log::error(std::string("Ad service: no card for the ") + cardName(kind) + " ad; it shows nothing");
  return build;
}

}  // namespace

HouseAds& HouseAds::instance() {
  static HouseAds service;
  return service;
}

// --- Script ---------------------------------------------------------------------------------
void HouseAds::script(const std::string& word) {
  HouseAds& h = instance();
  // Each word stays in force until another word or resetForTests() changes it; "ready" also lifts
  // "show fails". No notification is raised here: after "not ready" a loaded ad merely reports as
  // not ready.
  if (word == "ready") {
    h.available_ = true;
    h.showFails_ = false;
  } else if (word == "not ready") {
    h.available_ = false;
  } else if (word == "watched") {
    // The outcome is read only when the show call ends the video itself; with an overlay, the
    // timer or the close button decides.
    h.outcome_ = Outcome::Watched;
  } else if (word == "closed early") {
    h.outcome_ = Outcome::ClosedEarly;
  } else if (word == "show fails") {
    h.showFails_ = true;
  } else {
    Log::error("HouseAds::script: unknown word '" + word +
               "' (known: \"ready\", \"not ready\", \"watched\", \"closed early\", \"show fails\")");
  }
}

void HouseAds::script(std::initializer_list<const char*> words) {
  for (const char* w : words) script(std::string(w));
}

void HouseAds::setInstant(std::optional<bool> instant) { instance().instant_ = instant; }

bool HouseAds::instant() {
  const HouseAds& h = instance();
  // An explicit choice wins, even false in a headless run; an unset one falls back to the engine's
  // configuration.
  if (h.instant_) return *h.instant_;
  return Engine::get().config().headless;
}

const HouseAds::Record& HouseAds::record() { return instance().record_; }

void HouseAds::resetForTests() {
  HouseAds& h = instance();
  if (GameObject* g = h.overlay_.get()) Destroy(g);
  if (GameObject* g = h.banner_.get()) Destroy(g);
  h.clearNotifications();
  h.started_ = h.clientCallbacks_ = h.appPaused_ = false;
  h.queuedInterstitial_ = h.queuedBanner_ = false;
  h.interstitialLoaded_ = h.bannerLoaded_ = h.bannerShown_ = h.videoLoaded_ = false;
  h.bannerPosition_ = BannerPosition::Top;
  h.showing_ = Showing::None;
  h.elapsed_ = 0;
  h.savedTimeScale_ = 1;
  h.pausedClock_ = false;
  h.available_ = true;
  h.showFails_ = false;
  h.outcome_ = Outcome::Watched;
  h.instant_.reset();  // the default presentation again
  h.record_ = {};
  h.overlay_.reset();
  h.banner_.reset();
  h.closeButton_.reset();
  h.closeHint_.reset();
  h.countdown_.reset();
  h.progress_.reset();
  // Statics, not fields of the instance, so a length changed by one test would otherwise carry
  // over into the next.
  videoSeconds = 5.0f;
  interstitialCloseDelay = 2.0f;
}

// --- Start-up -------------------------------------------------------------------------------
void HouseAds::setClientSideCallbacks(bool on) { clientCallbacks_ = on; }

// House ads track nobody: the id is the all-zero id a device reports when tracking is limited.
std::string HouseAds::advertiserId() { return "00000000-0000-0000-0000-000000000000"; }

void HouseAds::validateIntegration() {
  Log::info(std::string("Ad service: house ads, no network; interstitial, banner and rewarded video built in; ") +
            "client-side reward callbacks " + (clientCallbacks_ ? "on" : "off"));
}

void HouseAds::init(const std::string& appKey) {
  if (started_) return;
  if (appKey.empty()) {
    Log::error("Ad service: no app key (setting AdAppKey); ads stay off");
    return;
  }
  // The key itself is a secret and is never written anywhere.
  started_ = true;
  Log::info("Ad service: house ads started");
  // Must come after started_ is set, or these loads would go straight back into the queue. Their
  // notifications are raised inside init(), so a handler has to be added before it to hear them.
  runQueuedLoads();
  loadRewardedVideo();
}

void HouseAds::runQueuedLoads() {
  if (queuedInterstitial_) {
    queuedInterstitial_ = false;
    loadInterstitial();
  }
  if (queuedBanner_) {
    queuedBanner_ = false;
    // Of a queued banner only the position was kept, the last one asked for. The size is not,
    // which makes no difference because loadBanner() ignores it.
    loadBanner(BannerSize::Banner, bannerPosition_);
  }
}

void HouseAds::onApplicationPause(bool paused) { appPaused_ = paused; }

// --- Interstitial ---------------------------------------------------------------------------
void HouseAds::loadInterstitial() {
  if (!started_) {
    queuedInterstitial_ = true;
    return;
  }
  ++record_.interstitialLoads;
  if (!available_) {
    interstitialLoaded_ = false;
    InterstitialAdLoadFailedEvent.raise(kNoFill);
    return;
  }
  interstitialLoaded_ = true;
  InterstitialAdReadyEvent.raise();
}

bool HouseAds::isInterstitialReady() { return started_ && interstitialLoaded_ && available_; }

void HouseAds::showInterstitial() {
  // The first reason that holds is the one reported. A refused show leaves interstitialLoaded_ as
  // it was, so after a scripted failure the same ad can be tried again without a load.
  const AdError* error = !started_ ? &kNotStarted
                         : showing_ != Showing::None ? &kShowing
                         : !isInterstitialReady() ? &kNoFill
                         : showFails_ ? &kScriptedFailure
                                      : nullptr;
  if (error) {
    ++record_.showFailures;
    InterstitialAdShowFailedEvent.raise(*error);
    return;
  }
  interstitialLoaded_ = false;  // one load, one show
  ++record_.interstitialsShown;
  startFullScreen(Showing::Interstitial);
  InterstitialAdOpenedEvent.raise();
  InterstitialAdShowSucceededEvent.raise();
  // Without an overlay nothing would tick or close this ad, so it is closed here, after the
  // opening notifications. If one of their handlers has already closed it, endFullScreen() finds
  // Showing::None and does nothing.
  if (!overlay_) endFullScreen(false);
}

// --- Banner ---------------------------------------------------------------------------------
void HouseAds::loadBanner(BannerSize, BannerPosition position) {
  bannerPosition_ = position;
  if (!started_) {
    queuedBanner_ = true;
    return;
  }
  ++record_.bannerLoads;
  if (!available_) {
    BannerAdLoadFailedEvent.raise(kNoFill);
    return;
  }
  bannerLoaded_ = true;
  BannerAdLoadedEvent.raise();
}

void HouseAds::displayBanner() {
  if (!bannerLoaded_) return;  // a banner that did not load is simply not shown
  bannerShown_ = true;
  ++record_.bannerDisplays;
  refreshOverlays();
}

void HouseAds::hideBanner() {
  // bannerLoaded_ is left alone, so displayBanner() can bring the banner back without a new load;
  // after destroyBanner() it cannot.
  bannerShown_ = false;
  if (GameObject* g = banner_.get()) Destroy(g);
  banner_.reset();
}

void HouseAds::destroyBanner() {
  hideBanner();
  bannerLoaded_ = false;
}

// --- Rewarded video -------------------------------------------------------------------------
void HouseAds::loadRewardedVideo() {
  if (!started_) return;  // init() loads the first one
  // Only a change of availability is announced. The first load with ads available turns false into
  // true, and handlers hear true; a repeated load, or one made during a full-screen ad (false both
  // times), raises nothing.
  const bool before = isRewardedVideoAvailable();
  videoLoaded_ = true;
  if (isRewardedVideoAvailable() != before) RewardedVideoAvailabilityChangedEvent.raise(!before);
}

bool HouseAds::isRewardedVideoAvailable() {
  return started_ && videoLoaded_ && available_ && showing_ == Showing::None;
}

void HouseAds::showRewardedVideo() {
  // kShowing has to be tested before availability: isRewardedVideoAvailable() is false during any
  // full-screen ad, and the error would come out as kNoFill.
  const AdError* error = !started_ ? &kNotStarted
                         : showing_ != Showing::None ? &kShowing
                         : !isRewardedVideoAvailable() ? &kNoFill
                         : showFails_ ? &kScriptedFailure
                                      : nullptr;
  if (error) {
    ++record_.showFailures;
    RewardedVideoAdShowFailedEvent.raise(*error);
    return;
  }
  // Unlike an interstitial, a video is not used up: videoLoaded_ stays set, and it can be shown
  // again once this one has ended.
  ++record_.videosShown;
  startFullScreen(Showing::Video);
  RewardedVideoAdOpenedEvent.raise();
  if (!overlay_) endFullScreen(outcome_ == Outcome::Watched);
}

// --- Full-screen ads ------------------------------------------------------------------------
void HouseAds::startFullScreen(Showing what) {
  showing_ = what;
  elapsed_ = 0;
  Scene* s = Engine::get().scene();
  // Leaving here builds no overlay, which the show call takes as its cue to end the ad at once.
  // The clock is not stopped in that case.
  if (instant() || !s) return;
  buildFullScreen(what);
  // The game stands still under the ad, as it does on a phone.
  savedTimeScale_ = Time::timeScale;
  Time::timeScale = 0;
  pausedClock_ = true;
}

void HouseAds::endFullScreen(bool rewarded) {
  const Showing what = showing_;
  if (what == Showing::None) return;
  // Cleared before anything else, so that an overlayLost() caused by destroying the overlay stops
  // at once, and a handler of the closing notifications can already show the next ad.
  showing_ = Showing::None;
  if (GameObject* g = overlay_.get()) {
    overlay_.reset();  // first, so its OnDestroy knows it was closed, not lost
    Destroy(g);
  }
  // Done before the notifications, so their handlers see the game's own time scale. A game running
  // at 0.5 gets 0.5 back, and one that was already at 0 stays there.
  if (pausedClock_) {
    pausedClock_ = false;
    if (Time::timeScale == 0) Time::timeScale = savedTimeScale_;  // unless the game changed it meanwhile
  }
  if (what == Showing::Interstitial) {
    InterstitialAdClosedEvent.raise();
    return;
  }
  if (rewarded) {
    ++record_.videosRewarded;
    RewardedVideoAdRewardedEvent.raise(AdPlacement{});
  } else {
    ++record_.videosClosedEarly;
  }
  RewardedVideoAdClosedEvent.raise();
}

GameObject* HouseAds::closeButton() const { return closeButton_.get(); }

void HouseAds::closeOverlay() {
  if (showing_ == Showing::Interstitial && elapsed_ < interstitialCloseDelay) return;  // not closable yet
  endFullScreen(false);  // a video closed before its reward pays nothing
}

void HouseAds::clickOverlay() {
  // A video's call to action does nothing. On an interstitial the click leaves the ad open, so one
  // showing can count several clicks.
  if (showing_ != Showing::Interstitial) return;
  ++record_.interstitialClicks;
  Platform::OpenURL(Settings::get("DeveloperPageUrl"));
  InterstitialAdClickedEvent.raise();
}

void HouseAds::tick(float realSeconds) {
  // elapsed_ stands still while the program is paused, so time in the background counts neither
  // towards the reward nor towards the close button.
  if (showing_ == Showing::None || appPaused_) return;
  elapsed_ += realSeconds;
  showProgress();
  if (showing_ == Showing::Video && elapsed_ >= videoSeconds) endFullScreen(true);  // watched to the end: the reward, then the video closes
}

void HouseAds::showProgress() {
  if (showing_ == Showing::Interstitial) {
    // The same limit as in closeOverlay(), so the button appears exactly when a close would be
    // accepted.
    const bool closable = elapsed_ >= interstitialCloseDelay;
    if (GameObject* b = closeButton_.get(); b && b->activeSelf() != closable) b->SetActive(closable);
    // Rounded up, so the hint never reads 0: with a delay of 2 s, 0.5 s in leaves 1.5 s and reads
    // "Close in 2"; at 2 s it is hidden instead.
    if (GameObject* h = closeHint_.get()) {
      if (closable)
        h->SetActive(false);
      else if (Text* t = h->GetComponent<Text>())
        t->text = "Close in " + std::to_string(static_cast<int>(std::ceil(interstitialCloseDelay - elapsed_)));
    }
    return;
  }
  if (showing_ != Showing::Video) return;
  // For a 5 s video after 1.2 s, 3.8 s are left: the countdown reads 4 and the fill is 0.24. A
  // frame that overshoots the end is held at 0 and 1, and a length of 0 gives a full bar instead
  // of a division by zero.
  const float left = std::max(0.0f, videoSeconds - elapsed_);
  if (Text* t = countdown_.get()) t->text = std::to_string(static_cast<int>(std::ceil(left)));
  if (Image* i = progress_.get()) i->fillAmount = videoSeconds > 0 ? std::min(1.0f, elapsed_ / videoSeconds) : 1.0f;
}

void HouseAds::overlayLost() {
  overlay_.reset();
  // None means the service closed the ad itself. Otherwise the overlay went while the ad was open,
  // and the ad is ended without a reward so that the clock runs again and the game hears of the
  // closing.
  if (showing_ == Showing::None) return;
  endFullScreen(false);
}

GameObject* HouseAds::overlay() const { return overlay_.get(); }
GameObject* HouseAds::bannerStrip() const { return banner_.get(); }

void HouseAds::refreshOverlays() {
  // bannerShown_ says the banner is wanted, banner_ whether a strip exists. When a scene takes its
  // strip with it, only banner_ becomes empty, and the next call builds a new one.
  if (!bannerShown_ || instant() || banner_) return;
  if (Engine::get().scene()) buildBanner();
}

// --- The looks: the game's cards ---------------------------------------------------------
GameObject* HouseAds::buildCard(HouseAdCardKind kind, const char* rootName, HouseAdCard::Context& context,
                                HouseAdCard::Parts& parts) {
  const HouseAdCard::Build* build = cardFor(kind);
  if (!build) return nullptr;
  // Not checked for null: startFullScreen() and refreshOverlays() go on to build only when a scene
  // is running.
  Scene& s = *Engine::get().scene();
  GameObject* root = s.CreateGameObject(rootName);
  const bool fullScreen = kind != HouseAdCardKind::Banner;
  root->AddComponent<Canvas>()->sortingOrder = fullScreen ? kFullScreenOrder : kBannerOrder;
  if (fullScreen) {
    root->AddComponent<HouseAdOverlay>();
    // A late tap meant for the screen under the ad must not press the ad's buttons.
    root->AddComponent<TapGuard>();
  }
  context.root = root;
  // The root must be in the context by now, since the card builds under it. The context is a local
  // of the caller, so a button has to keep a copy of close or click, not a reference to it.
  parts = (*build)(context);
  return root;
}

void HouseAds::buildFullScreen(Showing what) {
  const bool video = what == Showing::Video;
  HouseAdCard::Context context{*Engine::get().scene(), nullptr};
  context.closeDelay = interstitialCloseDelay;
  context.videoSeconds = videoSeconds;
  context.close = [this] { closeOverlay(); };
  context.click = [this] { clickOverlay(); };
  HouseAdCard::Parts parts;
  overlay_.reset(buildCard(video ? HouseAdCardKind::Video : HouseAdCardKind::Interstitial, video ? "HouseVideo" : "HouseAd",
                           context, parts));
  // A piece the card left null, or all four when there is no card, gives an empty reference, which
  // showProgress() skips.
  closeButton_.reset(parts.closeButton);
  closeHint_.reset(parts.closeHint);
  countdown_.reset(parts.countdown);
  progress_.reset(parts.progress);
  showProgress();
}

void HouseAds::buildBanner() {
  HouseAdCard::Context context{*Engine::get().scene(), nullptr};
  context.top = bannerPosition_ == BannerPosition::Top;
  // close is left empty for a banner, so its card must not call it: an empty std::function throws.
  context.click = [this] {
    Platform::OpenURL(Settings::get("DeveloperPageUrl"));
    BannerAdClickedEvent.raise();
    BannerAdLeftApplicationEvent.raise();
  };
  HouseAdCard::Parts parts;
  banner_.reset(buildCard(HouseAdCardKind::Banner, "HouseBanner", context, parts));
}

}  // namespace gr
