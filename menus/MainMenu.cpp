#include "menus/MainMenu.h"

#include "ads/ExternalPromoHandling.h"
#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ads/AdService.h"
#include "menus/Menus.h"

using namespace gr;

namespace {
bool openPanel(const Ref<GameObject>& panel, const char* field, const char* group) {
  return Menus::openOrToggle(panel, std::string("MainMenu: ") + field, group);
}
}  // namespace

void MainMenu::Awake() {
  instance = this;
  // A level left from its pause panel must not leave the menu frozen.
  Time::timeScale = 1;
  AdService& ads = AdService::get();
  ads.loadBanner(BannerSize::Banner, BannerPosition::Top);
  // The banner's notifications need no answer; they stay subscribed while the menu lives.
  ads.BannerAdLoadedEvent.add(this, [] {});
  ads.BannerAdLoadFailedEvent.add(this, [](const AdError&) {});
  ads.BannerAdClickedEvent.add(this, [] {});
  ads.BannerAdScreenPresentedEvent.add(this, [] {});
  ads.BannerAdScreenDismissedEvent.add(this, [] {});
  ads.BannerAdLeftApplicationEvent.add(this, [] {});
  // The text has to match the name under which ShowBanner is registered below.
  Invoke("ShowBanner", 2);
}

void MainMenu::OnDestroy() {
  // Cleared only while it still points here, so a newer menu that has already set it in its own
  // Awake is kept.
  if (instance == this) instance = nullptr;
}

void MainMenu::OnEnable() {
  PlayLoopSpound(Sounds::MainMenuBG);
  Ace::OnEnable();
}

void MainMenu::Start() { Log::info("Main menu ready"); }

void MainMenu::ShowBanner() { AdService::get().displayBanner(); }

void MainMenu::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::Play) return playGunSelection();
  // The panels opened from the main menu: the menu slides away, the panel comes in. "Store" is
  // ours: its row of the back table undoes exactly this.
  struct Row {
    const char* command;
    MenuStates state;
    const Ref<GameObject>* panel;
    const char* field;
    const char* group;
  };
  const Row rows[] = {{Commands::Credit, MenuStates::CreditMenu, &Credit, "Credit", TweenGroups::CreditMenu},
                      {Commands::Exit, MenuStates::Exit, &ExitMenu, "ExitMenu", TweenGroups::ExitMenu},
                      {Commands::FreeCoins, MenuStates::FreeCoinsScene, &FreeCoinObj, "FreeCoinObj", TweenGroups::FreeCurrency},
                      {Commands::Store, MenuStates::StoreSelection, &StoreObj, "StoreObj", TweenGroups::Store}};
  for (const Row& r : rows) {
    if (command != r.command) continue;
    Menus::currentMenu = r.state;
    Menus::previousMenu = MenuStates::mainMenu;
    Menus::raiseGroup(TweenGroups::MainMenu);
    openPanel(*r.panel, r.field, r.group);
    return;
  }
}

void MainMenu::playGunSelection() {
  ExternalPromoHandling* promo = ExternalPromoHandling::instance;
  if (!promo) return Log::error("MainMenu: the scene has no ExternalPromoHandling; the gun selection cannot open");
  if (GameObject* cam = promo->Camera2d.get()) cam->SetActive(true);
  Menus::currentMenu = MenuStates::PlaySelections;
  Menus::previousMenu = MenuStates::mainMenu;
  Menus::raiseGroup(TweenGroups::MainMenu);
  const Ref<GameObject>& panel = ExternalPromoHandling::isGameComplete ? promo->gunSelection : GunSelection;
  if (!openPanel(panel, ExternalPromoHandling::isGameComplete ? "gunSelection" : "GunSelection", TweenGroups::PlayerSelection))
    return;
  if (Component* guns = PlayerSelectionScript.get()) guns->callMethod("updateInfo");
  // The rate prompt is asked for on the 3rd, 5th, 7th... opening, until the player has shared.
  if (ExternalPromoHandling::clickIndex >= 1 && ExternalPromoHandling::clickIndex % 2 == 0 &&
      PlayerPrefs::GetInt(PrefKeys::ShareDone, 0) != 1)
    promo->OnClickComplete(Commands::rateUsPopUp);
  ++ExternalPromoHandling::clickIndex;
}

GR_REGISTER(MainMenu, [](TypeBuilder<MainMenu>& t) {
  t.base<Ace>();
  GR_FIELDS(t, GunSelection, Credit, ExitMenu, PlayerSelectionScript, FreeCoinObj, StoreObj);
  t.method("playGunSelection", &MainMenu::playGunSelection);
  t.method("ShowBanner", &MainMenu::ShowBanner);
})
