/*
 * Turns an enable, a disable, an accepted contact or a named script call into one effect. The
 * event handlers compare their moment with SelectionState and go through ProcessAction, which
 * reaches runEffect at once or from a coroutine after the delay. From there either the SceneAction
 * list is sent or AceEvent performs the selected task, resolving Target first when the task needs
 * one. Target is shared state: contacts write it, and so does the lookup made just before a task.
 */
#include "ui/AceAction.h"

#include <charconv>

#include "core/AceEvents.h"
#include "core/AceHelper.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/scene/Physics.h"

using namespace gr;

namespace {

// Succeeds only when the whole string is one number in the int32_t range. std::from_chars refuses
// a leading plus, so it is stepped over first: "+12" gives 12. "12a" fails because p stops at the
// letter, yet out may already hold 12 by then, so use out only after a true result.
bool parseInt32(const std::string& s, int32_t& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && b != e;
}

GameObject* firstActiveWithTag(const std::string& tag) {
  Scene* s = Scene::active();
  return s ? s->FindWithTag(tag) : nullptr;
}

// Gives null without an active scene, and also when the object Find returned is inactive in the
// hierarchy; no second object of that name is tried.
GameObject* activeNamed(const std::string& name) {
  Scene* s = Scene::active();
  if (!s) return nullptr;
  GameObject* g = s->Find(name);
  return g && g->activeInHierarchy() ? g : nullptr;
}

}  // namespace

std::string AceAction::where() const { return "AceAction on '" + gameObject()->name + "'"; }

// Runs through the onBuilt hook below. OnAceEvent and AceEvent share ScriptName, so the
// replacement changes both the name this action answers to and the name it would raise.
void AceAction::checkConfiguration() {
  if (SelectionState == ActionState::ScriptCall && selectedTask == TaskType::AceActionScriptCall &&
      SelectionActionType == ActionType::GameEvents) {
    Log::warning(where() + ": an action started by a script call raises a script call itself; ScriptName is now \"Dual Script Call Wont Work\"");
    ScriptName = "Dual Script Call Wont Work";
  }
}

void AceAction::OnEnable() {
  if (SelectionState == ActionState::Enabled) ProcessAction();
  AceEvents::AceActionCall.add(this, &AceAction::OnAceEvent);
}

void AceAction::OnDisable() {
  // A delayed action cannot start its routine on an object that has just gone inactive: it is
  // lost (the routine start reports it).
  if (SelectionState == ActionState::Disabled && !destroyRequested()) ProcessAction();
  AceEvents::AceActionCall.remove(this, &AceAction::OnAceEvent);
}

// Common filter for the four contact callbacks. An empty otherObjectName is found in every string,
// so it lets every object through.
void AceAction::contact(GameObject* other, ActionState state) {
  if (!other) return;
  // Substring tests on purpose: "Play" accepts the tag "Player".
  if (SelectedObject == OtherObject::SpecifiedName && other->name.find(otherObjectName) == std::string::npos) return;
  if (SelectedObject == OtherObject::SpecifiedTag && other->tag.find(otherObjectName) == std::string::npos) return;
  // Stored before the moment is compared, so an enter also sets the target of an action that waits
  // for an exit or a script call. With a delay, a contact accepted during the wait replaces the
  // target that byCollision and byTriggered will use.
  Target.reset(other);
  if (SelectionState == state) ProcessAction();
}

void AceAction::OnTriggerEnter(Collider* other) { contact(other ? other->gameObject() : nullptr, ActionState::TriggerEnter); }
void AceAction::OnTriggerExit(Collider* other) { contact(other ? other->gameObject() : nullptr, ActionState::TriggerExit); }
void AceAction::OnCollisionEnter(const Collision& c) { contact(c.gameObject, ActionState::CollisionEnter); }
void AceAction::OnCollisionExit(const Collision& c) { contact(c.gameObject, ActionState::CollisionExit); }

// running_ covers only the effect itself, not the wait before it, so two matching calls during a
// delay start two waits.
void AceAction::OnAceEvent(const Variant& sender, const EventArgs*) {
  // Only the sender named by ScriptName starts a script-called action.
  if (SelectionState != ActionState::ScriptCall || running_) return;
  if (sender.toString() == ScriptName) ProcessAction();
}

void AceAction::ProcessAction() {
  if (DelayInAction == 0) return runEffect();
  // Only the wait is fixed here. runEffect reads the task, value and target settings when the wait
  // ends, so changes made meanwhile take effect.
  StartCoroutine(AceHelper::waitThenCallback(DelayInAction, [this] { runEffect(); }));
}

