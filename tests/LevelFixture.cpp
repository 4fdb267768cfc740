/*
 * Builds small levels on disk and runs the real engine on them. levelJson() writes a scene's text,
 * useScenes() stores the scenes with the templates they name and resets the engine onto that
 * folder, and startLevel() loads one. The lookups then find the HUD, gun and bottles of the
 * running level, and until() moves it forward in time. SetUp() and TearDown() give each test a
 * folder of its own.
 */
#include "LevelFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/AceEvents.h"
#include "gameplay/GameController.h"

namespace fs = std::filesystem;

namespace grtest {

// A shot that always misses: it uses up a bullet and counts as both fired and missed, without
// aiming at anything.
void StandInGun::fire() {
  auto* g = gameObject()->GetComponent<PlayerGunController>();
  // No shot while the gun controller on the same object is missing or disabled, or when the
  // bullets are gone.
  if (!g || !g->isActiveAndEnabled() || CurrentBullets <= 0) return;
  --CurrentBullets;
  ++FiredShotCount;
  ++missedShots;
  AceEvents::AceActionCall.raise("UpdateUi");
  // The last bullet ends the level only if targets remain: with 2 of 3 destroyed the event is
  // raised, with 3 of 3 it is not.
  if (CurrentBullets == 0 && TargetDestroyed < TotalTargets) AceEvents::OnGameEnd.raise("");
}

GR_REGISTER(StandInGun, [](gr::TypeBuilder<StandInGun>& t) { t.base<Ace>(); })

size_t EventLog::count(const std::string& s) const { return static_cast<size_t>(std::count(senders.begin(), senders.end(), s)); }

namespace {
// The INGameUI fields find their objects by path from "HUD", so a renamed child needs its path
// changed as well. The pause, results and failure panels start inactive.
const char* kHudTemplate = R"({"object": {"name": "HUD", "components": [{"type": "INGameUI",
  "HUDMenu": "HUD/HUDPanel", "ResumeMenu": "HUD/PausePanel", "GameEndMenu": "HUD/ResultsPanel",
  "GameFailMenu": "HUD/FailPanel", "CrossHair": "HUD/CrossHair",
  "SpeakerOn": "HUD/HUDPanel/SoundON", "SpeakerOff": "HUD/HUDPanel/SoundOFF",
  "BulletText": "HUD/HUDPanel/Bullets", "MissCountText": "HUD/HUDPanel/Misses",
  "TargetsCountText": "HUD/HUDPanel/Targets", "ScoreText": "HUD/HUDPanel/Score", "TimeText": "HUD/HUDPanel/Time"}],
  "children": [
    {"name": "HUDPanel", "children": [
      {"name": "Bullets", "components": [{"type": "Text"}]},
      {"name": "Misses", "components": [{"type": "Text"}]},
      {"name": "Targets", "components": [{"type": "Text"}]},
      {"name": "Score", "components": [{"type": "Text"}]},
      {"name": "Time", "components": [{"type": "Text"}]},
      {"name": "Pause", "components": [{"type": "AceButton", "canVibrate": false}]},
      {"name": "SoundON", "active": false, "components": [{"type": "AceButton", "canVibrate": false}]},
      {"name": "SoundOFF", "components": [{"type": "AceButton", "canVibrate": false}]}]},
    {"name": "PausePanel", "active": false, "children": [
      {"name": "Resume", "components": [{"type": "AceButton", "canVibrate": false}]},
      {"name": "Restart", "components": [{"type": "AceButton", "canVibrate": false}]},
      {"name": "MainMenu", "components": [{"type": "AceButton", "canVibrate": false}]}]},
    {"name": "ResultsPanel", "active": false, "children": [
      {"name": "NextLevel", "components": [{"type": "AceButton", "canVibrate": false}]}]},
    {"name": "FailPanel", "active": false},
    {"name": "CrossHair", "active": false}]}})";

// The name is pasted into the JSON unescaped, so it must not hold quotes or backslashes.
std::string gunTemplate(const std::string& name) {
  return R"({"object": {"name": ")" + name + R"(", "tag": "Player", "components": [{"type": "PlayerGunController"}, {"type": "StandInGun"}],
    "children": [{"name": "GunCamera", "tag": "Player", "components": [{"type": "Camera"}]}]}})";
}

// The folders are made first, since ofstream does not create missing ones.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}
}  // namespace

