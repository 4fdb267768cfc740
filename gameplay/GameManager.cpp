/*
 * Reuses the scene object tagged "Player" as the gun, or else creates one from the stored index,
 * and listens for game start and end only while enabled.
 */
#include "gameplay/GameManager.h"

#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "gameplay/LevelLookup.h"

void GameManager::OnEnable() {
  AceEvents::OnGameStart.add(this, &GameManager::GameStart);
  AceEvents::OnGameEnd.add(this, &GameManager::GameEnd);
  Player = LevelLookup::findTagged("Player");
  if (Player) return;
  int index = gr::PlayerPrefs::GetInt(PrefKeys::PlayerIndex, 0);
  // With three templates, 0 to 2 pass; -1 or 3 is logged and becomes 0.
  if (index < 0 || index >= static_cast<int>(playerTemplates.size())) {
    gr::Log::error("GameManager: the stored PlayerIndex " + std::to_string(index) + " has no gun template (playerTemplates holds " +
                   std::to_string(playerTemplates.size()) + "); the first gun is used");
    index = 0;
  }
  // With no templates even index 0 has nothing to create, so Player stays empty.
  if (!playerTemplates.empty()) Player = gr::Instantiate(playerTemplates[static_cast<size_t>(index)]);
}

// Undoes both adds of OnEnable, which come before its early return and so happen even when a gun
// was found.
void GameManager::OnDisable() {
  AceEvents::OnGameStart.remove(this, &GameManager::GameStart);
  AceEvents::OnGameEnd.remove(this, &GameManager::GameEnd);
}

void GameManager::GameStart(const gr::Variant&, const gr::EventArgs*) {}
void GameManager::GameEnd(const gr::Variant&, const gr::EventArgs*) {}

GR_REGISTER(GameManager, [](gr::TypeBuilder<GameManager>& t) {
  GR_FIELDS(t, playerTemplates, Player);
})
