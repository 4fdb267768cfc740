// The names of the one-shot sounds that code asks for. They are scene data: the sound
// controller's one-shot table must carry entries whose names contain them.
#pragma once
#include <string>

class SingleShotSounds {
 public:
  static const std::string Click;
  static const std::string Shoot;
  static const std::string BottleBreakSound;
  static const std::string LevelFinish;
  static const std::string GameOver;
  static const std::string TimeTick;  // each of the last ten seconds
};
