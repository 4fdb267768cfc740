#include "menus/MenuBackButton.h"

#include <array>
#include <string_view>

#include "ads/ExternalPromoHandling.h"
#include "core/AceEvents.h"
#include "engine/Input.h"
#include "menus/Menus.h"

using namespace gr;

namespace {
constexpr std::array<std::string_view, 10> kBackButtons = {
    "StoreBack",  "CreditsBack", "ForestBack",  "LevelSelectionBack",  "StreetBack",
    "WatchVideoBack", "NoAvailable", "AirportBack", "PlayerSelectionBack", "ControlSelectionBack"};

void raise(const char* group) {
  if (AceEvents::PlayMenuTween.hasSubscribers()) AceEvents::PlayMenuTween.raise(group);
}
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
  if (Input::GetKeyUp("escape")) goBack();
}

void MenuBackButton::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  for (std::string_view b : kBackButtons)
    if (name == b) return goBack();
}

void MenuBackButton::onBackButtonPress(const Variant&, const EventArgs*) { goBack(); }

void MenuBackButton::goBack() {
  switch (Menus::currentMenu) {
    case MenuStates::mainMenu:
      raise("MainMenu");
      break;
    case MenuStates::PlaySelections: {
      setActive(Camera2d, false);
      if (ExternalPromoHandling* promo = ExternalPromoHandling::instance) setActive(promo->Mainmenu, true);
      if (!ExternalPromoHandling::isGameComplete) raise("MainMenu");
      raise("PlayerSelection");
      ExternalPromoHandling::isGameComplete = false;
      break;
    }
    case MenuStates::Exit:
      raise("MainMenu");
      raise("ExitMenu");
      break;
    case MenuStates::LevelSelection:
      setActive(Camera2d, true);
      raise("TotalCurrency");
      raise("PlayerSelection");
      raise("LevelSelection");
      Menus::currentMenu = MenuStates::PlaySelections;
      break;
    case MenuStates::StoreSelection:
      raise("MainMenu");
      raise("Store");
      break;
    case MenuStates::CreditMenu:
      raise("MainMenu");
      raise("CreditMenu");
      break;
    case MenuStates::FreeCoinsScene:
      if (Menus::previousMenu == MenuStates::PlaySelections) {
        raise("PlayerSelection");
        raise("FreeCurrency");
      } else if (Menus::previousMenu == MenuStates::mainMenu) {
        raise("MainMenu");
        raise("FreeCurrency");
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
