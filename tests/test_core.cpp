// The event spine, shared helpers and action buttons.
#include <gtest/gtest.h>

#include <map>

#include "GameTest.h"
#include "app/StateDump.h"
#include "core/AceHelper.h"
#include "core/Extensions.h"
#include "core/GameEnums.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Settings.h"
#include "engine/StaticResets.h"
#include "engine/Time.h"
#include "gameplay/GameController.h"

using namespace gr;

namespace {
// A screen that records the commands it hears and can disable another screen or enable one.
class CommandRecorder : public Ace {
 public:
  // The senders' texts in order of arrival, repeats included. Nothing clears the list, so a second
  // press adds to what the first one left.
  std::vector<std::string> heard;
  // Both references may stay unset in the scene data; the handler then only records.
  Ref<GameObject> disableOnHear;
  Ref<GameObject> enableOnHear;
  void OnButtonClick(const Variant& sender, const EventArgs*) override {
    // The command is recorded before the two switches, so a recorder's own list is complete
    // whatever its switching does to the screens.
    heard.push_back(sender.toString());
    if (disableOnHear) disableOnHear->SetActive(false);
    if (enableOnHear) enableOnHear->SetActive(true);
  }
};

// Counts the sound requests that reach a sound controller.
struct SoundSpy {
  // The requested names in order. Only the event a test subscribes `on` to can fill it.
  std::vector<std::string> played;
  void on(const Variant& s, const EventArgs*) { played.push_back(s.toString()); }
};
}  // namespace

// Registration is what lets the scene text make a CommandRecorder by name and fill its two
// references with object names. `heard` is not registered, so no scene value is tied to it.
GR_REGISTER(CommandRecorder, [](TypeBuilder<CommandRecorder>& t) {
  t.base<Ace>();
  GR_FIELDS(t, disableOnHear, enableOnHear);
})

class Spine : public grtest::GameTest {};

// The first press changes who is enabled while the broadcast is still running, and the second
// shows the effect of that change. First counts on standing before Second and Late in the scene.
TEST_F(Spine, BroadcastReachesEnabledScreensOnlyWithTheSnapshotRules) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Restart", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "AceButton", "canVibrate": false}]}]},
    {"name": "First", "components": [{"type": "CommandRecorder", "disableOnHear": "Second", "enableOnHear": "Late"}]},
    {"name": "Second", "components": [{"type": "CommandRecorder"}]},
    {"name": "Late", "active": false, "components": [{"type": "CommandRecorder"}]}]})"));
  frames(1);
  press("Canvas/Restart");
  // Second was disabled by First during the broadcast and still hears it; Late, enabled during
  // it, does not.
  EXPECT_EQ(get<CommandRecorder>("First")->heard, std::vector<std::string>{"Restart"});
  // First had already switched Second off when its turn came, so the entry shows that the list of
  // listeners was fixed when the broadcast began.
  EXPECT_EQ(get<CommandRecorder>("Second")->heard, std::vector<std::string>{"Restart"});
  EXPECT_TRUE(get<CommandRecorder>("Late")->heard.empty());
  press("Canvas/Restart");
  EXPECT_EQ(get<CommandRecorder>("Second")->heard.size(), 1u);  // disabled: no longer hears
  EXPECT_EQ(get<CommandRecorder>("Late")->heard.size(), 1u);
}

// The same request is made twice, first with nobody subscribed and then with a spy, so the silence
// of the first call is known to come from the missing subscriber.
TEST_F(Spine, SoundRequestsWithoutAControllerDoNothing) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "S", "components": [{"type": "CommandRecorder"}]}]})"));
  auto* s = get<CommandRecorder>("S");
  s->PlayerSingleShotSound("Shoot");  // no subscriber: nothing, no log
  EXPECT_TRUE(Log::lines().empty());
  SoundSpy spy;
  // The event is static and is given the address of a local spy. The remove at the end of the test
  // keeps that address from outliving the spy.
  AceEvents::PlaySingleShotSound.add(&spy, &SoundSpy::on);
  s->PlayerSingleShotSound("Shoot");
  s->PlayLoopSpound("Loop");  // another event: not heard here
  EXPECT_EQ(spy.played, std::vector<std::string>{"Shoot"});
  AceEvents::PlaySingleShotSound.remove(&spy, &SoundSpy::on);
}

