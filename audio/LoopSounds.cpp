/*
 * Defines the loop names as strings copied from the Sounds constants, so a name is changed there;
 * static initializers in other source files may run before these are built.
 */
#include "audio/LoopSounds.h"

#include "core/Commands.h"

const std::string LoopSounds::MainMenuBG = Sounds::MainMenuBG;
const std::string LoopSounds::ForestLevelBG = Sounds::ForestLevelBG;
const std::string LoopSounds::StreetLevelBG = Sounds::StreetLevelBG;
const std::string LoopSounds::AirportLevelBG = Sounds::AirportLevelBG;
const std::string LoopSounds::AirportLevel_AmbientNoise = Sounds::AirportLevel_AmbientNoise;
const std::string LoopSounds::StreetLevel_AmbientNoise = Sounds::StreetLevel_AmbientNoise;
const std::string LoopSounds::ForestLevel_AmbientNoise = Sounds::ForestLevel_AmbientNoise;
