// Scene lookups for a level's creation and enable hooks. While a scene is being brought to
// life, its later top-level objects are not yet findable through the scene's own Find* calls;
// these walk everything the scene has built, so a controller near the top of a scene file
// still sees the HUD, the gun or the sound controller further down.
#pragma once
#include <string>

namespace gr {
class GameObject;
}

namespace LevelLookup {
// The first active object with this tag, depth-first in scene order; none when there is none.
gr::GameObject* findTagged(const std::string& tag);
// Whether an active object of the scene carries a component of this registered kind (or of a
// kind derived from it).
bool hasComponentOfKind(const std::string& kind);
}  // namespace LevelLookup
