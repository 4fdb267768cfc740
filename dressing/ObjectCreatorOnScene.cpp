/*
 * Lays copies of templates along the path of a tagged owner. OnEnable picks and shuffles the list
 * and starts the timer for the hard one; Start finds the owner, without which nothing is placed,
 * and may lay a first batch. From then on FixedUpdate calls CreateObject whenever the owner has
 * moved far enough. That takes a copy from the pool or a new one, places it by the chosen
 * reference point and, in the two chained modes, moves the chain head on for the next copy.
 */
#include "dressing/ObjectCreatorOnScene.h"

#include <utility>

#include "core/AceHelper.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

using namespace gr;

void ObjectCreatorOnScene::OnEnable() {
  AllObjects = EasyObjects;  // the easy list is the list in use until the switch
  StartCoroutine(AceHelper::waitThenCallback(static_cast<float>(SwitchObjectTime), [this] { SwitchToHardObjects(); }));
  randomizeList(AllObjects);
}

void ObjectCreatorOnScene::Start() {
  CreatedObjCount = 0;
  if (AllObjects.size() <= 4) Log::error("All Object Array Lenth Must be > 5");
  GameObject* owner = Scene::active() ? Scene::active()->FindWithTag(OwerTag) : nullptr;
  if (!owner) return Log::error("UNABLE TO FIND PLAYER FOR OBJECT CREATOR" + ObjectName);
  Owner = TransformRef(owner);
  if (CanStartCreatingObjectsAtStart) StartCreatingObjects();
}

void ObjectCreatorOnScene::StartCreatingObjects() {
  for (int i = 0; i < CreateObjectsOnStartCount; ++i) CreateObject();
}

void ObjectCreatorOnScene::StopCreating() {
  CancelInvoke("CreateObject");
  Log::info("Stopped creating for " + gameObject()->name);
}

void ObjectCreatorOnScene::FixedUpdate() {
  if (!Owner) return;
  const Vec3 p = Owner->position();
  // Straight-line distance from the last trigger point, which starts at the world origin. The
  // point moves on even when CreateObject returns without placing anything.
  if (glm::distance(p, lastPos) > DistanceToCreate) {
    CreateObject();
    lastPos = p;
  }
}

// The chain head marks where the next copy goes. It is the parent when there is one, so moving it
// carries this object along.
Transform* ObjectCreatorOnScene::chainHead() {
  Transform* p = transform().parent();
  return p ? p : &transform();
}

void ObjectCreatorOnScene::CreateObject() {
  // Any time scale other than 1 blocks creation, slow motion as well as pause.
  if (Time::timeScale != 1 || stopCreating || stopCreatingSortByWorld || !Owner) return;
  Transform* head = chainHead();
  // Keeps the chain from running too far from the owner: with a limit of 200 and the head 210
  // away, nothing is placed until the owner closes in. FromPlayer is exempt because it never moves
  // the head.
  if (currentSelection != ReferencePoint::FromPlayer && glm::distance(head->position(), Owner->position()) > DistanceToStopCreating)
    return;
  GameObject* obj = SelectedGenType == Generationtype::NewObjectEveryTime ? GetObject() : GetObjectFromPool();
  if (!obj) return;
  obj->SetActive(true);
  switch (currentSelection) {
    case ReferencePoint::lastObjectPostion:
      // With the head at z = 40 and a z offset of 20, the copy and the head both go to 60, and the
      // next copy to 80.
      TargetPoint = head->position() + Vec3(OffsetPosition_X, OffsetPosition_Y, OffsetPosition_Z);
      ++lastObjectCount;
      obj->transform().setPosition(TargetPoint);
      head->setPosition(TargetPoint);
      break;
    case ReferencePoint::FromPlayer: {
      TargetPoint = Owner->position() + Vec3(OffsetPosition_X, OffsetPosition_Y, OffsetPosition_Z) + GetRandomizeValues();
      TargetPoint.y = 0;
      // Keeps rows apart along z: after a row at 200, a target of 205 is under 210 and becomes
      // 305.
      if (TargetPoint.z < lastCreatePos.z + 10) TargetPoint.z += 100;
      lastCreatePos = Vec3(lastCreatePos.x, 0, TargetPoint.z);
      obj->transform().setPosition(TargetPoint);
      // Two side copies, always new, not counted and not renamed.
      if (GameObject* right = GetObject()) right->transform().setPosition(TargetPoint + Vec3(90, 0, 0));
      if (GameObject* left = GetObject()) left->transform().setPosition(TargetPoint + Vec3(-90, 0, 0));
      break;
    }
    case ReferencePoint::EndObjectPosition: {
      // The fixed offsets are not used here; the copy starts at the head plus a random shift.
      TargetPoint = head->position() + GetRandomizeValues();
      obj->transform().setPosition(TargetPoint);
      Transform* end = nullptr;
      for (Transform* c : obj->transform().children())
        if (c->gameObject()->name == "End") end = c;
      // The head jumps to the marker, so the next copy begins where this one ends. The marker must
      // be a direct child, and it is read after the copy is placed because its world position
      // depends on that.
      if (end)
        head->setPosition(end->position());
      else
        Log::error("ObjectCreatorOnScene on '" + gameObject()->name + "': '" + obj->name + "' has no child named End");
      break;
    }
  }
  ++CreatedObjCount;
  obj->name = gameObject()->name + "_" + std::to_string(CreatedObjCount);
}

