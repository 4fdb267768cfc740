// The level choice in its simplest form (the gun selection opens the level panel): a level
// button (named after its scene, "ForestLevel3") stores the level under "LevelToload" and opens
// the control-mode panel, which leads on to loading; that panel's back button returns to the
// level list. The level list with locks replaces it.
#pragma once
#include "core/Ace.h"

class LevelPicker : public Ace {
 public:
  gr::Ref<gr::GameObject> LevelSelect;   // the level panel ("LevelSelection"), kept for old scenes
  gr::Ref<gr::GameObject> LoadingScene;  // the control-mode panel ("ControllerSelection")

  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
