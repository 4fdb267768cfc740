/*
 * Reloads the active scene by its name on the press of "r" when developer keys are enabled;
 * without an active scene nothing happens.
 */
#include "menus/RestartLevel.h"

#include "core/DevKeys.h"
#include "engine/Engine.h"
#include "engine/Input.h"

void RestartLevel::Update() {
  if (!DevKeys::enabled || !gr::Input::GetKeyDown("r")) return;
  if (gr::Scene* s = gr::SceneManager::GetActiveScene()) gr::SceneManager::LoadScene(s->name());
}

GR_REGISTER(RestartLevel, [](gr::TypeBuilder<RestartLevel>&) {})
