// The promotional popups of the main menu (rate us, share, free coins, the offer button, more
// games, the cross-promotion picture and the download-now banner) and the scene objects that
// several screens reach through it. The statics outlive scene loads for the whole run.
//
// Commands come from the popup buttons: a press of a button broadcasts its object name, and the
// names below run here (exact, case-sensitive; any other name does nothing):
//   "BTN_Offer"          log "Offer"
//   "RateUs"             log "Rate Us"; this game's store page; "RateDone" := 1; hide the rate
//                        popup; with the feed's unlock mode "0" rating also unlocks gun 1
//   "CloseRate"          log "Rate Close"; hide the rate and share popups
//   "ShareFB"            log "ShareFB"; the store link to the clipboard with a short "Link
//                        copied" note; "ShareDone" := 1; hide the share popup
//   "CloseShare"         log "Share close"
//   "BTN_FreeCoins"      show the free-coins popup; "RewardWatch" (log "RewardWatch>>>>") and
//                        "RewardClose" hide it
//   "moregames"          the studio's developer page
//   "CrossPromo"         the feed's cross-promotion link
//   "downloadOtherGame"  the feed's download-now link; the first time it opens, 10000 coins
//                        ("otherGameLinkHit" records it, so each save is paid once)
//   "rateUsPopUp"        the main menu's request: show the rate popup while "RateDone" is not 1
//   "Close"              nothing
// Links open through the safe URL opener only, so a feed link that is not http, https or the
// store's is refused with a log line.
#pragma once
#include <string>

#include "core/Ace.h"
#include "core/PromoState.h"
#include "engine/StaticResets.h"
#include "engine/Math.h"

namespace gr {
class Image;
class Text;
}  // namespace gr

class ExternalPromoHandling : public Ace {
 public:
  static inline ExternalPromoHandling* instance = nullptr;
  // The promotion's state of the run (core/PromoState.h), and the rules' names for its fields.
  static inline PromoState& promo = PromoState::run;
  static inline bool& isGameComplete = PromoState::run.isGameComplete;
  static inline int32_t& clickIndex = PromoState::run.clickIndex;
  GR_STATIC_RESET([] { instance = nullptr; });
  // The component kind whose registered "playGunSelection" opens the gun selection.
  static inline std::string mainMenuKind = "MainMenu";
  static constexpr int32_t kDownloadReward = 10000;
  static constexpr const char* kDefaultRateText = "If you like our game, Please Rate Us! Thank You!";
  static constexpr float kLinkCopiedSeconds = 2.0f;

  gr::Ref<gr::GameObject> Mainmenu;
  gr::Ref<gr::GameObject> gunSelection;
  gr::Ref<gr::GameObject> Camera2d;

  gr::Rect myRect;                        // kept for the scene; nothing reads it
  gr::Ref<gr::Image> crossImageSprite;    // kept for the scene; nothing reads it
  gr::Ref<gr::GameObject> otherGameAdvt;  // kept for the scene; nothing reads it
  gr::Ref<gr::GameObject> SharePopUp;
  gr::Ref<gr::GameObject> RateUsPopUp;
  gr::Ref<gr::GameObject> OfferButton;
  gr::Ref<gr::GameObject> RewardPopUp;
  gr::Ref<gr::Text> rateme_text;
  gr::Ref<gr::GameObject> LinkCopiedNote;  // shown for a moment after "ShareFB"
  bool IsCompletedView = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  // Runs one popup command by its exact name; any other string does nothing.
  virtual void OnClickComplete(const std::string& click);
  void hideLinkCopied();

 private:
  gr::Routine startRoutine();
  void setActive(const gr::Ref<gr::GameObject>& object, const char* field, bool active);
  void showRateText();
  void openGunSelection();
};
