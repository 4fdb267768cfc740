/*
 * Runs one chain of checks and returns at the first that fails, so their order decides which
 * notice the player sees. Every refusal falls back to the front of the scene list.
 */
#include "app/LinkScene.h"

#include <algorithm>
#include <regex>

#include "core/PrefKeys.h"
#include "engine/PlayerPrefs.h"
#include "menus/PlayerSelectionMenu.h"

LinkChoice chooseLinkScene(const std::string& asked, const std::vector<std::string>& scenes) {
  const std::string start = scenes.empty() ? std::string() : scenes.front();
  // With an empty scene list nothing is found, so the result is an empty scene name with this
  // notice.
  if (std::find(scenes.begin(), scenes.end(), asked) == scenes.end())
    return {start, "This link's level isn't part of the game"};
  // The notice is read before anything else, whatever the link says.
  if (gr::PlayerPrefs::GetInt(PrefKeys::PrivacyPolicy, 0) != 1) return {start, ""};
  if (asked == "MainMenu") return {asked, ""};
  static const std::regex level("(Forest|Street|Airport)Level([0-9]+)");
  std::smatch m;
  if (!std::regex_match(asked, m, level)) return {start, ""};  // a scene of the game's own making
  const int n = std::stoi(m[2].str());
  // ForestLevel4 needs the saved unlock value of ForestLevel3 to be 1; a level numbered 1 has none
  // before it and skips the test.
  if (n > 1 && gr::PlayerPrefs::GetInt(PrefKeys::LevelUnlock(m[1].str() + "Level" + std::to_string(n - 1)), 0) != 1)
    return {start, "This link's level is still locked: win the levels before it first"};
  const int gun = gr::PlayerPrefs::GetInt(PrefKeys::PlayerIndex, 0);
  if (gun != 0 && !PlayerSelectionMenu::owned(gun))  // the first gun is everyone's
    return {start, "Pick a gun that you own in the menu, then open the level"};
  return {asked, ""};
}