GameObject* ObjectCreatorOnScene::copyOf(const TemplateRef& t) {
  GameObject* g = Scene::active() ? Scene::active()->Instantiate(t) : nullptr;
  if (!g) Log::error("ObjectCreatorOnScene on '" + gameObject()->name + "': template '" + t.name + "' could not be copied");
  return g;
}

GameObject* ObjectCreatorOnScene::GetObjectFromPool() {
  GameObject* obj = nullptr;
  // With five templates the first four calls make copies and the fifth hands out the first one
  // again.
  const int n = static_cast<int>(AllObjects.size());
  // The pool holds one copy of every template but the last (intended: the scenes are tuned to
  // it), then reuses them in turn.
  if (instantiationCount < n - 1) {
    obj = copyOf(AllObjects[static_cast<size_t>(instantiationCount)]);
    if (obj) poolList.emplace_back(obj);
    // Counts a failed copy too, so a broken template is passed over instead of being tried again
    // on each call.
    ++instantiationCount;
  } else {
    while (!poolList.empty() && !poolList.front()) poolList.erase(poolList.begin());
    if (poolList.empty()) return nullptr;
    // Taking from the front and putting back at the end turns A, B, C into B, C, A, so the copy
    // unused for longest comes next.
    Ref<GameObject> oldest = poolList.front();
    poolList.erase(poolList.begin());
    poolList.push_back(oldest);
    obj = oldest.get();
  }
  // Fresh copies get the message too. It goes out before CreateObject places the copy, so a
  // recycled one still stands at its previous spot.
  if (obj) obj->BroadcastMessage("REBUILD");
  return obj;
}

// Walks through the whole list, last template included, and starts over. The position is shared
// with the pool.
GameObject* ObjectCreatorOnScene::GetObject() {
  if (AllObjects.empty()) return nullptr;
  if (instantiationCount >= static_cast<int>(AllObjects.size())) instantiationCount = 0;  // the list shrank
  GameObject* obj = copyOf(AllObjects[static_cast<size_t>(instantiationCount)]);
  ++instantiationCount;
  if (instantiationCount > static_cast<int>(AllObjects.size()) - 1) instantiationCount = 0;
  if (!obj) return nullptr;
  DestroyList.emplace_back(obj);
  // Side copies count as well: a FromPlayer step with NewObjectEveryTime adds three entries, so a
  // limit of 3 retires the previous row as the next one is made.
  if (static_cast<int>(DestroyList.size()) > DestroyCountLimit) {
    Ref<GameObject> oldest = DestroyList.front();
    DestroyList.erase(DestroyList.begin());
    // The reference is tested again after the delay, as the copy may have been destroyed
    // meanwhile.
    if (oldest) StartCoroutine(AceHelper::waitThenCallback(DestroyDelayTime, [oldest] {
        if (oldest) Destroy(oldest.get());
      }));
  }
  return obj;
}

// Each axis draws between its two bounds and then scales: -2 to 2 with a multiplier of 3 spans -6
// to 6.
Vec3 ObjectCreatorOnScene::GetRandomizeValues() {
  return {Random::Range(RandomizeLastValueForX_negative, RandomizeLastValueForX_positive) * static_cast<float>(X_multipler),
          Random::Range(RandomizeLastValueForY_negative, RandomizeLastValueForY_positive) * static_cast<float>(Y_multipler),
          Random::Range(RandomizeLastValueForZ_negative, RandomizeLastValueForZ_positive) * static_cast<float>(Z_multipler)};
}

void ObjectCreatorOnScene::randomizeList(std::vector<TemplateRef>& list) {
  const int n = static_cast<int>(list.size());
  // Fisher-Yates shuffle: each slot swaps with itself or a later one, never an earlier one, which
  // keeps all orders equally likely.
  for (int i = 0; i < n; ++i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(Random::Range(i, n))]);
}

void ObjectCreatorOnScene::SwitchToHardObjects() {
  Log::info("Switched to Hard objects");
  // The hard list itself grows by the easy templates.
  HardObjects.insert(HardObjects.end(), EasyObjects.begin(), EasyObjects.end());
  AllObjects = HardObjects;
  randomizeList(AllObjects);
  // Makes the pool copy from the new list again. Earlier copies stay in poolList ahead of the new
  // ones, so they are reused first.
  instantiationCount = 0;
  EasyObjects.clear();
}

GR_REGISTER(ObjectCreatorOnScene, [](TypeBuilder<ObjectCreatorOnScene>& t) {
  using C = ObjectCreatorOnScene;
  GR_FIELDS(t, EasyObjects, HardObjects, SwitchObjectTime, SelectedGenType, OwerTag, ObjectName, currentSelection, TargetPoint,
            DistanceToCreate, DistanceToStopCreating, startAtCreationTime, TimeDifferenceBetweenEachCreation,
            RandomizeLastValueForX_negative, RandomizeLastValueForX_positive, X_multipler, RandomizeLastValueForY_negative,
            RandomizeLastValueForY_positive, Y_multipler, RandomizeLastValueForZ_negative, RandomizeLastValueForZ_positive,
            Z_multipler, CanStartCreatingObjectsAtStart, CreateObjectsOnStartCount, stopCreatingSortByWorld, stopCreating,
            OffsetPosition_X, OffsetPosition_Y, OffsetPosition_Z, DestroyCountLimit, DestroyDelayTime);
  t.method("CreateObject", &C::CreateObject);
  t.method("StartCreatingObjects", &C::StartCreatingObjects);
  t.method("StopCreating", &C::StopCreating);
})
