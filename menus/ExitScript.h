// The exit prompt: "Yes" quits, "No" runs the back action (which closes the prompt). The coin
// counter hides while the prompt is up and shows again once it has closed (by "No" or the back
// key), so the menus keep showing the coins that the player spends and earns.
#pragma once
#include "core/Ace.h"

class ExitScript : public Ace {
 public:
  gr::Ref<gr::GameObject> TotalCoin;

  void OnEnable() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

 private:
  void showCoins();
};
