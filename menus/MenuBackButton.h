// The back navigation of the menu scene: the back key (Escape, a phone's back key, a mouse's
// back button), the ten back buttons and OnBackButtonPress all run one back action, which undoes
// the last step according to Menus::currentMenu. Only the level selection's row changes the
// state; every other row toggles the same groups again on a second back, moving the panels
// back (a second back on the bare main menu brings it back).
#pragma once
#include "core/Ace.h"

class MenuBackButton : public Ace {
 public:
  gr::Ref<gr::GameObject> Camera2d;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void onBackButtonPress(const gr::Variant& sender, const gr::EventArgs* args);
  // The back action itself.
  void goBack();
};
