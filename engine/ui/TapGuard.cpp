/*
 * Notes the real time on enabling and compares against it when asked, so nothing ticks and
 * enabling again restarts the wait.
 */
#include "engine/ui/TapGuard.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace gr {

void TapGuard::OnEnable() { since_ = Time::realtimeSinceStartup; }

bool TapGuard::guarding() const { return isActiveAndEnabled() && Time::realtimeSinceStartup < since_ + seconds; }

// One guarding ancestor is enough; null gives false.
bool TapGuard::guards(const GameObject* g) {
  for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    for (TapGuard* guard : t->gameObject()->GetComponents<TapGuard>())
      if (guard->guarding()) return true;
  return false;
}

GR_REGISTER(TapGuard, [](TypeBuilder<TapGuard>& t) { GR_FIELDS(t, seconds); })

}  // namespace gr
