/*
 * Lends out copies of one template, first by creating them and then by cycling through AllObjects.
 * Both paths leave their choice in selected, and the shared tail renames, activates and reparents
 * it.
 */
#include "gameplay/PoolManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace gr;

GameObject* PoolManager::GetPoolObject() {
  const float now = static_cast<float>(Time::timeSinceLevelLoad);
  if (now - lastCallTime < 0.02f) return nullptr;
  // Stamped before an object is found, so a request that fails further down also holds off the
  // next one for 0.02 s.
  lastCallTime = now;

  // With a limit of 3 the first two requests create objects 0 and 1, and later ones get 0, 1, 0
  // and so on.
  if (currentObjectGenerattionCount < NoOfObjectsToBeCreated - 1) {
    GameObject* copy = Instantiate(ObjectTemplate);
    if (!copy) {
      Log::error("PoolManager '" + gameObject()->name + "': ObjectTemplate '" + ObjectTemplate.name +
                 "' could not be copied");
      return nullptr;
    }
    AllObjects.emplace_back(copy);
    currentObjectGenerattionCount += 1;
    selected.reset(copy);
  } else {
    if (AllObjects.empty()) {
      Log::error("PoolManager '" + gameObject()->name + "': NoOfObjectsToBeCreated must be at least 2 to hand out objects");
      return nullptr;
    }
    // The index is a registered field, so a value outside the list restarts at 0 instead of
    // reading out of bounds.
    if (SlectedIndex < 0 || SlectedIndex >= static_cast<int32_t>(AllObjects.size())) SlectedIndex = 0;
    selected = AllObjects[static_cast<size_t>(SlectedIndex)];
    SlectedIndex += 1;
    if (SlectedIndex > static_cast<int32_t>(AllObjects.size()) - 1) SlectedIndex = 0;
  }

  GameObject* g = selected.get();
  if (!g) {
    Log::error("PoolManager '" + gameObject()->name + "': a pooled object was destroyed");
    return nullptr;
  }
  g->name = NameToAppend;
  g->SetActive(true);
  g->transform().SetParent(&transform(), true);
  return g;
}

GR_REGISTER(PoolManager, [](TypeBuilder<PoolManager>& t) {
  GR_FIELDS(t, NoOfObjectsToBeCreated, AllObjects, ObjectTemplate, SlectedIndex, currentObjectGenerattionCount, NameToAppend,
            selected, lastCallTime);
})
