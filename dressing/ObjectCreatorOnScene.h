// Keeps filling the space ahead of a moving owner (found by tag) with copies of templates:
// each time the owner has travelled DistanceToCreate, one more is placed, chained from the
// last one, relative to the owner, or end to end through an "End" marker in each template.
// Copies come from the easy list first and, SwitchObjectTime seconds after enabling, from the
// hard list (which then holds the easy ones too). Pooled copies are recycled in turn and told
// "REBUILD" so they reset themselves; new copies beyond DestroyCountLimit are destroyed.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

enum class ReferencePoint { lastObjectPostion, FromPlayer, EndObjectPosition };
enum class Generationtype { poolBased, NewObjectEveryTime };
GR_ENUM_NAMES(ReferencePoint, "lastObjectPostion", "FromPlayer", "EndObjectPosition")
GR_ENUM_NAMES(Generationtype, "poolBased", "NewObjectEveryTime")

class ObjectCreatorOnScene : public gr::Component {
 public:
  std::vector<gr::TemplateRef> EasyObjects;
  std::vector<gr::TemplateRef> HardObjects;
  int SwitchObjectTime = 50;
  std::vector<gr::TemplateRef> AllObjects;
  Generationtype SelectedGenType = Generationtype::poolBased;
  std::string OwerTag = "Player";
  std::string ObjectName;
  ReferencePoint currentSelection = ReferencePoint::lastObjectPostion;
  gr::Vec3 TargetPoint{0, 0, 0};
  float DistanceToCreate = 0;
  float DistanceToStopCreating = 0;
  float startAtCreationTime = 0;
  float TimeDifferenceBetweenEachCreation = 1;
  std::array<bool, 3> RandomizeOffsetAxis{false, false, false};
  float RandomizeLastValueForX_negative = 0, RandomizeLastValueForX_positive = 0;
  int X_multipler = 1;
  float RandomizeLastValueForY_negative = 0, RandomizeLastValueForY_positive = 0;
  int Y_multipler = 1;
  float RandomizeLastValueForZ_negative = 0, RandomizeLastValueForZ_positive = 0;
  int Z_multipler = 1;
  gr::TransformRef Owner;
  bool CanStartCreatingObjectsAtStart = true;
  int CreateObjectsOnStartCount = 0;
  bool stopCreatingSortByWorld = false;
  bool stopCreating = false;
  gr::Vec3 lastPos{0, 0, 0};
  float OffsetPosition_X = 0, OffsetPosition_Y = 0, OffsetPosition_Z = 0;
  float multiply_OffsetPosition_X = 1, multiply_OffsetPosition_Y = 1, multiply_OffsetPosition_Z = 1;
  int CreatedObjCount = 0;
  int lastObjectCount = 0;
  gr::Vec3 lastCreatePos{0, 0, 0};
  std::vector<gr::Ref<gr::GameObject>> poolList;
  std::vector<gr::Ref<gr::GameObject>> DestroyList;
  int DestroyCountLimit = 3;
  float DestroyDelayTime = 4;
  int instantiationCount = 0;

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;

  void StartCreatingObjects();
  void StopCreating();
  void CreateObject();
  gr::GameObject* GetObject();
  gr::GameObject* GetObjectFromPool();
  gr::Vec3 GetRandomizeValues();
  static void randomizeList(std::vector<gr::TemplateRef>& list);
  void SwitchToHardObjects();

 private:
  gr::Transform* chainHead();
  gr::GameObject* copyOf(const gr::TemplateRef& t);
};
