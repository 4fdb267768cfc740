// The control-mode screen: "TiltMode" or "TouchMode" stores the choice under "Controller" (0 or
// 1) and moves on to the loading screen. The drag aims in both modes; tilting the device aims
// beside it in tilt mode (gameplay/DragInput). Where the device has no motion sensor the tilt
// choice is greyed, its note ("needs a motion sensor") shows, and a press on it does nothing; a
// sensor that turns up later (a gamepad with a gyroscope plugged in) makes it a choice again.
#pragma once
#include "core/Ace.h"
#include "engine/Math.h"

class ControllerSelection : public Ace {
 public:
  gr::Ref<gr::GameObject> LoadingScreen;
  gr::Ref<gr::GameObject> TiltButton;  // the "TiltMode" button (optional)
  gr::Ref<gr::GameObject> TiltNote;    // what shows on it while there is no sensor (optional)

  void OnEnable() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void LoadingScene();

 private:
  void showSensor(bool present);
  int shown_ = -1;  // what the tilt choice shows: -1 not yet, 0 no sensor, 1 a sensor
  gr::Color tiltColor_;
};
