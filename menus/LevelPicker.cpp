#include "menus/LevelPicker.h"

#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "menus/Menus.h"

using namespace gr;

namespace {
void raise(const char* group) { Menus::raiseGroup(group); }
bool isLevelName(const std::string& s) {
  return s.find("ForestLevel") != std::string::npos || s.find("StreetLevel") != std::string::npos ||
         s.find("AirportLevel") != std::string::npos;
}
}  // namespace

void LevelPicker::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  if (isLevelName(name)) {
    Menus::openOrToggle(LoadingScene, "LevelPicker: LoadingScene", "ControllerSelection");
    raise("LevelSelection");
    PlayerPrefs::SetString(PrefKeys::LevelToload, name);
    // The back action leaves this state alone; the panel's own back button is handled here.
    Menus::currentMenu = MenuStates::ControllerSelection;
  } else if (name == "ControlSelectionBack" && Menus::currentMenu == MenuStates::ControllerSelection) {
    // The back buttons' handler has already seen this press (it comes first in the scene) and
    // did nothing in this state: back to the level list.
    raise("ControllerSelection");
    raise("LevelSelection");
    Menus::currentMenu = MenuStates::LevelSelection;
  }
}

GR_REGISTER(LevelPicker, [](TypeBuilder<LevelPicker>& t) {
  t.base<Ace>();
  t.field("LevelSelect", &LevelPicker::LevelSelect);
  t.field("LoadingScene", &LevelPicker::LoadingScene);
})
