// The menu state shared by the whole program: kept across scene loads (loading the main menu
// again keeps it), never stored, back to mainMenu on a new run.
#pragma once
#include "engine/Component.h"
#include "engine/StaticResets.h"
#include "menus/MenuStates.h"

class Menus : public gr::Component {
 public:
  static inline MenuStates currentMenu = MenuStates::mainMenu;
  static inline MenuStates previousMenu = MenuStates::mainMenu;
  GR_STATIC_RESET([] { currentMenu = previousMenu = MenuStates::mainMenu; });
};
