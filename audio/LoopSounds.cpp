/*
 * Defines each loop name as a string built during static initialisation, so initialisers of
 * statics in other source files must not rely on it.
 */
#include "audio/LoopSounds.h"

const std::string LoopSounds::MainMenuBG = "MainMenuBG";
const std::string LoopSounds::ForestLevelBG = "ForestLevelBG";
const std::string LoopSounds::StreetLevelBG = "StreetLevelBG";
const std::string LoopSounds::AirportLevelBG = "AirportLevelBG";
const std::string LoopSounds::AirportLevel_AmbientNoise = "AirportLevel_AmbientNoise";
const std::string LoopSounds::StreetLevel_AmbientNoise = "StreetLevel_AmbientNoise";
const std::string LoopSounds::ForestLevel_AmbientNoise = "ForestLevel_AmbientNoise";
