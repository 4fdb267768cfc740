/*
 * Rebuilds the engine's and the game's shared state in a fixed order, then checks the scene name
 * before loading it, so that an unknown scene and a failed load give different messages.
 */
#include "bench/BenchGame.h"

#include "core/Ace.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/UrlOpener.h"
#include "engine/audio/AudioDevice.h"

namespace gr {

bool enterLevel(const std::string& name, int width, int height, std::string& error) {
  EngineConfig cfg;
  cfg.seed = 7;
  cfg.headless = true;
  Engine::reset(cfg);
  Ace::resetStaticsForTests();
  AudioDevice::useHeadless();
  UrlOpener::setHeadless(true);
  PlayerPrefs::openInMemory();
  // Written once the in-memory store is open and before the scene loads, so the level's start can
  // already read it.
  PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, 5);
  Screen::width = width;
  Screen::height = height;
  if (Engine::get().buildIndexOf(name) < 0) {
    error = "the scene " + name + " is not in the scene list";
    return false;
  }
  if (!Engine::get().loadSceneNow(name)) {
    error = "the scene " + name + " did not load";
    return false;
  }
  return true;
}

}  // namespace gr
