/*
 * Requests a level's loops by searching the active scene's name once, at start, and passing the
 * matching LoopSounds names to PlayLoopSpound. Without an active scene the name is empty, so none
 * of the tests match and no loop is requested.
 */
#include "audio/SoundScript.h"

#include "audio/LoopSounds.h"
#include "engine/Scene.h"

void SoundScript::Start() {
  gr::Scene* scene = gr::Scene::active();
  LevelName = scene ? scene->name() : std::string();
  // Three independent tests: a name with two environments in it starts both.
  if (LevelName.find("Forest") != std::string::npos) {
    PlayLoopSpound(LoopSounds::ForestLevelBG);
    PlayLoopSpound(LoopSounds::ForestLevel_AmbientNoise);
  }
  if (LevelName.find("Street") != std::string::npos) {
    PlayLoopSpound(LoopSounds::StreetLevelBG);
    PlayLoopSpound(LoopSounds::StreetLevel_AmbientNoise);
  }
  if (LevelName.find("Airport") != std::string::npos) {
    PlayLoopSpound(LoopSounds::AirportLevelBG);
    PlayLoopSpound(LoopSounds::AirportLevel_AmbientNoise);
  }
}

GR_REGISTER(SoundScript, [](gr::TypeBuilder<SoundScript>& t) {
  t.base<Ace>();
  GR_FIELDS(t, LevelName);
})
