#include "GameTest.h"

#include "audio/BgMusicHandler.h"
#include "engine/scene/AudioSource.h"
#include "engine/Time.h"
#include "gameplay/CameraShake.h"
#include "gameplay/GameController.h"
#include "gameplay/DragInput.h"
#include "gameplay/InputController.h"
#include "gameplay/JoystickController.h"
#include "gameplay/playerBullet.h"

namespace grtest {

void resetGameStatics() {
  Ace::resetStaticsForTests();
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
  playerBullet::OnReachPoint.clear();
  playerBullet::OnCollisionBullet.clear();
}

}  // namespace grtest
