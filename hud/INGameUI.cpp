#include "hud/INGameUI.h"

#include "audio/SingleShotSounds.h"
#include "core/Commands.h"
#include "core/Upgrades.h"

#include "ui/AceButton.h"

#include "engine/Input.h"
#include "engine/ads/AdService.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/AceEvents.h"
#include "core/AceHelper.h"
#include "core/PrefKeys.h"
#include "core/PromoState.h"
#include "core/ReplayWatch.h"
#include "core/Rounding.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerGunController.h"
#include "core/NumberedName.h"
#include "ui/SettingsPanel.h"
#include "ui/AceButton.h"
#include "ui/AceTimer.h"

namespace {
const std::string kMainMenu = "MainMenu";
}

void INGameUI::OnEnable() {
  Ace::OnEnable();
  AceEvents::OnGameStart.add(this, &INGameUI::OnGameStart);
  AceEvents::OnGameEnd.add(this, &INGameUI::OnGameEnd);
  AceEvents::OnGameEnd.add<INGameUI>(this, &INGameUI::UpdateUi);
  AceEvents::AceActionCall.add<INGameUI>(this, &INGameUI::UpdateUi);
  gr::AppPause::changed.add(this, &INGameUI::OnAppPause);
  disableAllAtaStart();
  gr::Time::timeScale = 1;
  InvokeRepeating("UpdateUi", 2.0f, 2.0f);
}

void INGameUI::OnDisable() {
  AceEvents::OnGameStart.remove(this, &INGameUI::OnGameStart);
  AceEvents::OnGameEnd.remove(this, &INGameUI::OnGameEnd);
  AceEvents::OnGameEnd.remove<INGameUI>(this, &INGameUI::UpdateUi);
  AceEvents::AceActionCall.remove<INGameUI>(this, &INGameUI::UpdateUi);
  gr::AppPause::changed.remove(this, &INGameUI::OnAppPause);
  Ace::OnDisable();
}

void INGameUI::Start() {
  // The level controller has made the gun before anything starts.
  if (auto* gun = FindObjectOfType<PlayerGunController>()) GunControl = gun;
  // The mute switch lasts for the whole run: show the speaker that matches it, whatever the
  // scene left visible.
  const bool muted = gr::AudioListener::volume() <= 0.0f;
  show(SpeakerOn, "SpeakerOn", muted);
  show(SpeakerOff, "SpeakerOff", !muted);
}

void INGameUI::OnGameStart(const gr::Variant&, const gr::EventArgs*) {
  GameWon = false;
  gr::Scene* s = gr::Scene::active();
  const int32_t n = s ? static_cast<int32_t>(s->FindGameObjectsWithTag("Target").size()) : 0;
  currentTargetCount = n;
  // The rules' grants, plus what the store's upgrades add (nothing at level 0).
  const GameController* level = GameController::Static.get();
  MaxBullets = (level && level->spareBullets >= 0 ? n + level->spareBullets : bulletsFor(n)) + Upgrades::extraBullets();
  MaxGameTime = static_cast<float>(n) * 10.0f + Upgrades::extraSeconds();
  gameTime = MaxGameTime;
  show(HUDMenu, "HUDMenu", true);
  show(GameEndMenu, "GameEndMenu", false);
  show(ResumeMenu, "ResumeMenu", false);
  show(CrossHair, "CrossHair", true);
  CurrentBullets = MaxBullets;
  UpdateUi();
}

int32_t INGameUI::bulletsFor(int32_t targets) {
  const float n = static_cast<float>(targets);
  return RoundToInt(n / 1.5f + n);
}

void INGameUI::UpdateUi(const gr::Variant& sender, const gr::EventArgs*) {
  // Any sender that contains "UpdateUi" refreshes, as the rules ask (none of the level-end
  // senders does).
  if (containsCommand(sender.toString(), Senders::UpdateUi)) UpdateUi();
}

void INGameUI::UpdateUi() {
  // The bottles count themselves in a second after the scene loads; until then the level's own
  // count (found when play began) stands in, so the counter never reads "0/0".
  const int32_t total = std::max(TotalTargets, currentTargetCount);
  setText(TargetsCountText, "TargetsCountText", std::to_string(TargetDestroyed) + "/" + std::to_string(total));
  setText(MissCountText, "MissCountText", std::to_string(missedShots));
  setText(BulletText, "BulletText", std::to_string(CurrentBullets));
  setText(ScoreText, "ScoreText", std::to_string(GameScore));
  // Targets count themselves a second after the scene loads; before that 0 >= 0 is no win.
  if (TargetDestroyed >= TotalTargets && gr::Time::timeSinceLevelLoad > 1.0)
    StartCoroutine(AceHelper::waitThenCallback(1.0f, [this] { declareWin(); }));
}

