// The control-mode screen: "TiltMode" or "TouchMode" stores the choice under "Controller" (0 or
// 1) and moves on to the loading screen. Nothing reads the choice back: both modes play with
// the drag input.
#pragma once
#include "core/Ace.h"

class ControllerSelection : public Ace {
 public:
  gr::Ref<gr::GameObject> LoadingScreen;

  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void LoadingScene();
};