// The statics are given values other than their defaults before the second load, so a load that
// reset them would show. `s` belongs to the first scene and is not used after that load.
TEST_F(Spine, ThisTransIsLookedUpOnceAndStaticsSurviveASceneReload) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "S", "components": [{"type": "CommandRecorder"}]}]})"));
  auto* s = get<CommandRecorder>("S");
  EXPECT_EQ(&s->thisTrans(), &s->transform());
  s->thisTrans();
  // Two calls were made above, yet the counter stands at 1: the second call answered from the
  // stored transform.
  EXPECT_EQ(s->thisTransLookups, 1);
  Ace::FiredShotCount = 7;
  Ace::GameRestart = true;
  ASSERT_TRUE(load(R"({"objects": []})"));
  EXPECT_EQ(Ace::FiredShotCount, 7);
  EXPECT_TRUE(Ace::GameRestart);
}

// What a fresh game in the same process (each test) relies on: the statics that outlive scenes
// register their own resets, once each, and one call puts them all back.
TEST_F(Spine, AFreshGamePutsBackEveryStaticThatOutlivesScenes) {
  SoundSpy spy;
  // No remove follows here. The reset has to drop this subscriber itself, which the last check of
  // the test reads back.
  AceEvents::PlaySingleShotSound.add(&spy, &SoundSpy::on);
  // Each value set here differs from its default, as 250 against 0 or 333 against 1280, so a reset
  // that skipped one of them would leave a visible difference.
  Ace::GameScore = 250;
  Menus::currentMenu = MenuStates::LevelSelection;
  Screen::width = 333;
  Platform::Vibrate(40);

  // Static, because the registered function has no capture and stays registered after this test. A
  // later reset in the same process can then still count into it.
  static int runs = 0;
  const size_t registered = StaticResets::count();
  // Both rounds use the same name, so the second must add nothing: the count rises by one and a
  // later reset runs the function once.
  for (int i = 0; i < 2; ++i) StaticResets::add("a test's reset", [] { ++runs; });
  EXPECT_EQ(StaticResets::count(), registered + 1) << "a place registers once";

  // The counter goes back to 0 after Engine::reset, so only the explicit resetAll is measured,
  // whatever ran before it.
  Engine::reset();
  runs = 0;
  StaticResets::resetAll();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Ace::GameScore, 0);
  EXPECT_EQ(Menus::currentMenu, MenuStates::mainMenu);
  EXPECT_EQ(Screen::width, 1280);
  EXPECT_TRUE(Platform::vibrations.empty());
  EXPECT_FALSE(AceEvents::PlaySingleShotSound.hasSubscribers());
}

// The shared state's field tables: --dump-state shows every field under its section, and a fresh
// game puts every field back to the default its struct declares.
namespace {
// Gives a field a value that differs from its present one. The bool case must come first, since
// bool is arithmetic too: true + 7 is 8, which turns back into true and changes nothing. A field
// type that fits no branch stays as it was, and the comparison of the dumps then reports it.
template <class T>
void changeField(T& v) {
  if constexpr (std::is_same_v<T, bool>)
    v = !v;
  else if constexpr (std::is_enum_v<T>)
    v = v == MenuStates::mainMenu ? MenuStates::CreditMenu : MenuStates::mainMenu;
  else if constexpr (std::is_arithmetic_v<T>)
    v = v + 7;
}
// Changes the fields of one state struct and collects their names as "section.name". `dump` is not
// const because looking up a section that is absent inserts a null, which contains nothing and so
// is reported as a missing field rather than stopping the test.
template <class S>
void changeEveryField(S& state, nlohmann::json& dump, std::vector<std::string>& names) {
  // The lambda is generic because the fields differ in type. The assertion inside returns from the
  // lambda alone, so the walk goes on to the next field after a failure, and the name is already
  // counted by then.
  forEachStateField(state, [&](const char* section, const char* name, auto& v) {
    names.push_back(std::string(section) + "." + name);
    changeField(v);
    ASSERT_TRUE(dump[section].contains(name)) << section << "." << name << " is missing from the dump";
  });
}
}  // namespace

