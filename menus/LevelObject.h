// Marks an object as a level entry of the menu; it has no fields and does nothing.
#pragma once
#include "engine/Component.h"

class LevelObject : public gr::Component {};
