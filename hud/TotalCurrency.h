// The coin wallet. The balance lives in the preference store under "TotalCurrency"; this
// component shows it and changes it for the menus. The balance may go negative (callers check
// before they subtract) and saturates at the limits of a 32-bit integer instead of wrapping.
//
// Developer keys, tested every frame, only when DevKeys::enabled (a debug build or --dev):
// P adds 1000000 coins, Q erases every key of the preference store.
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/StaticResets.h"

namespace gr {
class Text;
}

class TotalCurrency : public gr::Component {
 public:
  static inline gr::Ref<TotalCurrency> Static;  // the wallet of the current scene (started last)
  GR_STATIC_RESET([] { Static.reset(); });
  gr::Ref<gr::Text> TotalCurrencytext;
  int32_t totalCurrency = 0;

  void Start() override;
  void Update() override;

  void UpdateCurrency();
  // Reads the stored balance and counts the shown figure to it from `shown` over `seconds`.
  void countFrom(int32_t shown, float seconds);
  void AddCurrency(int AddingCurrency);
  void SubtractCurrency(int SubtractingCurrency);
  int getCurrencyCount();
  // Erases every key of the preference store: all progress, not only the coins.
  void ClearCurrency();

  // The stored balance changed by `delta`, saturated at the 32-bit limits, and stored.
  static int32_t addToStoredBalance(int64_t delta);
};
