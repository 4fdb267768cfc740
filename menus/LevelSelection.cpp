#include "menus/LevelSelection.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "menus/Menus.h"

using namespace gr;

namespace {
// A level button: its name contains an environment's prefix (a substring test, as the rules
// ask; the whole name is the scene that gets loaded).
bool isLevelName(const std::string& s) {
  return containsCommand(s, Commands::ForestLevel) || containsCommand(s, Commands::StreetLevel) ||
         containsCommand(s, Commands::AirportLevel);
}
}  // namespace

void LevelSelection::OnEnable() {
  Ace::OnEnable();
  if (!Levels.empty() && Levels[0]) Levels[0]->SetActive(true);
}

void LevelSelection::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  if (isLevelName(name)) {
    Menus::openOrToggle(LoadingScene, "LevelSelection: LoadingScene", TweenGroups::ControllerSelection);
    Menus::raiseGroup(TweenGroups::LevelSelection);
    PlayerPrefs::SetString(PrefKeys::LevelToload, name);
    // The back action leaves this state alone; the panel's own back button is handled here.
    Menus::currentMenu = MenuStates::ControllerSelection;
  } else if (name == Commands::LPrevious || name == Commands::LevelType || name == Commands::LNext) {
    AceEvents::AceTweenCall.raiseIfSubscribed(Senders::texttween);
    ++LevelIndex;
    updateInfo();
  } else if (name == Commands::ControlSelectionBack && Menus::currentMenu == MenuStates::ControllerSelection) {
    // The back buttons' handler has already seen this press (it comes first in the scene) and
    // did nothing in this state: back to the level list.
    Menus::raiseGroup(TweenGroups::ControllerSelection);
    Menus::raiseGroup(TweenGroups::LevelSelection);
    Menus::currentMenu = MenuStates::LevelSelection;
  }
}

// Leaves every page hidden, so the caller has to show one afterwards.
void LevelSelection::limitBoundsForIndex() {
  const int n = static_cast<int>(Levels.size());
  if (LevelIndex > n - 1)
    LevelIndex = 0;
  else if (LevelIndex < 0)
    LevelIndex = n - 1;
  for (const Ref<GameObject>& page : Levels)
    if (page) page->SetActive(false);
}

void LevelSelection::updateInfo() {
  limitBoundsForIndex();
  // Has to come before the indexing below, since no index is valid for an empty list.
  if (Levels.empty()) return Log::error("LevelSelection on '" + gameObject()->name + "': Levels is empty");
  const size_t i = static_cast<size_t>(LevelIndex);
  if (Levels[i]) Levels[i]->SetActive(true);
  if (!LevelTypeText) return;
  // LevelNames may be shorter than Levels; a page without a name still shows, under the title left
  // from before.
  if (i < LevelNames.size())
    LevelTypeText->text = LevelNames[i];
  else
    Log::error("LevelSelection on '" + gameObject()->name + "': page " + std::to_string(i) + " has no name in LevelNames");
}

GR_REGISTER(LevelSelection, [](TypeBuilder<LevelSelection>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Levels, LevelNames, LevelTypeText, LevelIndex, LoadingScene);
  t.method("updateInfo", &LevelSelection::updateInfo);
})