void AceAction::runEffect() {
  running_ = true;
  if (SelectionActionType == ActionType::GameEvents) {
    AceEvent();
  } else {
    std::string err;
    if (!sendSceneMessages(SceneAction, err)) Log::error(where() + ": SceneAction not run: " + err);
  }
  running_ = false;
}

// The first three cases overwrite Target even when nothing is found, so a Target set in the scene
// counts only for byCollision and byTriggered.
void AceAction::AssaginTarget() {
  switch (findMethod) {
    case TargetFindMedhtod::thisObject: Target.reset(gameObject()); break;
    case TargetFindMedhtod::byTag: Target.reset(firstActiveWithTag(value)); break;
    case TargetFindMedhtod::byName: Target.reset(activeNamed(value)); break;
    case TargetFindMedhtod::byCollision:
    case TargetFindMedhtod::byTriggered: break;  // the last accepted contact's object
  }
}

// Works in two stages: tasks that need no target return from the first switch, so a failed lookup
// cannot stop a sound, a script call or a score. The others go on to the lookup and the second
// switch.
void AceAction::AceEvent() {
  // Parses value for AddCoins and AddScore: "5" raises the event with 5, while "5.0" is logged and
  // raises nothing.
  auto amount = [this](int32_t& n) {
    if (parseInt32(value, n)) return true;
    Log::error(where() + ": value \"" + value + "\" is not a whole number; " + (selectedTask == TaskType::AddCoins ? "AddCoins" : "AddScore") + " not run");
    return false;
  };
  switch (selectedTask) {
    case TaskType::AceActionScriptCall: return AceEvents::AceActionCall.raiseIfSubscribed(ScriptName);
    case TaskType::DestroyThisObject: return Destroy(gameObject());
    case TaskType::PlaySingleShotSound: return AceEvents::PlaySingleShotSound.raiseIfSubscribed(value);
    case TaskType::PlayLoopSound: return AceEvents::PlayLoopSound.raiseIfSubscribed(value);
    case TaskType::StopLoopSound: return AceEvents::StopLoopSound.raiseIfSubscribed(value);
    case TaskType::AddCoins:
    case TaskType::AddScore: {
      int32_t n = 0;
      if (amount(n)) (selectedTask == TaskType::AddCoins ? AceEvents::AddCoins : AceEvents::AddScore).raiseIfSubscribed(n);
      return;
    }
    default: break;
  }
  AssaginTarget();
  GameObject* t = Target.get();
  if (!t) {
    Log::error(where() + ": no target found (" + FieldCodec<TargetFindMedhtod>::show(findMethod) + (value.empty() ? "" : " \"" + value + "\"") +
               "); " + FieldCodec<TaskType>::show(selectedTask) + " not run");
    return;
  }
  Transform& tr = t->transform();
  const bool world = isLocal;  // true: world space
  switch (selectedTask) {
    case TaskType::Activate: t->SetActive(true); break;
    case TaskType::Deactivate: t->SetActive(false); break;
    case TaskType::SendMessage: t->SendMessage(functionName); break;
    case TaskType::BroadCastMessage: t->BroadcastMessage(functionName); break;
    case TaskType::DestroyTarget: Destroy(t); break;
    // SetTransfrom falls through all three steps: position, rotation, then scale. SetPosition
    // leaves after the first, and SetRotation enters at the second and leaves there. Scale is set
    // in local space whatever isLocal says, and it starts as 0,0,0, so SetTransfrom needs it
    // filled in too.
    case TaskType::SetTransfrom:
    case TaskType::SetPosition:
      if (world) tr.setPosition(position); else tr.setLocalPosition(position);
      if (selectedTask == TaskType::SetPosition) break;
      [[fallthrough]];
    case TaskType::SetRotation:
      if (world) tr.setEulerAngles(rotation); else tr.setLocalEulerAngles(rotation);
      if (selectedTask == TaskType::SetRotation) break;
      [[fallthrough]];
    case TaskType::SetScale: tr.setLocalScale(Scale); break;
    case TaskType::Translate: tr.Translate(position, world); break;
    case TaskType::Rotate: tr.Rotate(rotation, world); break;
    default: break;
  }
}

GR_REGISTER(AceAction, [](TypeBuilder<AceAction>& t) {
  GR_FIELDS(t, Target, SelectionState, SelectionActionType, SelectedObject, ScriptName, selectedTask, DelayInAction, findMethod,
            value, functionName, otherObjectName, SceneAction, isLocal, position, rotation, Scale);
  t.method("ProcessAction", &AceAction::ProcessAction);
  t.onBuilt(&AceAction::checkConfiguration);
})
