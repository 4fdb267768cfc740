/*
 * Reads star counts from the saved preferences and adds them up over the build's level scenes.
 */
#include "menus/LevelStars.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "core/NumberedName.h"

namespace LevelStars {

bool isLevel(const std::string& name) {
  // A name that parses must also equal the one rebuilt from its number, which refuses variant
  // spellings.
  if (const std::optional<NumberedName> n = NumberedName::parse(name); n && n->prefix == "Level")
    return name == "Level_" + std::to_string(n->number);
  return levelTitle(name) != name;
}

int of(const std::string& level) { return std::clamp(gr::PlayerPrefs::GetInt(level, 0), 0, 3); }

Total total() {
  Total t;
  for (const std::string& name : gr::Engine::get().sceneList())
    if (isLevel(name)) {
      t.stars += of(name);
      t.most += 3;
    }
  return t;
}

}  // namespace LevelStars
