// The gate through which play begins. On the first level start of a run, while fewer than five
// level starts are recorded on the device, it shows the instructions and waits for a tap; on
// every other start it shows the small "Tap to start" cue and waits for a tap, so that no level
// starts its clock while the player is still finding the screen (a tutorial without a cue
// begins play at once). Beginning play lets the countdown run, shows the HUD and raises
// OnGameStart (on which the HUD grants the level's bullets and time).
#pragma once
#include "core/Ace.h"

class Tutorial : public Ace {
 public:
  gr::Ref<gr::GameObject> HudMenu;        // the HUD's root, made active when play begins
  gr::Ref<gr::GameObject> TutoContainer;  // the instructions panel, inactive in the scene
  gr::Ref<gr::GameObject> StartCue;       // the "Tap to start" cue, inactive in the scene; optional

  void Start() override;
  void Update() override;
  void StartGame();
  // Waiting for the tap that begins play (instructions or cue showing).
  bool waiting() const { return waiting_; }

 private:
  bool waiting_ = false;
};
