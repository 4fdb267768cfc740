/*
 * Gives each animation under the object its own clip and starting time, both drawn from the game's
 * random source, once in Start.
 */
#include "gameplay/Audience.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/scene/Animation.h"

using namespace gr;

void Audience::Start() {
  if (names.size() < 5)
    Log::error("Audience '" + gameObject()->name + "': names needs at least five clip names, it has " +
               std::to_string(names.size()));
  // Only the first five names are drawn from.
  const int drawn = std::min<int>(5, static_cast<int>(names.size()));
  // An empty list leaves nothing to index; one to four names still play, after the error above.
  if (drawn == 0) return;
  for (Animation* anim : gameObject()->GetComponentsInChildren<Animation>()) {
    // The upper bound is excluded, so five names give indices 0 to 4.
    const std::string& clip = names[static_cast<size_t>(Random::Range(0, drawn))];
    anim->wrapMode = WrapMode::Loop;
    anim->CrossFade(clip);
    if (AnimationState* state = anim->state(clip))
      state->time = Random::Range(0.0f, 3.0f);
    else
      Log::error("Audience '" + gameObject()->name + "': '" + anim->gameObject()->name + "' has no clip '" + clip + "'");
  }
}

GR_REGISTER(Audience, [](TypeBuilder<Audience>& t) { GR_FIELDS(t, names); })
