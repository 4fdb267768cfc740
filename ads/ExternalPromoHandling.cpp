/*
 * Runs the main menu's promotional popups. Start launches a coroutine that sets the rate text,
 * opens the menu or the gun selection, and later decides whether the offer button stays. Button
 * presses arrive as strings in OnButtonClick and are matched in OnClickComplete, which opens
 * links, switches popups and records progress in PlayerPrefs. The feed's links and rate text are
 * read from ReadXML's statics at the moment of use, so a feed that arrives late still takes
 * effect.
 */
#include "ads/ExternalPromoHandling.h"

#include "ads/ReadXML.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "hud/TotalCurrency.h"

namespace {
std::string storePage() { return "market://details?id=" + gr::Settings::get("PackageIdentifier"); }
}  // namespace

void ExternalPromoHandling::Awake() { instance = this; }

void ExternalPromoHandling::OnDestroy() {
  // A newer instance may already have registered itself in Awake; the check keeps this one's
  // destruction from clearing it.
  if (instance == this) instance = nullptr;
}

void ExternalPromoHandling::Start() { StartCoroutine(startRoutine()); }

gr::Routine ExternalPromoHandling::startRoutine() {
  showRateText();
  // A save without RateDone gets both flags written together, so ShareDone goes back to 0 with it.
  if (!gr::PlayerPrefs::HasKey(PrefKeys::RateDone)) {
    gr::PlayerPrefs::SetInt(PrefKeys::RateDone, 0);
    gr::PlayerPrefs::SetInt(PrefKeys::ShareDone, 0);
  }
  if (isGameComplete)
    openGunSelection();
  else
    setActive(Mainmenu, "Mainmenu", true);
  // The flags are read after the wait, so a rating or share made during these five seconds counts.
  // RateDone 1 with ShareDone 0 keeps the offer button; only 1 and 1 hide it.
  co_await gr::WaitForSeconds(5);
  if (!gr::PlayerPrefs::HasKey(PrefKeys::otherGameLinkHit)) gr::PlayerPrefs::SetInt(PrefKeys::otherGameLinkHit, 0);
  if (gr::PlayerPrefs::GetInt(PrefKeys::RateDone, 0) == 1 && gr::PlayerPrefs::GetInt(PrefKeys::ShareDone, 0) == 1)
    setActive(OfferButton, "OfferButton", false);
}

void ExternalPromoHandling::showRateText() {
  if (!rateme_text) {
    gr::Log::error("ExternalPromoHandling on '" + gameObject()->name + "': rateme_text is not set; the rate text is not shown");
    return;
  }
  rateme_text->text = ReadXML::rateme_text.empty() ? kDefaultRateText : ReadXML::rateme_text;
}

void ExternalPromoHandling::openGunSelection() {
  // The menu is found by its type name and called by method name, so its class need not be
  // included here. The first live match ends the search, even when the call fails.
  if (gr::Scene* s = gr::Scene::active())
    for (gr::Component* c : s->components())
      if (!c->destroyRequested() && c->typeName() == mainMenuKind) {
        if (!c->callMethod("playGunSelection"))
          gr::Log::error("ExternalPromoHandling: " + mainMenuKind + " has no playGunSelection; the gun selection is not opened");
        return;
      }
  gr::Log::error("ExternalPromoHandling: the scene has no " + mainMenuKind + "; the gun selection is not opened");
}

// The field name serves only the error text: an unset reference costs a log line and the rest of
// the command still runs.
void ExternalPromoHandling::setActive(const gr::Ref<gr::GameObject>& object, const char* field, bool active) {
  if (!object) {
    gr::Log::error("ExternalPromoHandling on '" + gameObject()->name + "': " + field + " is not set");
    return;
  }
  object->SetActive(active);
}

void ExternalPromoHandling::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  if (sender.isString()) OnClickComplete(sender.asString());
}

