/*
 * Takes each one-shot name from the matching Sounds constant, so the text that requests are
 * matched by is not spelled out again.
 */
#include "audio/SingleShotSounds.h"

#include "core/Commands.h"

const std::string SingleShotSounds::Click = Sounds::Click;
const std::string SingleShotSounds::Shoot = Sounds::Shoot;
const std::string SingleShotSounds::BottleBreakSound = Sounds::BottleBreakSound;
const std::string SingleShotSounds::LevelFinish = Sounds::LevelFinish;
const std::string SingleShotSounds::GameOver = Sounds::GameOver;
const std::string SingleShotSounds::TimeTick = Sounds::TimeTick;
