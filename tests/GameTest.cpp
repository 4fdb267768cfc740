#include "GameTest.h"

#include "engine/Time.h"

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
}

}  // namespace grtest
