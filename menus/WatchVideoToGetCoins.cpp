#include "menus/WatchVideoToGetCoins.h"

#include "core/AceEvents.h"
#include "hud/TotalCurrency.h"

void WatchVideoToGetCoins::OnEnable() {
  Ace::OnEnable();
  if (AceEvents::CheckIfVideoAvailable.hasSubscribers()) AceEvents::CheckIfVideoAvailable.raise();
  if (VideoAvailable) VideoAvailable->SetActive(true);
  if (NoAvailable) NoAvailable->SetActive(false);
}

void WatchVideoToGetCoins::afterWatchedVideo() {
  if (TotalCurrency* wallet = TotalCurrency::Static.get())
    wallet->AddCurrency(FreeCoinAmount);
  else
    TotalCurrency::addToStoredBalance(FreeCoinAmount);
}

void WatchVideoToGetCoins::ShowVideo() {
  if (AceEvents::PlaySingleShotSound.hasSubscribers()) AceEvents::PlaySingleShotSound.raise("Click");
}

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
