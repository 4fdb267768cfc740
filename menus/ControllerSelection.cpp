#include "menus/ControllerSelection.h"

#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "menus/Menus.h"

using namespace gr;

void ControllerSelection::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  if (name == Commands::TiltMode)
    PlayerPrefs::SetInt(PrefKeys::Controller, 0);
  else if (name == Commands::TouchMode)
    PlayerPrefs::SetInt(PrefKeys::Controller, 1);
  else
    return;
  LoadingScene();
}

void ControllerSelection::LoadingScene() {
  if (GameObject* loading = LoadingScreen.get()) {
    if (loading->activeSelf()) {
      Menus::raiseGroup(TweenGroups::Loading);
    } else {
      loading->SetActive(true);
    }
  } else {
    Log::error("ControllerSelection '" + gameObject()->name + "': LoadingScreen is not set");
  }
  Menus::raiseGroup(TweenGroups::ControllerSelection);
  Menus::currentMenu = MenuStates::loading;
  Menus::previousMenu = MenuStates::LevelSelection;
}

GR_REGISTER(ControllerSelection, [](TypeBuilder<ControllerSelection>& t) {
  t.base<Ace>();
  GR_FIELDS(t, LoadingScreen);
  t.method("LoadingScene", &ControllerSelection::LoadingScene);
})