void ExternalPromoHandling::OnClickComplete(const std::string& click) {
  if (click == Commands::BTN_Offer) {
    gr::Log::info("Offer");
  } else if (click == Commands::RateUs) {
    gr::Log::info("Rate Us");
    gr::Platform::OpenURL(storePage());
    gr::PlayerPrefs::SetInt(PrefKeys::RateDone, 1);
    setActive(RateUsPopUp, "RateUsPopUp", false);
    if (ReadXML::rateme_id == "0") gr::PlayerPrefs::SetInt(PrefKeys::PurchaseStatus(1), 1);  // rating unlocks gun 1
  } else if (click == Commands::CloseRate) {
    gr::Log::info("Rate Close");
    setActive(RateUsPopUp, "RateUsPopUp", false);
    setActive(SharePopUp, "SharePopUp", false);
  } else if (click == Commands::ShareFB) {
    gr::Log::info("ShareFB");
    gr::Platform::SetClipboardText(gr::UrlOpener::target(storePage()));
    if (LinkCopiedNote) {
      LinkCopiedNote->SetActive(true);
      // Invoke takes the method by name, so this string must match the one registered at the end
      // of the file.
      Invoke("hideLinkCopied", kLinkCopiedSeconds);
    }
    gr::PlayerPrefs::SetInt(PrefKeys::ShareDone, 1);
    setActive(SharePopUp, "SharePopUp", false);
  } else if (click == Commands::CloseShare) {
    gr::Log::info("Share close");
  } else if (click == Commands::BTN_FreeCoins) {
    setActive(RewardPopUp, "RewardPopUp", true);
  } else if (click == Commands::RewardWatch) {
    gr::Log::info("RewardWatch>>>>");
    setActive(RewardPopUp, "RewardPopUp", false);
  } else if (click == Commands::RewardClose) {
    setActive(RewardPopUp, "RewardPopUp", false);
  } else if (click == Commands::moregames) {
    gr::Platform::OpenURL(gr::Settings::get("DeveloperPageUrl"));
  } else if (click == Commands::CrossPromo) {
    gr::Platform::OpenURL(ReadXML::crossPromoLink);
  } else if (click == Commands::downloadOtherGame) {
    // Paid once per save, and only for a link that really opened: the flag is the gate.
    const bool opened = gr::Platform::OpenURL(ReadXML::downloadNow_gotolink);
    // On the first successful opening the flag is not 1, so 10000 is added and the flag becomes 1;
    // a second press opens the link but adds nothing. A failed opening leaves the flag alone, so a
    // later press can still pay.
    if (opened && gr::PlayerPrefs::GetInt(PrefKeys::otherGameLinkHit, 0) != 1) {
      TotalCurrency::addToStoredBalance(kDownloadReward);
      // The stored balance is raised first, so the coins count even when no wallet is live to be
      // refreshed.
      if (TotalCurrency* wallet = TotalCurrency::Static.get()) wallet->UpdateCurrency();
      gr::PlayerPrefs::SetInt(PrefKeys::otherGameLinkHit, 1);
    }
  } else if (click == Commands::rateUsPopUp) {
    if (gr::PlayerPrefs::GetInt(PrefKeys::RateDone, 0) != 1) {
      showRateText();  // the feed may have arrived since the menu opened
      setActive(RateUsPopUp, "RateUsPopUp", true);
    }
  }
  // "Close" and every other name: nothing.
}

void ExternalPromoHandling::hideLinkCopied() {
  if (LinkCopiedNote) LinkCopiedNote->SetActive(false);
}

GR_REGISTER(ExternalPromoHandling, [](gr::TypeBuilder<ExternalPromoHandling>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Mainmenu, gunSelection, Camera2d, crossImageSprite, otherGameAdvt, SharePopUp, RateUsPopUp, OfferButton,
            RewardPopUp, rateme_text, LinkCopiedNote, IsCompletedView);
  t.method("hideLinkCopied", &ExternalPromoHandling::hideLinkCopied);
})
