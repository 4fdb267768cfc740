/*
 * Registers a marker component without fields or methods of its own.
 */
#include "menus/LevelObject.h"

GR_REGISTER(LevelObject, [](gr::TypeBuilder<LevelObject>&) {})