void LevelTest::SetUp() {
  GameTest::SetUp();
  // mkdtemp overwrites the six X characters in place with a unique ending, so it needs this
  // writable string and not a constant.
  std::string tmpl = (fs::temp_directory_path() / "gr-level-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir = tmpl;
  AceEvents::OnGameEnd.add(&gameEnds, &EventLog::on);
}

// The game is torn down before its asset folder is deleted.
void LevelTest::TearDown() {
  GameTest::TearDown();
  // With an error code remove_all does not throw, so a failed clean-up leaves files behind but
  // does not fail the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Joins the scene from text pieces, and the commas depend on their order. Optional objects before
// Main Camera end with a comma, because that object always follows; those after Tutorial begin
// with one, because Tutorial always comes before them.
std::string LevelTest::levelJson(const LevelOptions& o) {
  // The names given here for the HUD, sound and guns are those of the template files that
  // useScenes() writes; the two must agree.
  std::string s = R"({"objects": [
    {"name": "GameController", "components": [{"type": "GameController", "GameUI": "TestHUD", "SoundControllerObj": "TestSound", "Players": ["TestGun0", "TestGun1"]}]},)";
  // The copy is named "HUD" because the paths inside the template begin with that name.
  if (o.hudInScene) s += R"({"template": "TestHUD", "name": "HUD"},)";
  if (o.gunInScene)
    s += R"({"name": "SceneGun", "tag": "Player", "components": [{"type": "PlayerGunController"}, {"type": "StandInGun"}],
             "children": [{"name": "SceneGunCamera", "tag": "Player", "components": [{"type": "Camera"}]}]},)";
  s += R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "spwanPoint", "position": [1, 2, 3], "rotation": [0, 90, 0]},
    {"name": "Tutorial", "components": [{"type": "Tutorial", "TutoContainer": "Tutorial/Instructions")";
  // The path is left out when the scene has no HUD of its own, as it would point at nothing in the
  // scene.
  if (o.hudInScene) s += R"(, "HudMenu": "HUD/HUDPanel")";
  if (o.startCue) s += R"(, "StartCue": "Tutorial/StartCue")";
  s += R"(}], "children": [{"name": "Instructions", "active": false}, {"name": "StartCue", "active": false}]})";
  // Two bottles become Bottle0 and Bottle1; a count of 0 adds none.
  for (int i = 0; i < o.bottles; ++i)
    s += R"(, {"name": "Bottle)" + std::to_string(i) + R"(", "tag": "Target", "components": [{"type": "Target"}]})";
  if (o.soundInScene) s += R"(, {"name": "SceneSound", "components": [{"type": "SoundController"}]})";
  return s + "]}";
}

// Replaces the engine's assets with the given scenes, as pairs of name and JSON text. It has to
// run before startLevel(), which loads from this folder.
void LevelTest::useScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, json] : scenes) {
    list.push_back(name);
    write(fs::path(dir) / "scenes" / (name + ".json"), json);
  }
  write(fs::path(dir) / "scenes.json", nlohmann::json{{"scenes", list}}.dump());
  write(fs::path(dir) / "templates" / "TestHUD.json", kHudTemplate);
  write(fs::path(dir) / "templates" / "TestSound.json", R"({"object": {"name": "Sound", "components": [{"type": "SoundController"}]}})");
  write(fs::path(dir) / "templates" / "TestGun0.json", gunTemplate("Gun0"));
  write(fs::path(dir) / "templates" / "TestGun1.json", gunTemplate("Gun1"));
  gr::EngineConfig cfg;
  // A fixed seed, so that the engine's random choices start alike in each run.
  cfg.seed = 1234;
  cfg.assetDir = dir;
  gr::Engine::reset(cfg);
  // Set after the reset, so that the hook belongs to the engine the test goes on to use.
  engine().hooks().sceneLoaded = [this](gr::Scene&) { ++sceneLoads; };
}

// A failed assertion leaves this helper but not the test that called it, which runs on without the
// level.
void LevelTest::startLevel(const std::string& name) {
  ASSERT_TRUE(engine().loadSceneNow(name)) << name;
}

// Takes the first one found, or null when the level has no HUD.
INGameUI* LevelTest::hud() {
  auto all = gr::Component::FindObjectsOfType<INGameUI>(true);
  return all.empty() ? nullptr : all.front();
}

// Goes through GameController::currentPlayer, so it gives the gun in play and not just any gun in
// the scene; null when there is none.
PlayerGunController* LevelTest::gun() {
  gr::GameObject* g = GameController::currentPlayer.get();
  return g ? g->GetComponent<PlayerGunController>() : nullptr;
}

StandInGun* LevelTest::trigger() {
  gr::GameObject* g = GameController::currentPlayer.get();
  return g ? g->GetComponent<StandInGun>() : nullptr;
}

std::vector<Target*> LevelTest::bottles() { return gr::Component::FindObjectsOfType<Target>(true); }

// The 1e-9 allows for rounding in the summed frame times: a clock a hair short of t does not cost
// an extra frame. Level time must be advancing, or the loop would not end.
void LevelTest::until(double t) {
  while (gr::Time::timeSinceLevelLoad + 1e-9 < t) frames(1);
}

}  // namespace grtest