void INGameUI::declareWin() {
  if (winDeclared_) return;  // later refreshes that saw the win change nothing
  // A bottle broken before every bottle had counted itself in can make the test pass for a
  // moment (1 of 1 counted); a second later the others have counted in and are still standing.
  if (TargetDestroyed < TotalTargets) return;
  winDeclared_ = true;
  show(CrossHair, "CrossHair", false);
  disableGun();
  show(HUDMenu, "HUDMenu", false);
  show(GameEndMenu, "GameEndMenu", true);
  GameWon = true;
  CancelInvoke();  // ends the repeating refresh
}

void INGameUI::OnGameEnd(const gr::Variant&, const gr::EventArgs*) {
  show(CrossHair, "CrossHair", false);
  disableGun();
  show(HUDMenu, "HUDMenu", false);
  show(GameFailMenu, "GameFailMenu", true);
}

void INGameUI::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string command = sender.toString();
  if (command == Commands::Pause) {
    show(CrossHair, "CrossHair", false);
    show(ResumeMenu, "ResumeMenu", true);
    show(HUDMenu, "HUDMenu", false);
    gr::Time::timeScale = 0;
  } else if (command == Commands::Resume) {
    show(CrossHair, "CrossHair", true);
    show(ResumeMenu, "ResumeMenu", false);
    show(HUDMenu, "HUDMenu", true);
    gr::Time::timeScale = 1;
  } else if (command == Commands::Restart || command == Commands::PlayAgain) {
    if (gr::Scene* s = gr::SceneManager::GetActiveScene()) LoadScene(s->name());
    GameRestart = true;
  } else if (command == Commands::Mainmenu || command == Commands::MainMenu) {
    LoadScene(kMainMenu);
  } else if (command == Commands::NextLevel) {
    PromoState::run.isGameComplete = true;
    Invoke("LoadMainMenu", 0.3f);
  } else if (command == Commands::WatchRun) {
    if (gr::Scene* s = gr::SceneManager::GetActiveScene(); s && ReplayWatch::watch) ReplayWatch::watch(s->name());
  } else if (command == Commands::SoundON) {
    AceEvents::playSound.raiseIfSubscribed();
    show(SpeakerOn, "SpeakerOn", false);
    show(SpeakerOff, "SpeakerOff", true);
  } else if (command == Commands::SoundOFF) {
    AceEvents::MuteSound.raiseIfSubscribed();
    show(SpeakerOn, "SpeakerOn", true);
    show(SpeakerOff, "SpeakerOff", false);
  }
}

std::string INGameUI::nextLevelName(const std::string& levelScene, std::string& error) {
  // A star level ("Level_3") goes on to the next star level.
  if (const std::optional<NumberedName> n = NumberedName::parse(levelScene);
      n && n->prefix == "Level" && n->number < INT32_MAX && levelScene == PrefKeys::NumberedLevel(n->number))
    return PrefKeys::NumberedLevel(n->number + 1);
  // The rules' parse: a name that contains "Airport" has a 12-character prefix, any other 11.
  const size_t prefixLength = levelScene.find("Airport") != std::string::npos ? 12 : 11;
  if (levelScene.size() <= prefixLength) {
    error = "the scene name '" + levelScene + "' has no level number after its first " + std::to_string(prefixLength) + " characters";
    return {};
  }
  const std::string prefix = levelScene.substr(0, prefixLength);
  const std::string digits = levelScene.substr(prefixLength);
  int32_t number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size() || number == INT32_MAX) {
    error = "the level number '" + digits + "' of the scene '" + levelScene + "' is not a decimal number";
    return {};
  }
  return prefix + std::to_string(number + 1);
}

void INGameUI::LoadMainMenu() {
  gr::Scene* s = gr::SceneManager::GetActiveScene();
  if (!s) return;
  std::string error;
  const std::string next = nextLevelName(s->name(), error);
  if (next.empty()) return gr::Log::error("NextLevel: " + error + "; no scene is loaded");
  if (gr::Engine::get().buildIndexOf(next) < 0) {
    // The last level of an environment: back to the menu, which opens at the gun selection
    // (the next-level flag is set) so the player can go on in another environment.
    gr::Log::info("NextLevel: '" + s->name() + "' is the last level of its environment; loading " + kMainMenu);
    return LoadScene(kMainMenu);
  }
  LoadScene(next);
}

void INGameUI::magnetTimerExample() {
  if (!MagnetTimer) return reportMissing("MagnetTimer");
  MagnetTimer->StartTimer(20);
}

