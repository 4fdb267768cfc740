/*
 * Defines the one-shot names in one place; code using these constants cannot drift apart in
 * spelling.
 */
#include "audio/SingleShotSounds.h"

const std::string SingleShotSounds::Click = "Click";
const std::string SingleShotSounds::Shoot = "Shoot";
const std::string SingleShotSounds::BottleBreakSound = "BottleBreakSound";
const std::string SingleShotSounds::LevelFinish = "LevelFinish";
const std::string SingleShotSounds::GameOver = "GameOver";
const std::string SingleShotSounds::TimeTick = "TimeTick";
