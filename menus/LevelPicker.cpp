#include "menus/LevelPicker.h"

#include "ads/ExternalPromoHandling.h"
#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "menus/Menus.h"

using namespace gr;

namespace {
void raise(const char* group) {
  if (AceEvents::PlayMenuTween.hasSubscribers()) AceEvents::PlayMenuTween.raise(group);
}
bool isLevelName(const std::string& s) {
  return s.find("ForestLevel") != std::string::npos || s.find("StreetLevel") != std::string::npos ||
         s.find("AirportLevel") != std::string::npos;
}
// Shows a panel: an inactive one slides in as it is activated, an active one is toggled back.
void show(const Ref<GameObject>& panel, const char* field, const char* group) {
  GameObject* p = panel.get();
  if (!p) return Log::error(std::string("LevelPicker: ") + field + " is not set");
  if (p->activeSelf())
    raise(group);
  else
    p->SetActive(true);
}
}  // namespace

void LevelPicker::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  if (name == "Select") {
    if (ExternalPromoHandling* promo = ExternalPromoHandling::instance)
      if (GameObject* cam = promo->Camera2d.get()) cam->SetActive(false);
    if (LevelSelect && LevelSelect->activeSelf()) raise("LevelSelection");
    raise("PlayerSelection");
    Menus::currentMenu = MenuStates::LevelSelection;
    Menus::previousMenu = MenuStates::PlaySelections;
    if (LevelSelect && !LevelSelect->activeSelf()) LevelSelect->SetActive(true);
  } else if (isLevelName(name)) {
    show(LoadingScene, "LoadingScene", "ControllerSelection");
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
