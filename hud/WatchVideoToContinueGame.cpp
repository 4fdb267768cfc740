#include "hud/WatchVideoToContinueGame.h"

#include "core/ReplayWatch.h"

#include <algorithm>

#include "core/AceEvents.h"
#include "core/Commands.h"
#include "core/Extensions.h"
#include "core/Rounding.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerGunController.h"
#include "hud/INGameUI.h"

// The floor helps short levels: a budget of 60 s gives 20 s, one of 20 s gives 10 s instead of
// 6.7.
float WatchVideoToContinueGame::timeGivenBack(float levelTime) { return std::max(levelTime / 3.0f, 10.0f); }
// Integer division, then the floor: 10 bullets give 3, while 5 give 1, raised to 2.
int32_t WatchVideoToContinueGame::bulletsGivenBack(int32_t levelBullets) { return std::max(levelBullets / 3, 2); }

std::string WatchVideoToContinueGame::lossReason() { return GameController::TimeEnd ? "TIME'S UP" : "OUT OF BULLETS"; }

std::string WatchVideoToContinueGame::rewardLine() {
  // What resumeLevel gives back: only what ran out.
  const int seconds = RoundToInt(timeGivenBack(MaxGameTime));
  const int bullets = bulletsGivenBack(MaxBullets);
  const std::string shots = std::to_string(bullets) + (bullets == 1 ? " bullet" : " bullets");
  // The same tests as in resumeLevel. With a budget of 60 s and 10 bullets, both used up, the line
  // promises 20 s and 3 bullets; with time left it promises the 3 bullets alone.
  const bool noTime = gameTime <= 0, noBullets = CurrentBullets <= 0;
  if (noTime && noBullets) return "A video gives back " + std::to_string(seconds) + " s and " + shots;
  if (noBullets) return "A video gives back " + shots;
  return "A video gives back " + std::to_string(seconds) + " seconds";
}

void WatchVideoToContinueGame::OnEnable() {
  Ace::OnEnable();
  // Subscribed only between enable and disable, so a respawn raised while the offer is closed does
  // not resume the level through it.
  AceEvents::OnPlayerRespawn.add(this, &WatchVideoToContinueGame::OnPlayerRespawn);
  // After the one continue of the level the countdown is over from the start, and the failure
  // screen says so.
  fill_ = continued_ ? 1.0f : 0.0f;
  if (fillmage) fillmage->fillAmount = fill_;
  if (continueUsedNote) continueUsedNote->SetActive(continued_);
  if (reasonText) reasonText->text = lossReason();
  if (rewardText) rewardText->text = rewardLine();
}

void WatchVideoToContinueGame::OnDisable() {
  AceEvents::OnPlayerRespawn.remove(this, &WatchVideoToContinueGame::OnPlayerRespawn);
  Ace::OnDisable();
}

void WatchVideoToContinueGame::Update() {
  // A tenth per second, so a full countdown takes 10 s. The clamp lands on exactly 1.0f, which is
  // what makes the equality test at the end of this method dependable.
  fill_ = std::min(1.0f, fill_ + gr::Time::deltaTime * 0.1f);
  // The ring's fill is the clock; without the ring the countdown still runs.
  if (fillmage)
    fillmage->fillAmount = fill_;
  else
    reportMissing("fillmage");
  // Mapped backwards, from fromCounter down to 0: with fromCounter at 10, a fill of 0.3 shows 7.
  // fromCounter changes only the number shown, not the length of the countdown.
  if (counter)
    counter->text = std::to_string(RoundToInt(Extensions::Remap(fill_, 0, 1, static_cast<float>(fromCounter), 0)));
  else
    reportMissing("counter");
  if (fill_ == 1.0f) showFailureScreen();
}

void WatchVideoToContinueGame::showFailureScreen() {
  if (gameEnd)
    gameEnd->SetActive(true);
  else
    reportMissing("gameEnd");
  if (Watchvediomenu)
    Watchvediomenu->SetActive(false);
  else
    reportMissing("Watchvediomenu");
}

void WatchVideoToContinueGame::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::WatchVideo) ForContinueGame();
  if (command == Commands::NoThanks) declineContinue();
}

