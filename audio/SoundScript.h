// Starts a level's environment music and ambience when its scene starts, chosen by the scene's
// name: "Forest", "Street" or "Airport" in it. Requests go through the sound events, so the
// scene's SoundController plays them.
#pragma once
#include <string>

#include "core/Ace.h"

class SoundScript : public Ace {
 public:
  std::string LevelName;  // the active scene's name, taken when the scene starts

  void Start() override;
};
