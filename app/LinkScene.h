// The scene that a link asks for (the page's ?scene=): a player's link opens a level only where
// the save would let the player open it from the menus (the privacy notice accepted, the level
// unlocked, the gun in hand owned), and the main menu once the notice is accepted. Anything else
// starts the game as it starts by itself (the splash, then the notice or the main menu), with a
// word for the player when the link asked for something the game cannot give.
#pragma once
#include <string>
#include <vector>

struct LinkChoice {
  std::string scene;   // the scene to open
  std::string notice;  // what to tell the player; empty when the link is followed
};

// Reads the open preference store. `scenes` is the build's scene list (index 0 first).
LinkChoice chooseLinkScene(const std::string& asked, const std::vector<std::string>& scenes);
