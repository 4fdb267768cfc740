// The loading panel's last step: loads the level chosen in the menu ("LevelToload"). A choice
// that names no scene of the build is an error line; the loading panel goes away and the level
// selection shows again, so the player can choose once more.
#pragma once
#include <string>

#include "engine/Component.h"

class Loading : public gr::Component {
 public:
  std::string LoadLevelName;  // read at the last load
  gr::Ref<gr::GameObject> LoadingPanel;  // hidden again when the choice names no scene

  void loadLevel();
};
