// The names of the looping sounds (music and ambience) that code asks for. They are scene
// data: the sound controller's loop children must be named so that their names contain them.
#pragma once
#include <string>

class LoopSounds {
 public:
  static const std::string MainMenuBG;
  static const std::string ForestLevelBG;
  static const std::string StreetLevelBG;
  static const std::string AirportLevelBG;
  static const std::string AirportLevel_AmbientNoise;
  static const std::string StreetLevel_AmbientNoise;
  static const std::string ForestLevel_AmbientNoise;
};
