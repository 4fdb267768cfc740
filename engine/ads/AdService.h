// The advertising service as the game sees it: start it with the app key, pass the program's
// pause and resume, then load, ask and show three kinds of ads (interstitial, banner, rewarded
// video) and hear what happened through notifications.
//
// Contract of every implementation:
//  - all calls and all notifications happen on the main thread; a notification runs its handlers
//    synchronously, in subscription order, possibly inside the call that caused it (a service
//    with nothing to wait for answers at once);
//  - loads asked for before init() are remembered and run when the service starts;
//  - show* on an ad that is not ready, or while another full-screen ad is showing, does not
//    throw: it raises the matching ShowFailed notification;
//  - a rewarded video raises RewardedVideoAdRewardedEvent only when it was watched to its
//    reward, and always ends with RewardedVideoAdClosedEvent, after the reward when there is one
//    (or with ShowFailed alone when it never opened). A closed video without the reward pays
//    nothing;
//  - the app key is a secret: an implementation never logs or shows it.
//
// The one implementation that ships is the studio's own house ads (engine/ads/HouseAds.h). No
// ad network is ever called.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/StaticResets.h"

namespace gr {

struct AdError {
  int code = 0;
  std::string description;
};

// What a watched rewarded video pays, as the service names it.
struct AdPlacement {
  std::string placementName = "DefaultRewardedVideo";
  std::string rewardName = "Reward";
  int rewardAmount = 1;
};

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

// One notification of the service. A handler added with an owner object stops being called once
// that object is destroyed (or about to be), so a subscriber that never removes its handlers
// leaves nothing dangling; remove(owner) takes away every handler of that owner. The list is
// taken when a raise begins: a handler added during a raise first runs on the next one.
template <class... Args>
class AdNotification {
 public:
  using Fn = std::function<void(const Args&...)>;

  void add(Object* owner, Fn fn) {
    auto next = std::make_shared<std::vector<Entry>>();
    if (list_) *next = *list_;
    prune(*next);
    next->push_back({Ref<Object>(owner), owner != nullptr, std::make_shared<Fn>(std::move(fn))});
    list_ = std::move(next);
  }
  void remove(const Object* owner) {
    if (!list_) return;
    auto next = std::make_shared<std::vector<Entry>>();
    for (const Entry& e : *list_)
      if (!(e.owned && e.owner.get() == owner)) next->push_back(e);
    prune(*next);
    list_ = std::move(next);
  }
  void raise(const Args&... args) const {
    const auto snapshot = list_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) {
      if (e.owned) {
        Object* o = e.owner.get();
        if (!o || o->destroyRequested()) continue;
      }
      (*e.fn)(args...);
    }
  }
  // Live handlers (those of destroyed owners are not counted).
  size_t subscriberCount() const {
    size_t n = 0;
    if (list_)
      for (const Entry& e : *list_)
        if (!e.owned || (e.owner.get() && !e.owner->destroyRequested())) ++n;
    return n;
  }
  void clear() { list_.reset(); }

 private:
  struct Entry {
    Ref<Object> owner;
    bool owned = false;
    std::shared_ptr<Fn> fn;
  };
  static void prune(std::vector<Entry>& v) {
    std::erase_if(v, [](const Entry& e) { return e.owned && !e.owner.get(); });
  }
  std::shared_ptr<const std::vector<Entry>> list_;
};

class AdService {
 public:
  virtual ~AdService() = default;

  // The service of this program: the house ads unless another was installed.
  static AdService& get();
  // Replaces the service (a platform port, or a test double); nullptr puts the house ads back.
  // The caller keeps ownership and must uninstall before destroying it.
  static void install(AdService* service);

  // --- Start-up (in this order, once per run) ---------------------------------------------
  // Reward notifications delivered by the client rather than a server call-back.
  virtual void setClientSideCallbacks(bool on) = 0;
  // The device's advertising id as the service reports it.
  virtual std::string advertiserId() = 0;
  // Checks the service's set-up and writes the result to the developer log.
  virtual void validateIntegration() = 0;
  // Starts the service. An empty key is refused with an error line and the service stays off.
  virtual void init(const std::string& appKey) = 0;
  virtual bool started() const = 0;
  // The program went to the background (true) or came back (false).
  virtual void onApplicationPause(bool paused) = 0;

  // --- Interstitial -----------------------------------------------------------------------
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() = 0;
  virtual void showInterstitial() = 0;

  // --- Banner -----------------------------------------------------------------------------
  virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void displayBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void destroyBanner() = 0;

  // --- Rewarded video ---------------------------------------------------------------------
  virtual void loadRewardedVideo() = 0;
  virtual bool isRewardedVideoAvailable() = 0;
  virtual void showRewardedVideo() = 0;

  // A full-screen ad (interstitial or video) covers the game right now.
  virtual bool isShowingFullScreen() const = 0;
  // Puts what the service draws into the running scene again after a scene change (the banner
  // stays on screen across scenes). Safe to call at any time, as often as wanted.
  virtual void refreshOverlays() {}

  // --- Notifications ----------------------------------------------------------------------
  AdNotification<> InterstitialAdReadyEvent;
  AdNotification<AdError> InterstitialAdLoadFailedEvent;
  AdNotification<> InterstitialAdShowSucceededEvent;
  AdNotification<AdError> InterstitialAdShowFailedEvent;
  AdNotification<> InterstitialAdClickedEvent;
  AdNotification<> InterstitialAdOpenedEvent;
  AdNotification<> InterstitialAdClosedEvent;

  AdNotification<> BannerAdLoadedEvent;
  AdNotification<AdError> BannerAdLoadFailedEvent;
  AdNotification<> BannerAdClickedEvent;
  AdNotification<> BannerAdScreenPresentedEvent;
  AdNotification<> BannerAdScreenDismissedEvent;
  AdNotification<> BannerAdLeftApplicationEvent;

  AdNotification<> RewardedVideoAdOpenedEvent;
  AdNotification<> RewardedVideoAdClosedEvent;
  AdNotification<AdPlacement> RewardedVideoAdRewardedEvent;
  AdNotification<AdError> RewardedVideoAdShowFailedEvent;
  AdNotification<bool> RewardedVideoAvailabilityChangedEvent;

 protected:
  void clearNotifications();
};

// The program's paused state: the window went to the background, was minimised or lost the
// focus (a phone's app pause). The window loop reports changes with set(); components that care
// (the ad service start-up) subscribe to `changed`, whose sender is the new state as a bool.
struct AppPause {
  static void set(bool paused);  // raises `changed` only when the state changes
  static bool paused();
  static inline Event changed;
  static void resetForTests();
  GR_STATIC_RESET(resetForTests);
};

}  // namespace gr
