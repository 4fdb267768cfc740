// The stars of the levels: every won level keeps its best count (1 to 3) under its own scene
// name ("ForestLevel1", the star level "Level_3"); 0 or no key means not won yet. The total is
// taken over the level scenes of this build, so a level that is not built counts for nothing.
#pragma once
#include <string>

namespace LevelStars {
// A level scene's name: a place's level ("ForestLevel12") or a star level ("Level_3").
bool isLevel(const std::string& name);
// The level's best count, 0 to 3 (a larger stored value counts as 3).
int of(const std::string& level);
struct Total {
  int stars = 0;
  int most = 0;  // 3 for each level of the build
};
Total total();
}  // namespace LevelStars
