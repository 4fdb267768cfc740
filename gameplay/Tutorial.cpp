#include "gameplay/Tutorial.h"

#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "gameplay/GameController.h"

void Tutorial::Start() {
  if (GameRestart || gr::PlayerPrefs::GetInt(PrefKeys::AlreadyShownCount, 0) >= 5) {
    StartGame();
  } else {
    if (TutoContainer)
      TutoContainer->SetActive(true);
    else
      gr::Log::error("Tutorial on '" + gameObject()->name + "': TutoContainer is not set; the instructions cannot show");
    GameRestart = true;
  }
  // Every level start is counted, shown or not.
  gr::PlayerPrefs::AddInt(PrefKeys::AlreadyShownCount, 1);  // saturates: a counter never wraps
}

void Tutorial::Update() {
  // A tap or click anywhere dismisses the instructions and begins play.
  if (gr::Input::GetMouseButtonDown(0)) {
    CancelInvoke("StartGame");
    StartGame();
  }
}

void Tutorial::StartGame() {
  GameController::StartTime = true;
  if (HudMenu)
    HudMenu->SetActive(true);
  else
    gr::Log::error("Tutorial on '" + gameObject()->name + "': HudMenu is not set");
  gameObject()->SetActive(false);
  if (AceEvents::OnGameStart.hasSubscribers()) AceEvents::OnGameStart.raise();
}

GR_REGISTER(Tutorial, [](gr::TypeBuilder<Tutorial>& t) {
  t.base<Ace>();
  GR_FIELDS(t, HudMenu, TutoContainer);
  t.method("StartGame", &Tutorial::StartGame);
})
