// A when-this-happens-do-that component for scene authors: at a chosen moment (enabled,
// disabled, a trigger or collision contact beginning or ending, or a script call by name) it
// runs one built-in task on a target object (show, hide, destroy, message, move, turn, scale,
// sounds, a script call, coins or score) or the scene's callback list, at once or after a delay
// on the game clock.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/SceneMessage.h"

enum class ActionState { Enabled, Disabled, TriggerEnter, TriggerExit, CollisionEnter, CollisionExit, ScriptCall };
enum class ActionType { GameEvents, SceneEvents };
enum class OtherObject { AnyOne, SpecifiedName, SpecifiedTag };
enum class TargetFindMedhtod { thisObject, byCollision, byTriggered, byTag, byName };
enum class TaskType {
  Activate, Deactivate, SendMessage, BroadCastMessage, AceActionScriptCall, DestroyThisObject, DestroyTarget,
  PlaySingleShotSound, PlayLoopSound, StopLoopSound, AddCoins, AddScore, SetPosition, SetRotation, SetScale,
  SetTransfrom, Translate, Rotate
};

GR_ENUM_NAMES(ActionState, "Enabled", "Disabled", "TriggerEnter", "TriggerExit", "CollisionEnter", "CollisionExit", "ScriptCall")
GR_ENUM_NAMES(ActionType, "GameEvents", "SceneEvents")
GR_ENUM_NAMES(OtherObject, "AnyOne", "SpecifiedName", "SpecifiedTag")
GR_ENUM_NAMES(TargetFindMedhtod, "thisObject", "byCollision", "byTriggered", "byTag", "byName")
GR_ENUM_NAMES(TaskType, "Activate", "Deactivate", "SendMessage", "BroadCastMessage", "AceActionScriptCall",
              "DestroyThisObject", "DestroyTarget", "PlaySingleShotSound", "PlayLoopSound", "StopLoopSound", "AddCoins",
              "AddScore", "SetPosition", "SetRotation", "SetScale", "SetTransfrom", "Translate", "Rotate")

class AceAction : public gr::Component {
 public:
  gr::Ref<gr::GameObject> Target;
  ActionState SelectionState = ActionState::Enabled;
  ActionType SelectionActionType = ActionType::GameEvents;
  OtherObject SelectedObject = OtherObject::AnyOne;
  std::string ScriptName = "Empty";
  TaskType selectedTask = TaskType::Activate;
  float DelayInAction = 0;
  TargetFindMedhtod findMethod = TargetFindMedhtod::thisObject;
  std::string value;
  std::string functionName;
  std::string otherObjectName;
  gr::SceneMessageList SceneAction;
  // Chooses the space of the move and turn tasks; true means world space (the name is kept as
  // the scenes have it).
  bool isLocal = false;
  gr::Vec3 position{0, 0, 0};
  gr::Vec3 rotation{0, 0, 0};
  gr::Vec3 Scale{0, 0, 0};

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(gr::Collider* other) override;
  void OnTriggerExit(gr::Collider* other) override;
  void OnCollisionEnter(const gr::Collision& c) override;
  void OnCollisionExit(const gr::Collision& c) override;

  // Runs the effect now, or after DelayInAction seconds of game time when that is not 0.
  void ProcessAction();
  void AceEvent();
  void AssaginTarget();
  void OnAceEvent(const gr::Variant& sender, const gr::EventArgs* args);
  // Marks a script-called action that would raise a script call itself (done when the scene
  // is built).
  void checkConfiguration();

 private:
  void contact(gr::GameObject* other, ActionState state);
  void runEffect();
  std::string where() const;
  bool running_ = false;  // inside its own effect: a script call it raises does not start it again
};