void WatchVideoToContinueGame::declineContinue() {
  // A press that comes after the countdown has ended, or while the offer is closed, must not open
  // the failure screen again.
  if (!isActiveAndEnabled() || fill_ >= 1.0f) return;
  // Set at once, so that rewardedVideoOffer stops naming the offer without waiting for the next
  // Update.
  fill_ = 1.0f;
  if (fillmage) fillmage->fillAmount = fill_;
  if (counter) counter->text = "0";
  showFailureScreen();
}

void WatchVideoToContinueGame::ForContinueGame() {
  PlayerSingleShotSound(Sounds::Click);
  // The countdown keeps running while the request is out. A watched replay shows no video.
  if (!ReplayWatch::watching) AceEvents::showVideo.raiseIfSubscribed();
}

void WatchVideoToContinueGame::afterWatchedVideo() {
  AceEvents::OnPlayerRespawn.raiseIfSubscribed();
  if (HUD)
    HUD->SetActive(true);
  else
    reportMissing("HUD");
}

void WatchVideoToContinueGame::OnPlayerRespawn(const gr::Variant&, const gr::EventArgs*) { resumeLevel(); }

std::string WatchVideoToContinueGame::rewardedVideoOffer() const {
  // continued_ needs its own test because resumeLevel leaves fill_ where the countdown stood,
  // below 1.
  return isActiveAndEnabled() && !continued_ && fill_ < 1.0f ? "continue" : "";
}

void WatchVideoToContinueGame::resumeLevel() {
  if (continued_) return;
  continued_ = true;
  GameController::TimeEnd = false;
  // Back what ran out; the level's time budget grows with the time given, so the time taken
  // (and the coins of a win) count the whole time played.
  if (gameTime <= 0) {
    const float back = timeGivenBack(MaxGameTime);
    gameTime = back;
    MaxGameTime += back;
  }
  if (CurrentBullets <= 0) CurrentBullets = bulletsGivenBack(MaxBullets);
  // The level's music again (it stopped when the level ended).
  {
    const std::string level = GameController::placeName();
    if (level.find("Forest") != std::string::npos) PlayLoopSpound(Sounds::ForestLevelBG);
    if (level.find("Street") != std::string::npos) PlayLoopSpound(Sounds::StreetLevelBG);
    if (level.find("Airport") != std::string::npos) PlayLoopSpound(Sounds::AirportLevelBG);
  }
  INGameUI* ui = FindObjectOfType<INGameUI>(true);
  if (!ui) {
    reportMissing("an in-level interface (the gun and the panels are left as they are)");
    if (Watchvediomenu) Watchvediomenu->SetActive(false);
    return;
  }
  if (ui->CrossHair) ui->CrossHair->SetActive(true);
  if (ui->GunControl) ui->GunControl->setEnabled(true);
  ui->UpdateUi();
  // Last: closing the failure panel disables this offer with it.
  if (ui->GameFailMenu)
    ui->GameFailMenu->SetActive(false);
  else if (Watchvediomenu)
    Watchvediomenu->SetActive(false);
}

// Update can come here on every frame while a reference is missing; the set of names already
// logged keeps that from flooding the log.
void WatchVideoToContinueGame::reportMissing(const char* field) {
  // A scene-authoring error, said once per field.
  if (!reported_.insert(field).second) return;
  gr::Log::error("WatchVideoToContinueGame on '" + gameObject()->name + "': " + field +
                 " is not set; the step that needs it is skipped");
}

GR_REGISTER(WatchVideoToContinueGame, [](gr::TypeBuilder<WatchVideoToContinueGame>& t) {
  t.base<Ace>();
  GR_FIELDS(t, fillmage, counter, gameEnd, Watchvediomenu, HUD, fromCounter, reasonText, rewardText, continueUsedNote);
  t.method("ForContinueGame", &WatchVideoToContinueGame::ForContinueGame);
  t.method("afterWatchedVideo", &WatchVideoToContinueGame::afterWatchedVideo);
  t.method("declineContinue", &WatchVideoToContinueGame::declineContinue);
})
