/*
 * Ties a watch button to the level of its parent tile. Start fixes the level, the command name and
 * the visibility once, and a press then goes to the ReplayWatch hook if one is set.
 */
#include "menus/LevelWatchButton.h"

#include "core/NumberedName.h"
#include "core/ReplayWatch.h"
#include "engine/Log.h"
#include "menus/UnlockLevel.h"

void LevelWatchButton::Start() {
  gr::Transform* tile = transform().parent();
  if (!tile) {
    gr::Log::error("LevelWatchButton on '" + gameObject()->name + "': it is not on a level's tile");
    return gameObject()->SetActive(false);
  }
  level_ = tile->gameObject()->name;
  gameObject()->name = "Watch " + levelTitle(level_);
  const UnlockLevel* lock = tile->gameObject()->GetComponent<UnlockLevel>();
  // A tile without an UnlockLevel component counts as open.
  gameObject()->SetActive(ReplayWatch::has(level_) && (!lock || lock->unlocked()));
}

void LevelWatchButton::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  if (level_.empty() || sender.toString() != gameObject()->name) return;
  if (ReplayWatch::watch) ReplayWatch::watch(level_);
}

GR_REGISTER(LevelWatchButton, [](gr::TypeBuilder<LevelWatchButton>& t) { t.base<Ace>(); })
