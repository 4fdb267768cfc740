/*
 * Builds levels that can be played to their end, on top of the level fixture. playLevel() writes
 * the scenes, rewrites the HUD template with full results and failure panels, and loads the level;
 * breakAll() or runOutOfBullets() then brings it towards a win or a loss, and the accessors reach
 * the screens by their path in the HUD. The paths inside the JSON, the names of its objects and
 * the paths in the accessors have to agree, so a renamed object must be changed in each of them.
 */
#include "LevelEndFixture.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/ui/Graphic.h"

namespace grtest {

namespace {

// The results and failure panels, in place of the empty ones of the level tests' HUD.
const char* kResultsPanel = R"({"name": "ResultsPanel", "active": false, "components": [{"type": "GameEnd",
  "finalScore": "HUD/ResultsPanel/Container/Score", "bestScore": "HUD/ResultsPanel/Container/Best",
  "ErnedCurrencyText": "HUD/ResultsPanel/Container/Coins", "LevelTime": "HUD/ResultsPanel/Container/Stats/Time",
  "TargetHit": "HUD/ResultsPanel/Container/Stats/Hits", "MissedShotText": "HUD/ResultsPanel/Container/Stats/Misses",
  "buttonGroup": "HUD/ResultsPanel/Container/Buttons", "newSticker": "HUD/ResultsPanel/Container/NewBest",
  "GameOverMenu": "HUD/FailPanel", "SlidingObject": ["HUD/ResultsPanel/Container/Stats"],
  "NextButton": "HUD/ResultsPanel/Container/Buttons/NextLevel", "Container": "HUD/ResultsPanel/Container"}],
 "children": [{"name": "Container", "children": [
    {"name": "Score", "components": [{"type": "Text"}]},
    {"name": "Best", "components": [{"type": "Text"}]},
    {"name": "Coins", "components": [{"type": "Text"}]},
    {"name": "NewBest"},
    {"name": "Stats", "children": [
      {"name": "Time", "components": [{"type": "Text"}]},
      {"name": "Hits", "components": [{"type": "Text"}]},
      {"name": "Misses", "components": [{"type": "Text"}]}]},
    {"name": "Buttons", "active": false, "children": [
      {"name": "NextLevel", "active": false, "components": [{"type": "AceButton", "canVibrate": false}]},
      {"name": "Restart", "components": [{"type": "AceButton", "canVibrate": false}]},
      {"name": "MainMenu", "components": [{"type": "AceButton", "canVibrate": false}]}]}]}]})";

// Offer is active and Failed is not, but neither shows until FailPanel itself is activated. The
// offer's "gameEnd" points at Failed, its sibling, so the failure screen can be shown with the
// offer hidden.
const char* kFailPanel = R"({"name": "FailPanel", "active": false, "children": [
  {"name": "Offer", "components": [{"type": "WatchVideoToContinueGame", "fillmage": "HUD/FailPanel/Offer/Ring",
     "counter": "HUD/FailPanel/Offer/Counter", "gameEnd": "HUD/FailPanel/Failed",
     "Watchvediomenu": "HUD/FailPanel/Offer", "HUD": "HUD/HUDPanel"}],
   "children": [
     {"name": "Ring", "components": [{"type": "Image", "imageType": "Filled"}]},
     {"name": "Counter", "components": [{"type": "Text"}]},
     {"name": "WatchVideo", "components": [{"type": "AceButton", "canVibrate": false}]}]},
  {"name": "Failed", "active": false, "components": [{"type": "GameFail", "Message": "HUD/FailPanel/Failed/Message"}],
   "children": [
     {"name": "Message", "components": [{"type": "Text"}]},
     {"name": "Restart", "components": [{"type": "AceButton", "canVibrate": false}]},
     {"name": "MainMenu", "components": [{"type": "AceButton", "canVibrate": false}]}]}]})";

}  // namespace

void LevelEndTest::writeHud() {
  // The level tests' HUD with an ad service start-up first and the two panels filled in.
  const auto path = std::filesystem::path(dir) / "templates" / "TestHUD.json";
  // A missing or broken template makes parse throw, so the test stops here and not later on a HUD
  // without panels.
  nlohmann::json hud = nlohmann::json::parse(std::ifstream(path));
  nlohmann::json& root = hud["object"];
  // Put at the front of the list, ahead of the INGameUI component that the template already has.
  root["components"].insert(root["components"].begin(), nlohmann::json{{"type", "AdServiceStartup"}});
  // Children are matched by name and replaced whole, so each replacement must carry the same name;
  // the other children stay as they were.
  for (nlohmann::json& child : root["children"]) {
    if (child["name"] == "ResultsPanel") child = nlohmann::json::parse(kResultsPanel);
    if (child["name"] == "FailPanel") child = nlohmann::json::parse(kFailPanel);
  }
  // The temporary stream is flushed and closed at the end of this statement, so the level load
  // that follows reads the complete file.
  std::ofstream(path) << hud.dump();
}

void LevelEndTest::playLevel(const std::string& name, int bottles) {
  // useScenes() writes a plain TestHUD.json each time, so writeHud() has to come after it, and
  // before startLevel() loads the scene that uses the template.
  useScenes({{name, levelJson({.bottles = bottles})}, {"MainMenu", R"({"objects": []})"}});
  writeHud();
  Ace::GameRestart = true;  // a later level of the run: no tutorial, play starts at once
  startLevel(name);
}

void LevelEndTest::breakAll() {
  until(1.1);
  // bottles() is called once, before the first bottle breaks, so the loop walks a fixed list.
  for (Target* b : bottles()) b->OnDestroyed();
}

void LevelEndTest::runOutOfBullets() {
  // fire() spends nothing while the gun component is disabled, so the cap of 1000 ends a loop that
  // would otherwise never finish.
  for (int i = 0; i < 1000 && Ace::CurrentBullets > 0; ++i) trigger()->fire();
}

GameEnd* LevelEndTest::results() { return get<GameEnd>("HUD/ResultsPanel"); }
GameFail* LevelEndTest::failure() { return get<GameFail>("HUD/FailPanel/Failed"); }
WatchVideoToContinueGame* LevelEndTest::offer() { return get<WatchVideoToContinueGame>("HUD/FailPanel/Offer"); }

// The fallback text names the path, so a failed comparison tells which object or component was not
// found.
std::string LevelEndTest::textOf(const std::string& path) {
  auto* t = get<gr::Text>(path);
  return t ? t->text : "<no text at " + path + ">";
}

}  // namespace grtest
