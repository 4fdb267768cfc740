// The start-up scene: on the first run the privacy notice stays until the player accepts it
// (stored under "PrivacyPolicy"); on later runs the notice hides at once and the main menu loads
// 0.2 s after the scene starts, while the bar grows. An overlay covers the scene for its first
// 2 s.
#pragma once
#include "engine/Component.h"

class LoadingScript : public gr::Component {
 public:
  gr::Ref<gr::GameObject> loading;        // the bar, grown along x
  gr::Ref<gr::GameObject> Privacy;        // the notice
  gr::Ref<gr::GameObject> loadingScreen;  // the overlay

  void Start() override;
  void Update() override;
  // The notice's accept action.
  void WaitforLoad();
  // Opens the privacy-policy page.
  void PolicyLink();
  void loadMainMenue();

 private:
  gr::Routine startUp();
};
