/*
 * Gives scene objects a callable method that switches to MainMenu.
 */
#include "menus/Load.h"

#include "engine/Engine.h"

void Load::calling() { gr::SceneManager::LoadScene("MainMenu"); }

GR_REGISTER(Load, [](gr::TypeBuilder<Load>& t) { t.method("calling", &Load::calling); })
