#include "menus/MenuBackButton.h"

#include <array>
#include <string_view>

#include "ads/ExternalPromoHandling.h"
#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Input.h"
#include "menus/MainMenu.h"
#include "menus/Menus.h"
#include "menus/videoUnlockLevel.h"
#include "ui/SettingsPanel.h"

using namespace gr;

namespace {
constexpr std::array<std::string_view, 10> kBackButtons = {
    Commands::StoreBack,           Commands::CreditsBack,         Commands::ForestBack,  Commands::LevelSelectionBack,
    Commands::StreetBack,          Commands::WatchVideoBack,      Commands::NoAvailable, Commands::AirportBack,
    Commands::PlayerSelectionBack, Commands::ControlSelectionBack};

void setActive(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

void MenuBackButton::OnEnable() {
  Ace::OnEnable();
  AceEvents::OnBackButtonPress.add(this, &MenuBackButton::onBackButtonPress);
}

void MenuBackButton::OnDisable() {
  Ace::OnDisable();
  AceEvents::OnBackButtonPress.remove(this, &MenuBackButton::onBackButtonPress);
}

void MenuBackButton::Update() {
  // The window reports a phone's back key and a mouse's back button as "escape".
  if (Input::GetKeyUp("escape") && !SettingsPanel::ownsBackKey()) goBack();  // an open settings panel closes first
}

void MenuBackButton::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  for (std::string_view b : kBackButtons)
    if (name == b) return goBack();
}

void MenuBackButton::onBackButtonPress(const Variant&, const EventArgs*) { goBack(); }

void MenuBackButton::goBack() {
  // Each row undoes the step that showed the current screen and names the screen now shown.
  auto now = [](MenuStates current, MenuStates previous = MenuStates::mainMenu) {
    Menus::currentMenu = current;
    Menus::previousMenu = previous;
  };
  switch (Menus::currentMenu) {
    case MenuStates::mainMenu:
      // The bare main menu has nothing to undo: back asks whether to leave.
      if (MainMenu* menu = MainMenu::instance) menu->openExitPrompt();
      break;
    case MenuStates::PlaySelections: {
      setActive(Camera2d, false);
      if (ExternalPromoHandling* promo = ExternalPromoHandling::instance) setActive(promo->Mainmenu, true);
      if (!ExternalPromoHandling::isGameComplete) Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::PlayerSelection);
      ExternalPromoHandling::isGameComplete = false;
      now(MenuStates::mainMenu);
      break;
    }
    case MenuStates::Exit:  // the prompt's "No"
      Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::ExitMenu);
      now(MenuStates::mainMenu);
      break;
    case MenuStates::LevelSelection:
      if (StarLevels && StarLevels->isActiveAndEnabled()) {
        StarLevels->close();  // the star levels lie over the levels: they go first
        break;
      }
      setActive(Camera2d, true);
      Menus::raiseGroup(TweenGroups::TotalCurrency);
      Menus::raiseGroup(TweenGroups::PlayerSelection);
      Menus::raiseGroup(TweenGroups::LevelSelection);
      now(MenuStates::PlaySelections);
      break;
    case MenuStates::ControllerSelection:  // "HOW DO YOU AIM?": back to the level list
      Menus::raiseGroup(TweenGroups::ControllerSelection);
      Menus::raiseGroup(TweenGroups::LevelSelection);
      now(MenuStates::LevelSelection, MenuStates::PlaySelections);
      break;
    case MenuStates::StoreSelection:
      Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::Store);
      now(MenuStates::mainMenu);
      break;
    case MenuStates::CreditMenu:
      Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::CreditMenu);
      now(MenuStates::mainMenu);
      break;
    case MenuStates::FreeCoinsScene:
      if (Menus::previousMenu == MenuStates::PlaySelections) {
        setActive(Camera2d, true);  // the gun stage comes back with the same gun
        Menus::raiseGroup(TweenGroups::PlayerSelection);
        Menus::raiseGroup(TweenGroups::FreeCurrency);
        now(MenuStates::PlaySelections);
      } else if (Menus::previousMenu == MenuStates::mainMenu) {
        Menus::raiseGroup(TweenGroups::MainMenu);
        Menus::raiseGroup(TweenGroups::FreeCurrency);
        now(MenuStates::mainMenu);
      }
      break;
    default:  // loading and the rest: nothing to undo
      break;
  }
}

GR_REGISTER(MenuBackButton, [](TypeBuilder<MenuBackButton>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Camera2d, StarLevels);
  t.method("goBack", &MenuBackButton::goBack);
})