void INGameUI::disableAllAtaStart() {
  show(GameEndMenu, "GameEndMenu", false);
  show(HUDMenu, "HUDMenu", false);
  show(ResumeMenu, "ResumeMenu", false);
}

void INGameUI::OnAppPause(const gr::Variant&, const gr::EventArgs*) {
  // The game left for another window or the background: a level in play pauses on its pause
  // panel, so that coming back shows the panel instead of dropping the player into play.
  if (gr::AppPause::paused() && HUDMenu && HUDMenu->activeInHierarchy()) pressPanelButton(HUDMenu.get(), Commands::Pause);
}

void INGameUI::pressPanelButton(gr::GameObject* panel, const char* button) {
  for (AceButton* b : panel->GetComponentsInChildren<AceButton>())
    if (b->gameObject()->name == button && b->isActiveAndEnabled()) {
      b->press();
      return;
    }
}

void INGameUI::Update() {
  using gr::Input;
  if (!Input::GetKeyDown("escape") && !Input::GetKeyDown("gamepad start") && !Input::GetKeyDown("gamepad b")) return;
  if (SettingsPanel::ownsBackKey()) return;  // the settings over the pause panel close first
  gr::GameObject* panel = nullptr;
  const char* button = nullptr;
  if (ResumeMenu && ResumeMenu->activeInHierarchy()) {
    panel = ResumeMenu.get();
    button = Commands::Resume;
  } else if (HUDMenu && HUDMenu->activeInHierarchy()) {
    panel = HUDMenu.get();
    button = Commands::Pause;
  }
  if (!panel) return;  // the results or failure panel: nothing to pause
  pressPanelButton(panel, button);
}

void INGameUI::LateUpdate() {
  setText(TimeText, "TimeText", std::to_string(RoundToInt(gameTime)));
  warnOfLowTime();
}

void INGameUI::warnOfLowTime() {
  if (!TimeText) return;
  // The last ten seconds of play: the counter turns red and pulses, with a soft tick a second.
  const bool low = GameController::StartTime && !GameController::TimeEnd && !GameWon && gameTime > 0 &&
                   gameTime < kLowTimeSeconds && HUDMenu && HUDMenu->activeInHierarchy();
  gr::Transform& t = TimeText->transform();
  if (!low) {
    if (lowTimeShown_) {
      TimeText->color = timeColour_;
      t.setLocalScale(gr::Vec3(1));
      lowTimeShown_ = false;
    }
    lastTick_ = -1;
    return;
  }
  if (!lowTimeShown_) {
    timeColour_ = TimeText->color;
    lowTimeShown_ = true;
  }
  const float frac = gameTime - std::floor(gameTime);
  const float pulse = 1.0f + 0.18f * frac * frac;  // swells as each second begins, then settles
  t.setLocalScale(gr::Vec3(pulse, pulse, 1));
  TimeText->color = gr::Color(1.0f, 0.25f + 0.2f * (1.0f - frac), 0.2f, timeColour_.a);
  const int second = static_cast<int>(std::ceil(gameTime));
  if (second != lastTick_) {
    if (lastTick_ >= 0) PlayerSingleShotSound(SingleShotSounds::TimeTick);
    lastTick_ = second;
  }
}

void INGameUI::show(gr::Ref<gr::GameObject>& panel, const char* field, bool active) {
  if (!panel) return reportMissing(field);
  panel->SetActive(active);
}

void INGameUI::disableGun() {
  if (!GunControl) return reportMissing("GunControl");
  GunControl->setEnabled(false);
}

void INGameUI::setText(gr::Ref<gr::Text>& text, const char* field, const std::string& value) {
  if (!text) return reportMissing(field);
  text->text = value;
}

void INGameUI::reportMissing(const char* field) {
  // A scene-authoring error: only the step that needs the reference is skipped. Said once.
  if (!reported_.insert(field).second) return;
  gr::Log::error("INGameUI on '" + gameObject()->name + "': " + field + " is not set; the steps that need it are skipped");
}

GR_REGISTER(INGameUI, [](gr::TypeBuilder<INGameUI>& t) {
  t.base<Ace>();
  GR_FIELDS(t, HUDMenu, ResumeMenu, GameEndMenu, GameFailMenu, CrossHair, MagnetTimer, SpeakerOn, SpeakerOff, BulletText,
            MissCountText, TargetsCountText, ScoreText, GunControl, TimeText, currentTargetCount);
  t.method("UpdateUi", static_cast<void (INGameUI::*)()>(&INGameUI::UpdateUi));
  t.method("LoadMainMenu", &INGameUI::LoadMainMenu);
  t.method("magnetTimerExample", &INGameUI::magnetTimerExample);
  t.method("disableAllAtaStart", &INGameUI::disableAllAtaStart);
})
