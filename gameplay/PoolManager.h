// Hands out bullet objects. Bullets are recycled, not destroyed: the pool creates one object
// per granted request until it holds NoOfObjectsToBeCreated - 1 of them (29 with the default:
// the scenes are tuned to that count), then hands its objects out again in creation order,
// whether or not they are still in flight. Requests closer than 0.02 s of game time to the last
// granted one get nothing (and while paused the clock stands still, so all but one are refused).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"

class PoolManager : public gr::Component {
 public:
  int32_t NoOfObjectsToBeCreated = 30;
  std::vector<gr::Ref<gr::GameObject>> AllObjects;
  gr::TemplateRef ObjectTemplate;
  int32_t SlectedIndex = 0;
  int32_t currentObjectGenerattionCount = 0;
  std::string NameToAppend;
  gr::Ref<gr::GameObject> selected;
  float lastCallTime = 0;

  // An object, active and parented under the pool, or none (refused, or nothing to hand out).
  gr::GameObject* GetPoolObject();
};
