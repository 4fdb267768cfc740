// The menu state shared by the whole program: kept across scene loads (loading the main menu
// again keeps it), never stored, back to mainMenu on a new run.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/StaticResets.h"
#include "menus/MenuStates.h"

class Menus : public gr::Component {
 public:
  static inline MenuStates currentMenu = MenuStates::mainMenu;
  static inline MenuStates previousMenu = MenuStates::mainMenu;
  GR_STATIC_RESET([] { currentMenu = previousMenu = MenuStates::mainMenu; });

  // Raises PlayMenuTween with a group name (the panels of that group slide in or out).
  static void raiseGroup(const char* group);
  // Opens a panel or popup: an inactive one is made active (it slides in by itself), an active
  // one has its group toggled. False, with an error naming `what`, when the panel is not set.
  static bool openOrToggle(const gr::Ref<gr::GameObject>& panel, const std::string& what, const char* group);
};
