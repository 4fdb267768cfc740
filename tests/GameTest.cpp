/*
 * Puts the game's static state back to fixed starting values, so that what one test leaves behind
 * does not reach the next in the same process. The statics belong to many classes and outlive any
 * scene, which is why they are gathered here. A new static that a test can change needs its own
 * line here, or test results start to depend on the order of the tests.
 */
#include "GameTest.h"

#include "dressing/AceResolutionManager.h"
#include "engine/Platform.h"

#include "ads/AdBridge.h"
#include "ads/AdServiceStartup.h"
#include "audio/BgMusicHandler.h"
#include "core/DevKeys.h"
#include "engine/ads/HouseAds.h"
#include "engine/scene/AudioSource.h"
#include "engine/Time.h"
#include "gameplay/CameraShake.h"
#include "gameplay/GameController.h"
#include "gameplay/DragInput.h"
#include "gameplay/InputController.h"
#include "gameplay/JoystickController.h"
#include "gameplay/playerBullet.h"
#include "hud/TotalCurrency.h"

namespace grtest {

void resetGameStatics() {
  Ace::resetStaticsForTests();
  AceResolutionManager::OnlyOnce = false;
  AceResolutionManager::count = 0;
  gr::Platform::qualityLevel = 0;
  gr::Platform::targetFrameRate = 60;
  gr::Platform::renderWidth = gr::Platform::renderHeight = 0;
  gr::Platform::displayWidth = gr::Platform::displayHeight = 0;
  // Null drops a reading that a test put in, which may refer to things that ended with that test.
  gr::Platform::backend().systemMemoryMB = nullptr;
  gr::Platform::backend().onBattery = nullptr;
  AceEvents::resetForTests();
  AceButton::buttonDown.clear();
  AceButton::buttonUp.clear();
  Menus::currentMenu = MenuStates::mainMenu;
  Menus::previousMenu = MenuStates::mainMenu;
  ExternalPromoHandling::instance = nullptr;
  ExternalPromoHandling::isGameComplete = false;
  ExternalPromoHandling::clickIndex = 0;
  gr::Time::timeScale = 1;
  BgMusicHandler::lastTime = 0;
  BgMusicHandler::noBg = false;
  gr::AudioListener::setVolume(1);  // the mute switch: every run starts with sound on
  GameController::Static.reset();
  GameController::currentPlayer.reset();
  GameController::StartTime = false;
  GameController::TimeEnd = false;
  GameController::tempTime = -90;
  CameraShake::shake = 0;
  DragInput::staticAxis = {0, 0};
  InputController::Static.reset();
  JoystickController::axis = {0, 0};
  // Handlers added by an earlier test would otherwise still be called when a later one raises
  // these events.
  playerBullet::OnReachPoint.clear();
  playerBullet::OnCollisionBullet.clear();
  gr::HouseAds::resetForTests();
  gr::AppPause::resetForTests();
  AdBridge::resetForTests();
  AdServiceStartup::appKey.clear();
  TotalCurrency::Static.reset();
  // The value depends on the build, so a test that needs the keys on or off has to set it.
  DevKeys::enabled = DevKeys::buildDefault;
}

}  // namespace grtest
