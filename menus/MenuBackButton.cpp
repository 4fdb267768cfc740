/*
 * Turns the escape key, a click on a listed back button and the OnBackButtonPress event into one
 * call of goBack. That picks a case by Menus::currentMenu and raises the tween groups of the panel
 * being left and of the one behind it. The state is shared: MainMenu and PlayerSelectionMenu write
 * currentMenu and previousMenu when they open a panel, and a back can undo only what they recorded
 * there.
 */
#include "menus/MenuBackButton.h"

#include <array>
#include <string_view>

#include "ads/ExternalPromoHandling.h"
#include "core/AceEvents.h"
#include "core/Commands.h"
#include "engine/Input.h"
#include "menus/Menus.h"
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
  // Paired with the remove in OnDisable, so a disabled component no longer answers the event.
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
  // Returns at the first match, so one click runs one back; a command that is not in the list does
  // nothing here.
  for (std::string_view b : kBackButtons)
    if (name == b) return goBack();
}

void MenuBackButton::onBackButtonPress(const Variant&, const EventArgs*) { goBack(); }

void MenuBackButton::goBack() {
  // Raising a group toggles its panels, so a case repeats the groups used on the way in. "Credit"
  // raised MainMenu and opened the CreditMenu panel; its back raises MainMenu and CreditMenu.
  switch (Menus::currentMenu) {
    case MenuStates::mainMenu: Menus::raiseGroup(TweenGroups::MainMenu); break;
    case MenuStates::PlaySelections: {
      setActive(Camera2d, false);
      if (ExternalPromoHandling* promo = ExternalPromoHandling::instance) setActive(promo->Mainmenu, true);
      // The flag is read here before it is cleared below; while it is set, the MainMenu group is
      // not raised.
      if (!ExternalPromoHandling::isGameComplete) Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::PlayerSelection);
      ExternalPromoHandling::isGameComplete = false;
      break;
    }
    case MenuStates::Exit:
      Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::ExitMenu);
      break;
    case MenuStates::LevelSelection:
      setActive(Camera2d, true);
      Menus::raiseGroup(TweenGroups::TotalCurrency);
      Menus::raiseGroup(TweenGroups::PlayerSelection);
      Menus::raiseGroup(TweenGroups::LevelSelection);
      // The next back then takes the PlaySelections case and leaves the gun selection too.
      Menus::currentMenu = MenuStates::PlaySelections;
      break;
    case MenuStates::StoreSelection:
      Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::Store);
      break;
    case MenuStates::CreditMenu:
      Menus::raiseGroup(TweenGroups::MainMenu);
      Menus::raiseGroup(TweenGroups::CreditMenu);
      break;
    case MenuStates::FreeCoinsScene:
      // This panel opens from the gun selection or from the main menu, so previousMenu decides
      // which one returns; with another value nothing is raised.
      if (Menus::previousMenu == MenuStates::PlaySelections) {
        Menus::raiseGroup(TweenGroups::PlayerSelection);
        Menus::raiseGroup(TweenGroups::FreeCurrency);
      } else if (Menus::previousMenu == MenuStates::mainMenu) {
        Menus::raiseGroup(TweenGroups::MainMenu);
        Menus::raiseGroup(TweenGroups::FreeCurrency);
      }
      break;
    default:  // loading, ControllerSelection and the rest: nothing to undo
      break;
  }
}

GR_REGISTER(MenuBackButton, [](TypeBuilder<MenuBackButton>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Camera2d);
  t.method("goBack", &MenuBackButton::goBack);
})
