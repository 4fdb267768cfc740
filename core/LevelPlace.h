// The place a level is set in, as its music reads it: the level controller's own place when its
// scene gives one (a star level "Level_3" set in the Street), else the scene's name
// ("ForestLevel2" tells its place itself).
#pragma once
#include <string>

#include "engine/Scene.h"
#include "engine/StaticResets.h"

struct LevelPlace {
  static inline std::string current;  // set by the level controller when its scene starts
  GR_STATIC_RESET([] { current.clear(); });

  static std::string name() {
    if (!current.empty()) return current;
    gr::Scene* s = gr::Scene::active();
    return s ? s->name() : std::string();
  }
};
