// The main menu screen. Its commands open the panels of the menu scene by their tween groups
// ("Play" the gun selection, "Credit", "Exit", "FreeCoins", "Store"); a panel that is still
// inactive is made active (it slides in by itself), an active one is toggled. It also puts up
// the banner of the ad service: asked for when the menu is created, shown 2 s later, never
// hidden.
#pragma once
#include "core/Ace.h"
#include "engine/StaticResets.h"

class MainMenu : public Ace {
 public:
  gr::Ref<gr::GameObject> GunSelection;  // "PlayerSelection"
  gr::Ref<gr::GameObject> Credit;        // "CreditMenu"
  gr::Ref<gr::GameObject> ExitMenu;      // "ExitMenu"
  gr::Ref<gr::Component> PlayerSelectionScript;  // the gun selection; its updateInfo runs on opening
  gr::Ref<gr::GameObject> FreeCoinObj;   // "FreeCurrency"
  gr::Ref<gr::GameObject> StoreObj;      // "Store"
  static inline MainMenu* instance = nullptr;
  GR_STATIC_RESET([] { instance = nullptr; });

  void Awake() override;
  void OnEnable() override;
  // The menu takes input from its first frame on; the line tells tools and benchmarks so.
  void Start() override;
  void OnDestroy() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  void playGunSelection();
  // The exit prompt, as "Exit" opens it; the back key on the bare main menu asks so too.
  void openExitPrompt();
  void ShowBanner();
};