// Three dumps are compared: before any change, after every listed field was changed, and after the
// reset. The second must differ from the first field by field, and the third must equal it again.
TEST_F(Spine, TheDumpShowsEveryFieldOfTheSharedStateAndAFreshGamePutsEachBack) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Player"}]})"));
  const nlohmann::json fresh = stateDump();
  nlohmann::json dump = fresh;
  std::vector<std::string> names;
  changeEveryField(Ace::level, dump, names);
  changeEveryField(Menus::state, dump, names);
  changeEveryField(ExternalPromoHandling::promo, dump, names);
  Ace::PlayerTrans = TransformRef(&find("Player")->transform());
  const nlohmann::json changed = stateDump();
  // The total over the three structs. A field added to or taken from one of their tables changes
  // this number too.
  EXPECT_EQ(names.size(), 22u);
  for (const std::string& n : names) {
    // The name is split at its first dot, so "S.f" gives section "S" and field "f".
    const std::string section = n.substr(0, n.find('.')), field = n.substr(n.find('.') + 1);
    EXPECT_NE(changed[section][field], fresh[section][field]) << n << " does not show its value in the dump";
  }
  // The rules' names reach the same fields.
  EXPECT_EQ(Ace::FiredShotCount, 7);
  // StartTime was flipped by the bool branch and the two numbers went from 0 to 7, which shows
  // that these names and the tables reach the same storage.
  EXPECT_TRUE(GameController::StartTime);
  EXPECT_EQ(Menus::currentMenu, MenuStates::CreditMenu);
  EXPECT_EQ(ExternalPromoHandling::clickIndex, 7);
  StaticResets::resetAll();
  const nlohmann::json again = stateDump();
  // The sections are compared whole, so a value in them that no field table lists would also be
  // noticed if the reset left it changed.
  for (const char* section : {"Ace", "GameController", "Menus"}) EXPECT_EQ(again[section], fresh[section]) << section;
}

class Buttons : public grtest::GameTest {
 protected:
  std::vector<std::string> clicks;
  SoundSpy spy;
  // The spy joins after the base set-up and leaves before the base tear-down, so the static event
  // no longer holds its address when the fixture is destroyed.
  void SetUp() override {
    GameTest::SetUp();
    AceEvents::PlaySingleShotSound.add(&spy, &SoundSpy::on);
  }
  void TearDown() override {
    AceEvents::PlaySingleShotSound.remove(&spy, &SoundSpy::on);
    GameTest::TearDown();
  }
  // `extra` is pasted straight after the type, so it must be empty or begin with a comma: `,
  // "DelayInAction": 0.5` gives a component of type AceButton with that field.
  static std::string button(const std::string& name, const std::string& extra) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "AceButton")" +
           extra + "}]}";
  }
  // The caller joins several buttons with commas. `more` lands after the canvas object in the list
  // of root objects, so it too must be empty or begin with a comma.
  bool loadButtons(const std::string& buttons, const std::string& more = "") {
    return load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + buttons +
                "]}" + more + "]}");
  }
};

// The press is heard by the screen at once, while the action waits for DelayInAction. The checks
// at 0.45 and 0.55 seconds lie on either side of the 0.5 second delay.
TEST_F(Buttons, DelayedActionVibratesAndClicksAfterTheBroadcast) {
  ASSERT_TRUE(loadButtons(button("Pause", R"(, "SelectedButtonType": "GamePaused", "DelayInAction": 0.5)"),
                          R"(, {"name": "Screen", "components": [{"type": "CommandRecorder"}]})"));
  frames(1);
  press("Canvas/Pause");
  EXPECT_EQ(get<CommandRecorder>("Screen")->heard, std::vector<std::string>{"Pause"});
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(spy.played.empty());
  seconds(0.45);
  EXPECT_EQ(Time::timeScale, 1.0f);
  seconds(0.1);
  EXPECT_EQ(Time::timeScale, 0.0f);  // paused, once
  EXPECT_EQ(spy.played, std::vector<std::string>{"Click"});
  EXPECT_EQ(Platform::vibrations, std::vector<int64_t>{5});
}

