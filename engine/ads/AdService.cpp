/*
 * Holds two pieces of program-wide state: which service get() hands out, and whether the program
 * is paused. Until install() is given a service, get() falls back to the house ads, which are
 * created on that first use.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/HouseAds.h"

namespace gr {

namespace {
AdService* installed = nullptr;
bool appPaused = false;
}  // namespace

AdService& AdService::get() { return installed ? *installed : HouseAds::instance(); }

void AdService::install(AdService* service) { installed = service; }

void AdService::clearNotifications() {
  InterstitialAdReadyEvent.clear();
  InterstitialAdLoadFailedEvent.clear();
  InterstitialAdShowSucceededEvent.clear();
  InterstitialAdShowFailedEvent.clear();
  InterstitialAdClickedEvent.clear();
  InterstitialAdOpenedEvent.clear();
  InterstitialAdClosedEvent.clear();
  BannerAdLoadedEvent.clear();
  BannerAdLoadFailedEvent.clear();
  BannerAdClickedEvent.clear();
  BannerAdScreenPresentedEvent.clear();
  BannerAdScreenDismissedEvent.clear();
  BannerAdLeftApplicationEvent.clear();
  RewardedVideoAdOpenedEvent.clear();
  RewardedVideoAdClosedEvent.clear();
  RewardedVideoAdRewardedEvent.clear();
  RewardedVideoAdShowFailedEvent.clear();
  RewardedVideoAvailabilityChangedEvent.clear();
}

void AppPause::set(bool paused) {
  if (paused == appPaused) return;
  // Stored before the raise, so a handler that asks paused() gets the new state. A repeated report
  // of the same state stops above and reaches no handler.
  appPaused = paused;
  changed.raiseIfSubscribed(Variant(paused));
}

bool AppPause::paused() { return appPaused; }

void AppPause::resetForTests() {
  appPaused = false;
  changed.clear();
}

}  // namespace gr
