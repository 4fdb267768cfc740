// The exit prompt: "Yes" quits, "No" runs the back action (which closes the prompt). While the
// prompt is up the coin counter is hidden; closing the prompt does not bring it back (kept as
// the menu has always done).
#pragma once
#include "core/Ace.h"

class ExitScript : public Ace {
 public:
  gr::Ref<gr::GameObject> TotalCoin;

  void OnEnable() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
