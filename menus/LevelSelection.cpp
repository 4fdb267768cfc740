#include "menus/LevelSelection.h"

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/Engine.h"
#include "menus/LevelStars.h"
#include "menus/Menus.h"

using namespace gr;

namespace {
// A level button: its name contains an environment's prefix (a substring test, as the rules
// ask; the whole name is the scene that gets loaded).
bool isLevelName(const std::string& s) {
  return containsCommand(s, Commands::ForestLevel) || containsCommand(s, Commands::StreetLevel) ||
         containsCommand(s, Commands::AirportLevel);
}
// A star level's button, whose scene is in the build (its button takes taps only once open).
bool isStarLevel(const std::string& s) { return s.rfind("Level_", 0) == 0 && LevelStars::isLevel(s) && Engine::get().buildIndexOf(s) >= 0; }
}  // namespace

void LevelSelection::OnEnable() {
  Ace::OnEnable();
  if (!Levels.empty() && Levels[0]) Levels[0]->SetActive(true);
  showStarTotal();
}

void LevelSelection::showStarTotal() {
  if (!StarTotal) return;
  const LevelStars::Total t = LevelStars::total();
  StarTotal->text = "\u2605 " + std::to_string(t.stars) + " / " + std::to_string(t.most);
}

void LevelSelection::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  if (isLevelName(name) || isStarLevel(name)) {
    Menus::openOrToggle(LoadingScene, "LevelSelection: LoadingScene", TweenGroups::ControllerSelection);
    Menus::raiseGroup(TweenGroups::LevelSelection);
    PlayerPrefs::SetString(PrefKeys::LevelToload, name);
    // The control-mode panel is on screen now; its back (the back key, "ControlSelectionBack")
    // returns to this list.
    Menus::currentMenu = MenuStates::ControllerSelection;
    Menus::previousMenu = MenuStates::LevelSelection;
  } else if (name == Commands::LPrevious || name == Commands::LevelType || name == Commands::LNext) {
    AceEvents::AceTweenCall.raiseIfSubscribed(Senders::texttween);
    // "LPrevious" turns one page back, wrapping from the first page to the last.
    LevelIndex += name == Commands::LPrevious ? -1 : 1;
    updateInfo();
  }
}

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
  if (Levels.empty()) return Log::error("LevelSelection on '" + gameObject()->name + "': Levels is empty");
  const size_t i = static_cast<size_t>(LevelIndex);
  if (Levels[i]) Levels[i]->SetActive(true);
  if (!LevelTypeText) return;
  if (i < LevelNames.size())
    LevelTypeText->text = LevelNames[i];
  else
    Log::error("LevelSelection on '" + gameObject()->name + "': page " + std::to_string(i) + " has no name in LevelNames");
}

GR_REGISTER(LevelSelection, [](TypeBuilder<LevelSelection>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Levels, LevelNames, LevelTypeText, LevelIndex, LoadingScene, StarTotal);
  t.method("updateInfo", &LevelSelection::updateInfo);
  t.method("showStarTotal", &LevelSelection::showStarTotal);
})
