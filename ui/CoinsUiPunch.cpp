/*
 * Counts coin punches in a running total and shows it as "+N" while the punch tween plays. Script
 * events and direct payments both end in punchCoins, which restarts the timed reset; the total
 * therefore grows until that reset gets to run.
 */
#include "ui/CoinsUiPunch.h"

#include <algorithm>
#include <cstdint>

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Reflect.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void CoinsUiPunch::OnEnable() { AceEvents::AceTweenCall.add(this, &CoinsUiPunch::PunchCoinUI); }

void CoinsUiPunch::OnDisable() {
  CancelInvoke("ResetUI");
  AceEvents::AceTweenCall.remove(this, &CoinsUiPunch::PunchCoinUI);
}

void CoinsUiPunch::Start() {
  if (!tween) tween.reset(gameObject()->GetComponent("AceTweener"));
  ResetUI();
}

void CoinsUiPunch::PunchCoinUI(const Variant& sender, const EventArgs*) {
  // Any sender that contains "atomPunch", as the rules ask.
  if (containsCommand(sender.toString(), Senders::atomPunch)) playCoinsCount();
}

void CoinsUiPunch::playCoinsCount() { punchCoins(1); }

void CoinsUiPunch::punchCoins(int coins) {
  if (!ui || !tween) return;
  // The sum is made in 64 bits and clamped, since signed int overflow is undefined: 2147483647 + 1
  // stays 2147483647.
  count = static_cast<int>(std::clamp<int64_t>(int64_t{count} + coins, INT32_MIN, INT32_MAX));
  tween->callMethod("beginTween");
  ui->CrossFadeAlpha(1, 0.01f, true);
  ui->text = "+" + std::to_string(count);
  // Only the newest reset may run: punches at 0 and 0.3 s show "+2" and reset at 0.8 s, not at 0.5
  // s.
  CancelInvoke("ResetUI");
  // The fade-outs of earlier punches stay scheduled: a quick second punch is hidden by the
  // first one's fade at 0.4 s.
  Invoke("LateFadeToZero", 0.4f);
  Invoke("ResetUI", 0.5f);
}

void CoinsUiPunch::LateFadeToZero() {
  if (ui) ui->CrossFadeAlpha(0, 0.1f, true);
}

// Zeroing the count is what makes the next punch start again at "+1".
void CoinsUiPunch::ResetUI() {
  if (ui) ui->text = " ";
  count = 0;
}

GR_REGISTER(CoinsUiPunch, [](TypeBuilder<CoinsUiPunch>& t) {
  GR_FIELDS(t, ui, tween, count);
  t.method("ResetUI", &CoinsUiPunch::ResetUI);
  t.method("LateFadeToZero", &CoinsUiPunch::LateFadeToZero);
  t.method("playCoinsCount", &CoinsUiPunch::playCoinsCount);
})
