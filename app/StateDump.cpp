#include "app/StateDump.h"

#include "core/NumberedName.h"
#include "core/ReplayWatch.h"

#include "core/Ace.h"
#include "core/DevKeys.h"
#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "core/Upgrades.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/ui/Graphic.h"
#include "gameplay/DragInput.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerGunController.h"
#include "hud/INGameUI.h"
#include "ads/ExternalPromoHandling.h"
#include "menus/Menus.h"
#include "menus/PlayerSelectionMenu.h"
#include "menus/LevelStars.h"
#include "menus/LevelUnLocker.h"
#include "menus/UnlockLevel.h"
#include "ui/MenusTweenHolder.h"
#include "ui/SaveNotice.h"

namespace {
nlohmann::json fieldJson(const gr::TransformRef& t) { return t ? nlohmann::json(t.gameObject()->name) : nlohmann::json(nullptr); }
template <class T>
nlohmann::json fieldJson(const T& v) {
  if constexpr (std::is_enum_v<T>)
    return gr::enumNames<T>()->at(static_cast<size_t>(v));
  else
    return v;
}
}  // namespace

template <class S>
void addFields(nlohmann::json& j, const S& state) {
  forEachStateField(state, [&](const char* section, const char* name, const auto& v) { j[section][name] = fieldJson(v); });
}

