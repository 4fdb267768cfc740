// One upgrade of the store: its level (stored under this widget's object name), a bar that fills
// with the level, the cost of the next level, and a buy button. Buying takes the cost and raises
// the level in one save, or opens the not-enough-coins popup. At the last level the buy button
// hides and the widget says it is complete.
#pragma once
#include <string>
#include <vector>

#include "core/Commands.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace gr {
class Text;
class Image;
}  // namespace gr

class StoreUpgradeHandler : public gr::Component {
 public:
  std::vector<int> purchaseCurrency;     // cost of the next level, by the current level
  std::vector<float> ProgressFillAmount;  // bar fill at each level (entry 0 unused: empty)
  gr::Ref<gr::Image> ProgressFill;
  gr::Ref<gr::Text> CurrentUpgradeCurrency;
  std::string BuyButtonName = Commands::Buy;
  gr::Ref<gr::GameObject> NoCurrenPopUp;
  gr::Ref<gr::GameObject> OnCompleteDisableObject;
  gr::Ref<gr::Text> onCompleteStringText;
  std::string stringToWriteOnComplete;

  void OnEnable() override;
  void OnDisable() override;
  void OnButtonDown(const gr::Variant& sender, const gr::EventArgs* args);
  void ShowProgress();
  int level() const;
};
