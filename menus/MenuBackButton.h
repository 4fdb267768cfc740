// The back navigation of the menu scene: the back key (Escape, a phone's back key, a mouse's
// back button), the ten back buttons and OnBackButtonPress all run one back action, which undoes
// the last step according to Menus::currentMenu and then names the screen the player now sees,
// so that each back goes one step further: level selection -> gun selection -> main menu -> the
// exit prompt, whose back is its "No". A back never toggles a panel that is not on screen.
#pragma once
#include "core/Ace.h"

class videoUnlockLevel;

class MenuBackButton : public Ace {
 public:
  gr::Ref<gr::GameObject> Camera2d;
  // The star-level panel over the level selection: a back while it is open closes it first.
  gr::Ref<videoUnlockLevel> StarLevels;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void onBackButtonPress(const gr::Variant& sender, const gr::EventArgs* args);
  // The back action itself.
  void goBack();
};