// A press names its button, and each button whose own name is contained in the pressed name runs
// its action. The empty name is contained in every text, so that button answers to both presses.
TEST_F(Buttons, SubstringMatchEmptyNamesSubmitsAndSilentButtons) {
  ASSERT_TRUE(loadButtons(button("Restart", R"(, "SelectedButtonType": "AceActionScriptCall", "aceActionScriptIDName": "A")") + "," +
                          button("Re", R"(, "SelectedButtonType": "AceActionScriptCall", "aceActionScriptIDName": "B")") + "," +
                          button("", R"(, "SelectedButtonType": "AceActionScriptCall", "aceActionScriptIDName": "E", "canVibrate": false)"),
                          R"(, {"name": "Screen", "components": [{"type": "CommandRecorder"}]})"));
  std::vector<std::string> actions;
  // The subscription is filed under this fixture and the number 1, and the remove at the end names
  // the same pair. It must go before the test ends, because the lambda refers to the local
  // `actions`.
  AceEvents::AceActionCall.add(this, 1, [&](const Variant& s, const EventArgs*) { actions.push_back(s.toString()); });
  frames(1);
  press("Canvas/Restart");
  frames(1);
  // Sorted before comparing, so the test asks only which actions ran and not in which order.
  std::sort(actions.begin(), actions.end());
  EXPECT_EQ(actions, (std::vector<std::string>{"A", "B", "E"}));  // "Restart" contains "Re" and ""
  actions.clear();
  press("Canvas/Re");
  frames(1);
  std::sort(actions.begin(), actions.end());
  EXPECT_EQ(actions, (std::vector<std::string>{"B", "E"}));
  // Five actions ran in the two presses, A, B and E and then B and E. Without the two runs of E,
  // three clicks remain.
  EXPECT_EQ(std::count(spy.played.begin(), spy.played.end(), "Click"), 3);  // the silent one never clicks
  // A submit runs the action but no screen hears a command.
  actions.clear();
  auto heard = get<CommandRecorder>("Screen")->heard.size();
  // OnSubmit is called on the component directly, past the press helper, so the screen's count
  // taken just before must stay the same.
  find("Canvas/Restart")->GetComponent<AceButton>()->OnSubmit();
  frames(1);
  EXPECT_EQ(get<CommandRecorder>("Screen")->heard.size(), heard);
  EXPECT_NE(std::find(actions.begin(), actions.end(), "A"), actions.end());
  AceEvents::AceActionCall.remove(this, 1);
}

TEST_F(Buttons, BuiltInActionsTable) {
  // The action is given here by number and in the tests above by name; the field takes both. One
  // button stands for each action, with BadInt and NoRef as the two that cannot complete.
  ASSERT_TRUE(loadButtons(
      button("Show", R"(, "SelectedButtonType": 1, "ObjectToActivate": "Target", "ObjectToDeActivate": "Other")") + "," +
          button("SetStr", R"(, "SelectedButtonType": 5, "stringValue": "LevelToload", "levelToLoad": "ForestLevel2")") + "," +
          button("SetInt", R"(, "SelectedButtonType": 6, "levelToLoad": "7")") + "," +
          button("BadInt", R"(, "SelectedButtonType": 6, "stringValue": "X", "levelToLoad": "7a")") + "," +
          button("Dev", R"(, "SelectedButtonType": 7)") + "," + button("Fb", R"(, "SelectedButtonType": 14)") + "," +
          button("Review", R"(, "SelectedButtonType": 18)") + "," + button("Quit", R"(, "SelectedButtonType": 8)") + "," +
          button("NoRef", R"(, "SelectedButtonType": 2)"),
      R"(, {"name": "Target", "active": false}, {"name": "Other"})"));
  // Checked before any frame or press, so the missing reference is already reported while the
  // scene loads.
  EXPECT_TRUE(Log::contains("NoRef plz give reference to ObjectToActivate variable", LogLevel::Error));
  frames(1);
  for (const char* b : {"Show", "SetStr", "SetInt", "BadInt", "Dev", "Fb", "Review", "NoRef"}) press(std::string("Canvas/") + b);
  frames(1);
  EXPECT_TRUE(find("Target")->activeSelf());
  EXPECT_FALSE(find("Other")->activeSelf());
  // SetStr stores levelToLoad under the key named by stringValue. SetInt names no key and its 7
  // lands under PlayerIndex, while "7a" is not a whole number, so BadInt leaves its key X
  // unwritten.
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::LevelToload), "ForestLevel2");
  EXPECT_TRUE(Log::contains("pasing value ForestLevel2"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PlayerIndex), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("X"));
  // The pages are compared in order, which is the order of the presses: Dev, Fb, Review.
  EXPECT_EQ(opened, (std::vector<std::string>{Settings::get("DeveloperPageUrl"), Settings::get("SocialPageUrl"),
                                              UrlOpener::target("market://details?id=" + Settings::get("PackageIdentifier"))}));
  // Click after each completed action only: Show, SetStr, SetInt, Dev, Fb, Review.
  EXPECT_EQ(std::count(spy.played.begin(), spy.played.end(), "Click"), 6);
  // Quit is pressed alone and last. It only raises a request that the engine reports, so the test
  // can still read the log afterwards.
  press("Canvas/Quit");
  frames(1);
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_TRUE(Log::contains("Exit"));
}

