/*
 * Pays FreeCoinAmount when a rewarded video was watched. requestVideo() plays the click and asks
 * for the video; the reward comes back later through rewardedVideoWatched(), which calls
 * afterWatchedVideo().
 */
#include "menus/WatchVideoToGetCoins.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "hud/TotalCurrency.h"

void WatchVideoToGetCoins::OnEnable() {
  Ace::OnEnable();
  AceEvents::CheckIfVideoAvailable.raiseIfSubscribed();
  if (VideoAvailable) VideoAvailable->SetActive(true);
  if (NoAvailable) NoAvailable->SetActive(false);
}

// Pays through the wallet if there is one and otherwise straight into the stored balance, so the
// reward does not depend on a wallet being present.
void WatchVideoToGetCoins::afterWatchedVideo() {
  if (TotalCurrency* wallet = TotalCurrency::Static.get())
    wallet->AddCurrency(FreeCoinAmount);
  else
    TotalCurrency::addToStoredBalance(FreeCoinAmount);
}

// Despite its name it plays the click sound and nothing else; the request is made by
// ShowVideoReWard().
void WatchVideoToGetCoins::ShowVideo() { AceEvents::PlaySingleShotSound.raiseIfSubscribed(Sounds::Click); }

void WatchVideoToGetCoins::requestVideo() {
  ShowVideo();
  ShowVideoReWard();
}

GR_REGISTER(WatchVideoToGetCoins, [](gr::TypeBuilder<WatchVideoToGetCoins>& t) {
  t.base<Ace>();
  GR_FIELDS(t, FreeCoinAmount, VideoAvailable, NoAvailable);
  t.method("afterWatchedVideo", &WatchVideoToGetCoins::afterWatchedVideo);
  t.method("ShowVideo", &WatchVideoToGetCoins::ShowVideo);
  t.method("requestVideo", &WatchVideoToGetCoins::requestVideo);
})
