/*
 * Start() empties the bar, hands over the clips and starts the load; Update() then copies its
 * progress into the bar each frame.
 */
#include "menus/SplashScreen.h"

#include "core/Extensions.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/Graphic.h"

using namespace gr;

void SplashScreen::Start() {
  if (Image* bar = LoadingBar.get()) bar->fillAmount = 0;
  Platform::setKeepScreenAwake(true);
  for (const std::string& clip : prepareClips) AudioDevice::get().prepareClip(clip);
  // Called by its registered name, so this string and the one in GR_REGISTER must match.
  callMethod("loadMenuLevel");
}

// isLoaded means that the load was started, not that it finished.
void SplashScreen::loadMenuLevel() {
  if (!isLoaded) async = SceneManager::LoadSceneAsync(1);
  isLoaded = true;
}

// Does nothing until async is set; a progress of 0.45 then fills half the bar.
void SplashScreen::Update() {
  Image* bar = LoadingBar.get();
  if (!bar || !async) return;
  // Not clamped: the bar is full at 0.9.
  bar->fillAmount = Extensions::Remap(async->progress, 0, 0.9f, 0, 1);
}

GR_REGISTER(SplashScreen, [](TypeBuilder<SplashScreen>& t) {
  GR_FIELDS(t, LoadingBar, isLoaded, prepareClips);
  t.method("loadMenuLevel", &SplashScreen::loadMenuLevel);
})