nlohmann::json stateDump() {
  nlohmann::json j;
  gr::Scene* s = gr::Engine::get().scene();
  j["scene"] = s ? s->name() : "";
  j["time"] = gr::Time::realtimeSinceStartup;  // real seconds run (a headless run's simulated time)
  j["frames"] = gr::Time::frameCount;
  // Where the gun points (Euler degrees of its object), so a replay's aim can be compared.
  if (s)
    if (auto* gun = s->FindObjectOfType<PlayerGunController>()) {
      const gr::Vec3 e = gun->transform().eulerAngles();
      j["gun"] = {{"name", gun->gameObject()->name}, {"pitch", e.x}, {"yaw", e.y}};
    }
  // Tilt aiming: whether a motion sensor reports, the device's pose, whether the level tilts and
  // the turn it has given the gun so far; and the buzzes asked for and those the device was given.
  {
    const gr::Vec2 pose = gr::Input::devicePose();
    nlohmann::json aim = {{"sensor", gr::Input::hasMotionSensor()}, {"pose", {pose.x, pose.y}}, {"tiltChosen", DragInput::tiltChosen()}};
    if (DragInput* d = s ? s->FindObjectOfType<DragInput>() : nullptr) {
      const gr::Vec2 turn = d->tiltFilter().turn();
      aim["tilting"] = d->tilting();
      aim["tiltTurn"] = {turn.x, turn.y};
    }
    j["aim"] = aim;
    j["haptics"] = {{"asked", gr::Platform::vibrations}, {"given", gr::Platform::pulses}};
  }
  addFields(j, Ace::level);
  j["GameController"]["gun"] = GameController::currentPlayer ? nlohmann::json(GameController::currentPlayer->name) : nlohmann::json(nullptr);
  // The player's settings as the game applies them (clamped), whether stored or not.
  j["settings"] = {{"AimSensitivity", GameSettings::aimSensitivity()},
                   {"MusicVolume", GameSettings::musicVolume()},
                   {"EffectsVolume", GameSettings::effectsVolume()},
                   {"Vibration", GameSettings::vibration() ? 1 : 0},
                   {"Graphics", static_cast<int>(GameSettings::graphics())},
                   {"GraphicsName", GameSettings::graphicsName(GameSettings::graphics())},
                   {"LeftHanded", GameSettings::leftHanded() ? 1 : 0}};
  // Progression as the selections show it: the gun on display, the owned guns, the videos each
  // gun still needs, and each level button of the menu (open, locked, or soon when not built).
  nlohmann::json progress;
  progress["gunOnDisplay"] = PlayerSelectionMenu::instance ? PlayerSelectionMenu::instance->playerIndex
                                                           : gr::PlayerPrefs::GetInt(PrefKeys::PlayerIndex, 0);
  nlohmann::json owned = nlohmann::json::array(), videos = nlohmann::json::array();
  for (int i = 0; i < PlayerSelectionMenu::kGuns; ++i) {
    if (PlayerSelectionMenu::owned(i)) owned.push_back(i);
    videos.push_back(gr::PlayerPrefs::GetInt(PrefKeys::TrainVideoCount(i), 0));
  }
  progress["ownedGuns"] = owned;
  progress["videosNeeded"] = videos;
  nlohmann::json levels = nlohmann::json::object();
  if (s)
    for (UnlockLevel* u : s->FindObjectsOfType<UnlockLevel>(true)) {
      const std::string& name = u->gameObject()->name;
      levels[name] = gr::Engine::get().buildIndexOf(name) < 0 ? "soon"
                     : (u->PreLevelName.empty() || gr::PlayerPrefs::GetInt(PrefKeys::LevelUnlock(u->PreLevelName), 0) == 1) ? "open"
                                                                                                                               : "locked";
    }
  progress["levels"] = levels;
  // The star levels: the one the next video completes, and the stars of each so far.
  progress["nextLevel"] = gr::PlayerPrefs::GetString(PrefKeys::nextLevel, PrefKeys::nextLevelDefault);
  nlohmann::json stars = nlohmann::json::object();
  if (s)
    for (LevelUnLocker* u : s->FindObjectsOfType<LevelUnLocker>(true))
      stars[u->gameObject()->name] = gr::PlayerPrefs::GetInt(u->gameObject()->name, 0);
  progress["starLevels"] = stars;
  // The stars of every level of the build (0: not won yet), and their total of the most there are.
  nlohmann::json levelStars = nlohmann::json::object();
  for (const std::string& name : gr::Engine::get().sceneList())
    if (LevelStars::isLevel(name)) levelStars[name] = LevelStars::of(name);
  progress["stars"] = levelStars;
  const LevelStars::Total total = LevelStars::total();
  progress["starTotal"] = {{"stars", total.stars}, {"most", total.most}};
  progress["upgrades"] = {{Upgrades::Bullets, Upgrades::level(Upgrades::Bullets)},
                          {Upgrades::Time, Upgrades::level(Upgrades::Time)},
                          {Upgrades::Steady, Upgrades::level(Upgrades::Steady)}};
  j["progress"] = progress;
  // The best runs kept to be watched, and whether one is being watched now.
  nlohmann::json kept = nlohmann::json::array();
  for (const std::string& name : gr::Engine::get().sceneList())
    if (levelTitle(name) != name && ReplayWatch::has(name)) kept.push_back(name);
  j["replay"] = {{"watching", ReplayWatch::watching}, {"playing", ReplayWatch::playing}, {"kept", kept}};
  // The HUD's panels that are showing.
  nlohmann::json panels = nlohmann::json::array();
  if (s)
    for (INGameUI* hud : s->FindObjectsOfType<INGameUI>())
      for (const gr::Ref<gr::GameObject>* p : {&hud->HUDMenu, &hud->ResumeMenu, &hud->GameEndMenu, &hud->GameFailMenu})
        if (*p && (*p)->activeInHierarchy()) panels.push_back((*p)->name);
  j["activePanels"] = panels;
  // What the HUD's counters read, as the player sees them.
  nlohmann::json counters = nlohmann::json::object();
  if (s)
    if (INGameUI* hud = s->FindObjectOfType<INGameUI>())
      for (auto [name, text] : {std::pair{"bullets", &hud->BulletText}, {"time", &hud->TimeText}, {"targets", &hud->TargetsCountText}})
        if (*text) counters[name] = (*text)->text;
  j["hudTexts"] = counters;
  addFields(j, Menus::state);
  addFields(j, ExternalPromoHandling::promo);
  // The menu panels that are active, by tween group, and where their tweens stand.
  nlohmann::json menuPanels = nlohmann::json::array();
  if (s)
    for (MenusTweenHolder* h : s->FindObjectsOfType<MenusTweenHolder>())
      for (const MenuTween& m : h->MenuTweens)
        for (const gr::Ref<AceTweener>& t : m.tweens)
          if (t && t->gameObject()->activeInHierarchy())
            menuPanels.push_back({{"group", m.MenuName}, {"panel", t->gameObject()->name}, {"tween", t->phase()}});
  j["menuPanels"] = menuPanels;
  // The 3D view's quality: the player's setting and the steps in force.
  {
    const gr::AdaptiveQuality& aq = gr::AdaptiveQuality::get();
    const gr::QualitySteps q = aq.steps();
    const char* modes[] = {"Auto", "Low", "High"};
    j["quality"] = {{"mode", modes[static_cast<int>(aq.mode())]},
                    {"steering", aq.steering()},
                    {"inCharge", aq.inCharge()},
                    {"step", aq.step()},
                    {"steps", aq.ladder().size()},
                    {"changes", aq.changes()},
                    {"renderScale", q.renderScale},
                    {"samples", q.samples},
                    {"shadowMapSize", q.shadowMapSize},
                    {"lastWindow", {{"frames", aq.lastWindow().frames},
                                    {"medianMs", aq.lastWindow().medianMs},
                                    {"p95Ms", aq.lastWindow().p95Ms},
                                    {"presentMs", aq.lastWindow().presentMs}}},
                    {"describe", aq.describe()}};
    // The frames of the scene in view after its first 3 s, and the changes made in it.
    const gr::AdaptiveQuality::SceneReport r = aq.sceneReport(3.0);
    j["quality"]["scene"] = {{"framesAfter3s", r.frames}, {"medianMsAfter3s", r.medianMs}, {"p95MsAfter3s", r.p95Ms},
                             {"changes", r.changes}, {"lastChangeAt", r.lastChangeAt}};
  }
  // The notice that progress is not being saved, as the screen shows it (empty when none shows).
  std::string notice;
  if (s)
    for (SaveNotice* n : s->FindObjectsOfType<SaveNotice>())
      if (n->box && n->box->activeInHierarchy() && n->message) notice = n->message->text;
  j["saveNotice"] = notice;
  j["prefs"] = nlohmann::json::parse(gr::PlayerPrefs::dumpJson(0));
  return j;
}

// A build whose default is on keeps the keys on even when `enabled` is false.
void configureDevKeys(bool enabled) { DevKeys::enabled = enabled || DevKeys::buildDefault; }
