// The first scene of a run: keeps the screen awake and loads the start-up scene (build index 1)
// in the background, showing the load in a bar. The bar is full when the load reports 0.9, the
// point at which a background load is ready to replace the scene.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace gr {
class Image;
}

class SplashScreen : public gr::Component {
 public:
  gr::Ref<gr::Image> LoadingBar;  // may be missing: the splash still loads
  std::shared_ptr<gr::AsyncOperation> async;
  bool isLoaded = false;
  // Sounds of the scenes ahead (the menu's music) made in the background while the splash shows.
  std::vector<std::string> prepareClips;

  void Start() override;
  void Update() override;
  // Starts the background load once; later calls start nothing.
  void loadMenuLevel();
};
