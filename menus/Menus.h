// The menu state shared by the whole program: kept across scene loads (loading the main menu
// again keeps it), never stored, back to mainMenu on a new run.
#pragma once
#include <string>

#include "core/StateFields.h"
#include "engine/Component.h"
#include "engine/StaticResets.h"
#include "menus/MenuStates.h"

// Which panel is open and which one the back action returns to.
struct MenuState {
  MenuStates currentMenu = MenuStates::mainMenu;
  MenuStates previousMenu = MenuStates::mainMenu;

  static constexpr auto fields() {
    return std::make_tuple(GR_STATE_FIELD(MenuState, "Menus", currentMenu), GR_STATE_FIELD(MenuState, "Menus", previousMenu));
  }
};

class Menus : public gr::Component {
 public:
  static inline MenuState state;
  // The rules' names for its fields.
  static inline MenuStates& currentMenu = state.currentMenu;
  static inline MenuStates& previousMenu = state.previousMenu;
  GR_STATIC_RESET([] { state = {}; });

  // Raises PlayMenuTween with a group name (the panels of that group slide in or out).
  static void raiseGroup(const char* group);
  // Opens a panel or popup: an inactive one is made active (it slides in by itself), an active
  // one has its group toggled. False, with an error naming `what`, when the panel is not set.
  static bool openOrToggle(const gr::Ref<gr::GameObject>& panel, const std::string& what, const char* group);
};
