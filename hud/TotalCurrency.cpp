/*
 * Keeps the coin balance in the preference store, with totalCurrency as a copy for display.
 * AddCurrency and SubtractCurrency write the store first and then call UpdateCurrency, which reads
 * the result back, so a saturated sum is shown as it was stored. getCurrencyCount reads the store
 * directly and does not depend on the copy being fresh.
 */
#include "hud/TotalCurrency.h"

#include "core/ReplayWatch.h"

#include <cmath>

#include "core/DevKeys.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ValueTween.h"
#include "engine/ui/Graphic.h"

int32_t TotalCurrency::addToStoredBalance(int64_t delta) {
  // One transaction on the stored balance, saturating at the limits of its 32 bits.
  return gr::PlayerPrefs::AddInt(PrefKeys::TotalCurrency, delta);
}

void TotalCurrency::Start() {
  UpdateCurrency();
  Static = this;
  gr::Time::timeScale = 1;
}

void TotalCurrency::Update() {
  if (!DevKeys::enabled) return;
  if (gr::Input::GetKeyDown("p")) AddCurrency(1000000);
  if (gr::Input::GetKeyDown("q")) {
    // ClearCurrency leaves the label and the copy alone, so the refresh has to follow it; the
    // erased key then reads as 0.
    ClearCurrency();
    UpdateCurrency();
  }
}

void TotalCurrency::UpdateCurrency() {
  totalCurrency = gr::PlayerPrefs::GetInt(PrefKeys::TotalCurrency, 0);
  if (!TotalCurrencytext) {
    gr::Log::error("TotalCurrency on '" + gameObject()->name + "': TotalCurrencytext is not set; the balance is not shown");
    return;
  }
  TotalCurrencytext->text = std::to_string(totalCurrency);
}

void TotalCurrency::countFrom(int32_t shown, float seconds) {
  UpdateCurrency();
  // The final balance is already on the label here, so leaving early still shows the right figure.
  if (!TotalCurrencytext || seconds <= 0 || shown == totalCurrency) return;
  const gr::Ref<gr::Text> label = TotalCurrencytext;
  const double from = shown, to = totalCurrency;
  label->text = std::to_string(shown);
  // With 100 shown and a balance of 250, k = 0.5 gives 100 + 150 * 0.5 = 175. The doubles keep the
  // difference of two far-apart balances from overflowing 32 bits.
  gr::ValueTween::Start(gameObject(), 0, 1, seconds, 0, [label, from, to](float k) {
    if (gr::Text* t = label.get()) t->text = std::to_string(static_cast<int64_t>(std::llround(from + (to - from) * k)));
  });
}

void TotalCurrency::AddCurrency(int AddingCurrency) {
  addToStoredBalance(AddingCurrency);
  UpdateCurrency();
}

void TotalCurrency::SubtractCurrency(int SubtractingCurrency) {
  // Widened before the minus sign, because negating the smallest 32-bit integer would overflow.
  addToStoredBalance(-int64_t{SubtractingCurrency});
  UpdateCurrency();
}

int TotalCurrency::getCurrencyCount() { return gr::PlayerPrefs::GetInt(PrefKeys::TotalCurrency, 0); }

void TotalCurrency::ClearCurrency() {
  gr::PlayerPrefs::DeleteAll();
  if (ReplayWatch::forgetAll) ReplayWatch::forgetAll();  // the best runs go with the progress
}

GR_REGISTER(TotalCurrency, [](gr::TypeBuilder<TotalCurrency>& t) {
  GR_FIELDS(t, TotalCurrencytext, totalCurrency);
  t.method("UpdateCurrency", &TotalCurrency::UpdateCurrency);
  t.method("ClearCurrency", &TotalCurrency::ClearCurrency);
})
