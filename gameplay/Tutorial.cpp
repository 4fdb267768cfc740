#include "gameplay/Tutorial.h"

#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "gameplay/GameController.h"

void Tutorial::Start() {
  if (GameRestart || gr::PlayerPrefs::GetInt(PrefKeys::AlreadyShownCount, 0) >= 5) {
    if (StartCue) {
      StartCue->SetActive(true);
      waiting_ = true;
    } else {
      StartGame();
    }
  } else {
    waiting_ = true;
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
  // A tap or click anywhere dismisses the instructions or the cue and begins play; so does a
  // gamepad's A, space or the return key, for a player without a pointer (the gun holds that
  // press: it does not fire in the frame play begins).
  using gr::Input;
  if (Input::GetMouseButtonDown(0) || Input::GetKeyDown("gamepad a") || Input::GetKeyDown("space") || Input::GetKeyDown("return")) {
    CancelInvoke("StartGame");
    StartGame();
  }
}

void Tutorial::StartGame() {
  waiting_ = false;
  if (StartCue) StartCue->SetActive(false);
  GameController::StartTime = true;
  GameController::StartFrame = gr::Time::frameCount;
  if (HudMenu)
    HudMenu->SetActive(true);
  else
    gr::Log::error("Tutorial on '" + gameObject()->name + "': HudMenu is not set");
  gameObject()->SetActive(false);
  AceEvents::OnGameStart.raiseIfSubscribed();
}

GR_REGISTER(Tutorial, [](gr::TypeBuilder<Tutorial>& t) {
  t.base<Ace>();
  GR_FIELDS(t, HudMenu, TutoContainer, StartCue);
  t.method("StartGame", &Tutorial::StartGame);
})
