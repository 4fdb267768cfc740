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
#include "engine/ads/HouseAdOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gr {

namespace {

// Above every canvas a scene author would use.
constexpr int kFullScreenOrder = 32000;
constexpr int kBannerOrder = 31000;

const AdError kNoFill{509, "No ads to show"};
const AdError kShowing{510, "Another full-screen ad is showing"};
const AdError kScriptedFailure{520, "The ad failed to open"};
const AdError kNotStarted{508, "The ad service is not started"};

// --- A few UI building blocks, in canvas units ----------------------------------------------
GameObject* node(Scene& s, const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                 Vec2 size) {
  GameObject* g = s.CreateGameObject(name, parent);
  auto* r = g->AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return g;
}
GameObject* fill(Scene& s, const std::string& name, Transform* parent) {
  return node(s, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}
GameObject* centred(Scene& s, const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
  return node(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}
Image* image(GameObject* g, const std::string& sprite, Color c, bool takesTouches) {
  auto* i = g->AddComponent<Image>();
  i->sprite = sprite;
  if (sprite == "roundedRect") {
    // Made at half the element's size, so the corners stay round when it is stretched.
    const Vec2 size = g->GetComponent<RectTransform>()->sizeDelta;
    const int w = std::clamp(static_cast<int>(size.x / 2), 8, 1024), h = std::clamp(static_cast<int>(size.y / 2), 8, 1024);
    i->spriteParams = {{"width", w}, {"height", h}, {"radius", std::min(12, std::min(w, h) / 2)}};
  }
  i->color = c;
  i->raycastTarget = takesTouches;
  return i;
}
Text* text(GameObject* g, const std::string& t, int size, Color c, bool bold = false) {
  auto* x = g->AddComponent<Text>();
  x->text = t;
  x->fontSize = size;
  x->color = c;
  x->bold = bold;
  return x;
}
GameObject* button(Scene& s, const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& label, Color c, std::function<void()> onClick) {
  GameObject* g = node(s, name, parent, anchor, anchor, pos, size);
  image(g, "roundedRect", c, true);
  g->AddComponent<HouseAdButton>()->onClick = std::move(onClick);
  text(fill(s, "Label", &g->transform()), label, static_cast<int>(size.y * 0.42f), Color(1, 1, 1), true);
  return g;
}

const Color kInk(0.05f, 0.07f, 0.10f, 0.97f);
const Color kTeal(0.11f, 0.40f, 0.50f);
const Color kAmber(0.95f, 0.58f, 0.12f);
const Color kGlass[] = {{0.20f, 0.62f, 0.30f, 0.9f}, {0.55f, 0.33f, 0.12f, 0.9f}, {0.25f, 0.50f, 0.85f, 0.9f},
                        {0.85f, 0.85f, 0.80f, 0.9f}, {0.20f, 0.62f, 0.30f, 0.9f}};

}  // namespace

HouseAds& HouseAds::instance() {
  static HouseAds service;
  return service;
}

// --- Script ---------------------------------------------------------------------------------
void HouseAds::script(const std::string& word) {
  HouseAds& h = instance();
  if (word == "ready") {
    h.available_ = true;
    h.showFails_ = false;
  } else if (word == "not ready") {
    h.available_ = false;
  } else if (word == "watched") {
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
  const bool before = isRewardedVideoAvailable();
  videoLoaded_ = true;
  if (isRewardedVideoAvailable() != before) RewardedVideoAvailabilityChangedEvent.raise(!before);
}

bool HouseAds::isRewardedVideoAvailable() {
  return started_ && videoLoaded_ && available_ && showing_ == Showing::None;
}

void HouseAds::showRewardedVideo() {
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
  if (instant() || !s) return;
  if (what == Showing::Interstitial)
    buildInterstitialCard();
  else
    buildVideoOverlay();
  // The game stands still under the ad, as it does on a phone.
  savedTimeScale_ = Time::timeScale;
  Time::timeScale = 0;
  pausedClock_ = true;
}

void HouseAds::endFullScreen(bool rewarded) {
  const Showing what = showing_;
  if (what == Showing::None) return;
  showing_ = Showing::None;
  if (GameObject* g = overlay_.get()) {
    overlay_.reset();  // first, so its OnDestroy knows it was closed, not lost
    Destroy(g);
  }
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

void HouseAds::closeOverlay() {
  if (showing_ == Showing::Interstitial && elapsed_ < interstitialCloseDelay) return;  // not closable yet
  endFullScreen(false);  // a video closed before its reward pays nothing
}

void HouseAds::clickOverlay() {
  if (showing_ != Showing::Interstitial) return;
  ++record_.interstitialClicks;
  Platform::OpenURL(Settings::get("DeveloperPageUrl"));
  InterstitialAdClickedEvent.raise();
}

void HouseAds::tick(float realSeconds) {
  if (showing_ == Showing::None || appPaused_) return;
  elapsed_ += realSeconds;
  if (showing_ == Showing::Interstitial) {
    const bool closable = elapsed_ >= interstitialCloseDelay;
    if (GameObject* b = closeButton_.get(); b && b->activeSelf() != closable) b->SetActive(closable);
    if (GameObject* h = closeHint_.get()) {
      if (closable)
        h->SetActive(false);
      else if (Text* t = h->GetComponent<Text>())
        t->text = "Close in " + std::to_string(static_cast<int>(std::ceil(interstitialCloseDelay - elapsed_)));
    }
    return;
  }
  const float left = std::max(0.0f, videoSeconds - elapsed_);
  if (Text* t = countdown_.get()) t->text = std::to_string(static_cast<int>(std::ceil(left)));
  if (Image* i = progress_.get()) i->fillAmount = videoSeconds > 0 ? std::min(1.0f, elapsed_ / videoSeconds) : 1.0f;
  if (left <= 0) endFullScreen(true);  // watched to the end: the reward, then the video closes
}

void HouseAds::overlayLost() {
  overlay_.reset();
  if (showing_ == Showing::None) return;
  endFullScreen(false);
}

GameObject* HouseAds::overlay() const { return overlay_.get(); }
GameObject* HouseAds::bannerStrip() const { return banner_.get(); }

void HouseAds::refreshOverlays() {
  if (!bannerShown_ || instant() || banner_) return;
  if (Engine::get().scene()) buildBanner();
}

// --- The looks ------------------------------------------------------------------------------
void HouseAds::buildInterstitialCard() {
  Scene& s = *Engine::get().scene();
  GameObject* root = s.CreateGameObject("HouseAd");
  root->AddComponent<Canvas>()->sortingOrder = kFullScreenOrder;
  root->AddComponent<HouseAdOverlay>();
  Transform* r = &root->transform();
  image(fill(s, "Backdrop", r), "white", kInk, true);  // takes every touch meant for the game

  GameObject* card = centred(s, "Card", r, {0, 10}, {780, 460});
  image(card, "roundedRect", kTeal, true);
  Transform* c = &card->transform();
  text(centred(s, "Title", c, {0, 150}, {740, 70}), "GLASS RANGE STUDIO", 50, Color(1, 1, 1), true);
  text(centred(s, "Line", c, {0, 92}, {740, 44}), "Three ranges. One steady hand.", 28, Color(0.85f, 0.95f, 1.0f));
  // A row of bottles on a shelf.
  const float shelf = -70;
  image(centred(s, "Shelf", c, {0, shelf}, {520, 14}), "white", Color(0.45f, 0.30f, 0.16f), false);
  for (int i = 0; i < 5; ++i) {
    const float x = -200.0f + 100.0f * i;
    const float h = (i % 2) ? 78.0f : 96.0f;
    const float foot = shelf + 7;
    image(centred(s, "Bottle" + std::to_string(i), c, {x, foot + h / 2}, {34, h}), "roundedRect", kGlass[i], false);
    image(centred(s, "Neck" + std::to_string(i), c, {x, foot + h + 10}, {14, 24}), "roundedRect", kGlass[i], false);
  }
  button(s, "MoreGames", c, {0.5f, 0.5f}, {0, -150}, {320, 76}, "MORE GAMES", kAmber, [this] { clickOverlay(); });

  text(node(s, "AdLabel", r, {0, 1}, {0, 1}, {40, -28}, {60, 32}), "Ad", 22, Color(1, 1, 1, 0.7f));
  GameObject* close = button(s, "Close", r, {1, 1}, {-48, -48}, {64, 64}, "X", Color(0.2f, 0.2f, 0.22f), [this] { closeOverlay(); });
  close->SetActive(false);
  GameObject* hint = node(s, "CloseIn", r, {1, 1}, {1, 1}, {-170, -48}, {160, 40});  // left of the button
  text(hint, "Close in " + std::to_string(static_cast<int>(std::ceil(interstitialCloseDelay))), 24, Color(1, 1, 1, 0.8f));
  overlay_.reset(root);
  closeButton_.reset(close);
  closeHint_.reset(hint);
}

void HouseAds::buildVideoOverlay() {
  Scene& s = *Engine::get().scene();
  GameObject* root = s.CreateGameObject("HouseVideo");
  root->AddComponent<Canvas>()->sortingOrder = kFullScreenOrder;
  root->AddComponent<HouseAdOverlay>();
  Transform* r = &root->transform();
  image(fill(s, "Backdrop", r), "white", Color(0.02f, 0.02f, 0.03f, 1.0f), true);
  text(centred(s, "Title", r, {0, 200}, {900, 70}), "GLASS RANGE STUDIO PRESENTS", 44, Color(1, 1, 1), true);
  GameObject* ringBack = centred(s, "RingBack", r, {0, 0}, {240, 240});
  Image* back = image(ringBack, "ring", Color(1, 1, 1, 0.15f), false);
  back->spriteParams = {{"size", 128}, {"thickness", 12}};
  Image* ring = image(centred(s, "Ring", r, {0, 0}, {240, 240}), "ring", kAmber, false);
  ring->spriteParams = {{"size", 128}, {"thickness", 12}};
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = 2;
  ring->fillAmount = 0;
  Text* count = text(centred(s, "Countdown", r, {0, 0}, {200, 120}), std::to_string(static_cast<int>(std::ceil(videoSeconds))), 96,
                     Color(1, 1, 1), true);
  text(centred(s, "Hint", r, {0, -200}, {900, 44}), "Watch to the end to get your reward", 28, Color(0.85f, 0.85f, 0.9f));
  text(node(s, "AdLabel", r, {0, 1}, {0, 1}, {40, -28}, {60, 32}), "Ad", 22, Color(1, 1, 1, 0.7f));
  button(s, "Close", r, {1, 1}, {-48, -48}, {64, 64}, "X", Color(0.2f, 0.2f, 0.22f), [this] { closeOverlay(); });
  overlay_.reset(root);
  countdown_.reset(count);
  progress_.reset(ring);
}

void HouseAds::buildBanner() {
  Scene& s = *Engine::get().scene();
  GameObject* root = s.CreateGameObject("HouseBanner");
  root->AddComponent<Canvas>()->sortingOrder = kBannerOrder;
  const bool top = bannerPosition_ == BannerPosition::Top;
  const float y = top ? 1.0f : 0.0f;
  GameObject* strip = node(s, "Strip", &root->transform(), {0.5f, y}, {0.5f, y}, {0, top ? -28.0f : 28.0f}, {640, 56});
  image(strip, "roundedRect", kTeal, true);
  strip->AddComponent<HouseAdButton>()->onClick = [this] {
    Platform::OpenURL(Settings::get("DeveloperPageUrl"));
    BannerAdClickedEvent.raise();
    BannerAdLeftApplicationEvent.raise();
  };
  text(fill(s, "Label", &strip->transform()), "GLASS RANGE STUDIO  -  more games", 26, Color(1, 1, 1), true);
  banner_.reset(root);
}

}  // namespace gr
