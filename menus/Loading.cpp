/*
 * Starts the chosen level or returns the menu to the level list. The stored name is read afresh on
 * each call and must be in the build's scene list before it is loaded, so an empty or unknown name
 * ends in the fallback.
 */
#include "menus/Loading.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "menus/Menus.h"

using namespace gr;

void Loading::loadLevel() {
  LoadLevelName = PlayerPrefs::GetString(PrefKeys::LevelToload, "");
  if (!LoadLevelName.empty() && Engine::get().buildIndexOf(LoadLevelName) >= 0) {
    SceneManager::LoadScene(LoadLevelName);
    return;
  }
  Log::error(LoadLevelName.empty() ? std::string("Loading: no level was chosen (\"LevelToload\" is not set)")
                                   : "Loading: \"LevelToload\" names \"" + LoadLevelName + "\", which is no scene of the build");
  // Back to the level selection, as if the loading step had never started.
  if (GameObject* p = LoadingPanel.get()) p->SetActive(false);
  Menus::raiseGroup(TweenGroups::LevelSelection);
  // LevelSelection answers the control panel's back command only in the ControllerSelection state,
  // so the state has to change together with the panels.
  Menus::currentMenu = MenuStates::LevelSelection;
  Menus::previousMenu = MenuStates::PlaySelections;
}

GR_REGISTER(Loading, [](TypeBuilder<Loading>& t) {
  GR_FIELDS(t, LoadLevelName, LoadingPanel);
  t.method("loadLevel", &Loading::loadLevel);
})
