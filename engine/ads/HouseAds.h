// The studio's own ads, the ad service that ships. Nothing leaves the machine: the "ads" are the
// studio's cards (which the game defines, HouseAdCard.h), drawn with the engine's UI in the
// running scene.
//
//   interstitial   a full-screen studio card; its close button appears after
//                  `interstitialCloseDelay` seconds (2); the card's button opens the studio's
//                  developer page (setting DeveloperPageUrl) and counts as a click
//   banner         a strip at the top of the screen; it stays on screen across scenes once
//                  displayed (refreshOverlays puts it into each new scene)
//   rewarded video a full-screen overlay with a visible countdown of `videoSeconds` (5) and a
//                  close button; at the end of the countdown the video pays and closes itself;
//                  closing it early pays nothing
//
// While a full-screen ad shows, the game's clock stands still (time scale 0, put back when it
// closes), as a phone pauses the game under an ad network's screen; the overlays count real
// time, so they run while the game is paused, and stop while the program itself is paused.
// Presses on the game's UI under a full-screen ad do not get through.
//
// Instant mode (the default when the engine runs headless): nothing is drawn and every call is
// answered at once, inside the call: a load is ready at once, a show opens, pays (or not, as
// scripted) and closes before it returns.
//
// Tests and demos script the outcome with script(): each word holds until changed
//   "ready"          ads load and are ready, and shows open (the default; ends "show fails")
//   "not ready"      loads fail, nothing is ready, no video is available
//   "watched"        a rewarded video is watched to its reward (the default)
//   "closed early"   a rewarded video is closed before its reward
//   "show fails"     a show fails to open (ShowFailed), whatever is ready
// On screen, "watched" and "closed early" do not steer the player: the player closes the video
// or waits for its reward.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/StaticResets.h"
#include "engine/ads/AdService.h"
#include "engine/ads/HouseAdCard.h"

namespace gr {

class GameObject;
class Text;
class Image;

class HouseAds : public AdService {
 public:
  static HouseAds& instance();

  static void script(const std::string& word);
  static void script(std::initializer_list<const char*> words);
  // Instant (true), on screen (false), or back to the default (instant when headless).
  static void setInstant(std::optional<bool> instant);
  static bool instant();
  static inline float videoSeconds = 5.0f;
  static inline float interstitialCloseDelay = 2.0f;

  // What was asked and shown since the last reset.
  struct Record {
    int interstitialLoads = 0;
    int interstitialsShown = 0;
    int interstitialClicks = 0;
    int bannerLoads = 0;
    int bannerDisplays = 0;
    int videosShown = 0;
    int videosRewarded = 0;
    int videosClosedEarly = 0;
    int showFailures = 0;
  };
  static const Record& record();
  // A fresh, unstarted service with the default script and no subscribers (tests).
  static void resetForTests();
  GR_STATIC_RESET(resetForTests);

  // AdService.
  void setClientSideCallbacks(bool on) override;
  std::string advertiserId() override;
  void validateIntegration() override;
  void init(const std::string& appKey) override;
  bool started() const override { return started_; }
  void onApplicationPause(bool paused) override;
  void loadInterstitial() override;
  bool isInterstitialReady() override;
  void showInterstitial() override;
  void loadBanner(BannerSize size, BannerPosition position) override;
  void displayBanner() override;
  void hideBanner() override;
  void destroyBanner() override;
  void loadRewardedVideo() override;
  bool isRewardedVideoAvailable() override;
  void showRewardedVideo() override;
  bool isShowingFullScreen() const override { return showing_ != Showing::None; }
  void refreshOverlays() override;

  // On screen: the full-screen overlay and the banner strip in the running scene, if any.
  GameObject* overlay() const;
  GameObject* bannerStrip() const;
  // The full-screen ad is a rewarded video (else an interstitial, when one shows).
  bool showingVideo() const { return showing_ == Showing::Video; }
  // The overlay's close button (active once it may be pressed), or null.
  GameObject* closeButton() const;
  // Real seconds the full-screen ad has been on screen.
  float overlaySeconds() const { return elapsed_; }
  // What the overlay's buttons do (the window's pointer, or tests).
  void closeOverlay();
  void clickOverlay();
  // Called by the overlay once per frame with the frame's real seconds.
  void tick(float realSeconds);
  // Called when the overlay leaves with its scene before it was closed: the ad ends unpaid.
  void overlayLost();

 private:
  enum class Showing { None, Interstitial, Video };
  enum class Outcome { Watched, ClosedEarly };
  void startFullScreen(Showing what);
  void endFullScreen(bool rewarded);
  void buildFullScreen(Showing what);
  void buildBanner();
  // The root of the card of that kind in the running scene, built; null when there is no card.
  GameObject* buildCard(HouseAdCardKind kind, const char* rootName, HouseAdCard::Context& context, HouseAdCard::Parts& parts);
  // Writes the countdowns and shows the close button of the overlay on screen.
  void showProgress();
  void runQueuedLoads();

  bool started_ = false;
  bool clientCallbacks_ = false;
  bool appPaused_ = false;
  bool queuedInterstitial_ = false, queuedBanner_ = false;
  bool interstitialLoaded_ = false;
  bool bannerLoaded_ = false, bannerShown_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  bool videoLoaded_ = false;
  Showing showing_ = Showing::None;
  float elapsed_ = 0;
  float savedTimeScale_ = 1;
  bool pausedClock_ = false;

  // Script.
  bool available_ = true;
  bool showFails_ = false;
  Outcome outcome_ = Outcome::Watched;
  std::optional<bool> instant_;
  Record record_;

  Ref<GameObject> overlay_, banner_;
  Ref<GameObject> closeButton_, closeHint_;
  Ref<Text> countdown_;
  Ref<Image> progress_;
};

}  // namespace gr
