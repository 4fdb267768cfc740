/*
 * Sells one upgrade step at a time and shows how far the upgrade has come. While enabled, the
 * widget listens to AceButton::buttonDown; a matching press checks the level, tries to pay and
 * then either redraws through ShowProgress() or brings up the popup. The level is read from the
 * preferences each time and not cached here, so the display follows the saved value.
 */
#include "menus/StoreUpgradeHandler.h"

#include <algorithm>

#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "hud/TotalCurrency.h"
#include "menus/Menus.h"
#include "ui/AceButton.h"

using namespace gr;

int StoreUpgradeHandler::level() const { return PlayerPrefs::GetInt(gameObject()->name, 0); }

void StoreUpgradeHandler::OnEnable() {
  AceButton::buttonDown.add(this, &StoreUpgradeHandler::OnButtonDown);
  ShowProgress();
}

// Pairs with the add in OnEnable(), so a disabled widget no longer answers buy buttons.
void StoreUpgradeHandler::OnDisable() { AceButton::buttonDown.remove(this, &StoreUpgradeHandler::OnButtonDown); }

// With fills {0, 0.5, 1}, level 1 shows half a bar and level 2 a full one, which counts as
// complete; level 3 is past the table and is complete too.
void StoreUpgradeHandler::ShowProgress() {
  const int L = level();
  float fill = 0;
  if (L > 0) {
    if (L < static_cast<int>(ProgressFillAmount.size()))
      fill = ProgressFillAmount[static_cast<size_t>(L)];
    else
      fill = 1;  // past the table: complete
  }
  if (ProgressFill) ProgressFill->fillAmount = fill;
  if (fill >= 1) {
    if (OnCompleteDisableObject) OnCompleteDisableObject->SetActive(false);
    if (onCompleteStringText) onCompleteStringText->text = stringToWriteOnComplete;
  }
  // The index is clamped because a finished upgrade has no next cost: with three costs, level 3
  // goes on showing the last one, index 2.
  if (CurrentUpgradeCurrency && !purchaseCurrency.empty())
    CurrentUpgradeCurrency->text =
        std::to_string(purchaseCurrency[static_cast<size_t>(std::clamp(L, 0, static_cast<int>(purchaseCurrency.size()) - 1))]);
}

void StoreUpgradeHandler::OnButtonDown(const Variant& sender, const EventArgs*) {
  // A substring test, as the rules ask: a widget answers every buy button whose name contains its own.
  if (!containsCommand(sender.toString(), BuyButtonName)) return;
  // Completion is judged by the bar on show; without a bar, the end of the cost list below stops
  // further purchases.
  if (ProgressFill && ProgressFill->fillAmount >= 1) return;  // complete
  const int L = level();
  if (L < 0 || L >= static_cast<int>(purchaseCurrency.size())) {
    Log::error("StoreUpgradeHandler on '" + gameObject()->name + "': no cost for level " + std::to_string(L));
    return;
  }
  // At a price of 300, a balance of 500 becomes 200 and the level goes up by one; a balance of 299
  // yields nullopt, which refuses the purchase.
  const int price = purchaseCurrency[static_cast<size_t>(L)];
  // The coins and the new level are saved together, so a purchase is never half made.
  const bool bought = PlayerPrefs::UpdateIntWith(
      PrefKeys::TotalCurrency, 0, [price](int c) -> std::optional<int> { return c >= price ? std::optional<int>(c - price) : std::nullopt; },
      {{gameObject()->name, L + 1}});
  if (bought) {
    // The balance is already saved by now, so a scene without a wallet display loses nothing.
    if (TotalCurrency* wallet = TotalCurrency::Static.get()) wallet->UpdateCurrency();
    ShowProgress();
    return;
  }
  Menus::openOrToggle(NoCurrenPopUp, "StoreUpgradeHandler: NoCurrenPopUp", TweenGroups::InsufficientPopUp);
  Menus::raiseGroup(TweenGroups::Store);
}

GR_REGISTER(StoreUpgradeHandler, [](TypeBuilder<StoreUpgradeHandler>& t) {
  GR_FIELDS(t, purchaseCurrency, ProgressFillAmount, ProgressFill, CurrentUpgradeCurrency, BuyButtonName, NoCurrenPopUp,
            OnCompleteDisableObject, onCompleteStringText, stringToWriteOnComplete);
})
