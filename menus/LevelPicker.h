// The gun and level choice in their simplest form: "Select" on the gun panel opens the level
// panel, and a level button (named after its scene, "ForestLevel3") stores the level under
// "LevelToload" and opens the control-mode panel, which leads on to loading; that panel's back
// button returns to the level list. The gun shop and the level list with locks replace it.
#pragma once
#include "core/Ace.h"

class LevelPicker : public Ace {
 public:
  gr::Ref<gr::GameObject> LevelSelect;   // the level panel ("LevelSelection")
  gr::Ref<gr::GameObject> LoadingScene;  // the control-mode panel ("ControllerSelection")

  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