// Maps v from the range f1..t1 to f2..t2. The first case has a falling target: 0.5 of the way from
// 20 to 0 is 10. 1.5 runs on to 15 unless clamped to 10, and 0.25 between -1 and 1 gives -0.5.
TEST(Helpers, RemapTable) {
  struct Case {
    float v, f1, t1, f2, t2;
    bool clamp;
    float expect;
  };
  for (const Case& c : {Case{0.5f, 0, 1, 20, 0, false, 10}, Case{1.5f, 0, 1, 0, 10, false, 15}, Case{1.5f, 0, 1, 0, 10, true, 10},
                        Case{-1, 0, 1, 0, 10, true, 0}, Case{0.25f, 0, 1, -1, 1, false, -0.5f}})
    EXPECT_FLOAT_EQ(Extensions::Remap(c.v, c.f1, c.t1, c.f2, c.t2, c.clamp), c.expect) << c.v;
}

class HelperScenes : public grtest::GameTest {};

TEST_F(HelperScenes, RandomPicksNeverTheLastAndShuffleAndSearch) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "R", "children": [{"name": "A", "children": [{"name": "X"}]}, {"name": "X"}]},
    {"name": "S", "components": [{"type": "CommandRecorder"}]}]})"));
  GameObject* r = find("R");
  std::vector<GameObject*> three{find("R/A"), find("R/X"), find("R")};
  std::map<GameObject*, int> counts;
  // The last entry is left out, so 2000 draws fall on two objects, about 1000 each. The spread of
  // such a count is about 22, which makes the tolerance of 150 wide enough for chance.
  for (int i = 0; i < 2000; ++i) ++counts[AceHelper::GetOneFromArray(three)];
  EXPECT_EQ(counts.count(find("R")), 0u);
  EXPECT_NEAR(counts[find("R/A")], 1000, 150);
  std::vector<GameObject*> one{r};
  // With a single entry the rule about the last one gives way, and that entry is returned.
  EXPECT_EQ(AceHelper::GetOneFromArray(one), r);
  AceHelper::randomizeList(one);
  EXPECT_EQ(one, std::vector<GameObject*>{r});
  EXPECT_THROW(AceHelper::GetOneFromList({}), std::out_of_range);
  // The target itself first, then a child before the siblings' children.
  EXPECT_EQ(Extensions::Search(&r->transform(), "R"), &r->transform());
  // Two objects are called X. The search goes down into A before it comes to R's second child, so
  // it finds the X below A and not R/X.
  EXPECT_EQ(Extensions::Search(&r->transform(), "X"), &find("R/A")->transform().GetChild(0)->gameObject()->transform());
  EXPECT_THROW(Extensions::Search(nullptr, "X"), std::invalid_argument);
  // waitThenCallback(0) calls on the next frame, and stops with its object.
  int called = 0;
  auto* s = get<CommandRecorder>("S");
  s->StartCoroutine(AceHelper::waitThenCallback(0, [&] { ++called; }));
  EXPECT_EQ(called, 0);
  frames(1);
  EXPECT_EQ(called, 1);
  // The one-second wait is cut off when its object is switched off, so the count is still 1 after
  // two more seconds.
  s->StartCoroutine(AceHelper::waitThenCallback(1, [&] { ++called; }));
  find("S")->SetActive(false);
  seconds(2);
  EXPECT_EQ(called, 1);
}

// These texts are the names under which values are saved, so changing a letter would leave values
// saved under the old name unread. Train counts are asked for from 0 but named from 1: index 0
// gives Train1 and index 9 gives Train10.
TEST(SavedKeys, FamiliesAndNames) {
  EXPECT_EQ(PrefKeys::LevelScore("ForestLevel3"), "ForestLevel3Score");
  EXPECT_EQ(PrefKeys::LevelUnlock("AirportLevel12"), "AirportLevel12Unlock");
  EXPECT_EQ(PrefKeys::PurchaseStatus(4), "Player_Pucharse_status_of_4");
  EXPECT_EQ(PrefKeys::TrainVideoCount(0), "Train1_video_count");
  EXPECT_EQ(PrefKeys::TrainVideoCount(9), GameEnums::videoCountKey(9));
  EXPECT_EQ(GameEnums::Train10_video_count, "Train10_video_count");
  EXPECT_EQ(PrefKeys::NumberedLevel(2), "Level_2");
}
