// The gate through which play begins. On the first level start of a run, while fewer than five
// level starts are recorded on the device, it shows the instructions and waits for a tap;
// otherwise it begins play at once. Beginning play lets the countdown run, shows the HUD and
// raises OnGameStart (on which the HUD grants the level's bullets and time).
#pragma once
#include "core/Ace.h"

class Tutorial : public Ace {
 public:
  gr::Ref<gr::GameObject> HudMenu;        // the HUD's root, made active when play begins
  gr::Ref<gr::GameObject> TutoContainer;  // the instructions panel, inactive in the scene

  void Start() override;
  void Update() override;
  void StartGame();
};
