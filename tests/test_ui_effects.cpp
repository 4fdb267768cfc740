// Trigger actions and the UI effects, built from scene data and run headless: which moments
// start an action, how its target is found, what each task does and what it reports; fades,
// blinking texts, the coin punch and the image fade on their clocks.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameTest.h"
#include "core/AceEvents.h"
#include "engine/Reflect.h"
#include "engine/scene/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMetrics.h"
#include "ui/AceAction.h"
#include "ui/AceUIFadeOutNIn.h"
#include "ui/CoinsUiPunch.h"
#include "ui/FadeEffectHandler.h"
#include "ui/blinkingText.h"

using namespace gr;

namespace {

// Call log shared by PunchRecorder and by the listeners that hear() installs. Entries stand in
// call order, which is what the tests compare.
std::vector<std::string> g_calls;

// Stands in for a punch tween: writes down each start.
class PunchRecorder : public Component {
 public:
  void beginTween() { g_calls.push_back("beginTween"); }
};

}  // namespace

// The registration is what lets scene JSON name the recorder as a component type and the punch
// reach beginTween.
GR_REGISTER(PunchRecorder, [](TypeBuilder<PunchRecorder>& t) { t.method("beginTween", &PunchRecorder::beginTween); })

namespace {

class Actions : public grtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Cleared before any scene is loaded, because loading can already run actions.
    g_calls.clear();
  }
  // A scene with one action object "A" (its action given as JSON fields) and an object "B".
  void actionScene(const std::string& fields, const std::string& extra = "") {
    // The fields are spliced into A's component. A test that leaves out SelectionState relies on
    // the action running while the scene loads, so it checks results straight afterwards. B sits
    // under a parent at (0, 5, 0), so its local and world positions differ: local (1, 1, 1) is
    // world (1, 6, 1).
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "A", "tag": "Crate", "position": [1, 0, 0], "components": [{"type": "AceAction", )" + fields + R"(}]},
      {"name": "P", "position": [0, 5, 0], "children": [{"name": "B", "tag": "Player", "position": [1, 1, 1]}]})" +
                     extra + "]}"));
  }
  AceAction* action() { return get<AceAction>("A"); }
  // Logs the sender as text, so a score raised as the integer 7 is recorded as "7". The key (this,
  // 1) is the one TearDown removes.
  void hear(Event& e) {
    e.add(this, 1, [](const Variant& s, const EventArgs*) { g_calls.push_back(s.toString()); });
  }
  void TearDown() override {
    // The events outlive the fixture, so its listener is taken off all of them, whether or not the
    // test subscribed there.
    for (Event* e : AceEvents::all()) e->remove(this, 1);
    GameTest::TearDown();
  }
};

}  // namespace

TEST_F(Actions, ContactFiltersAreSubstringTestsAndAcceptedContactsAlwaysSetTheTarget) {
  actionScene(R"("SelectionState": "TriggerExit", "SelectedObject": "SpecifiedTag", "otherObjectName": "Play",
                 "findMethod": "byTriggered", "selectedTask": "Deactivate")");
  AceAction* a = action();
  GameObject* b = find("P/B");
  // "Untagged" does not contain "Play", so this contact is turned away before Target is touched.
  find("P")->tag = "Untagged";
  // A contact of the wrong tag is ignored; "Play" accepts "Player" and an enter only sets the target.
  a->OnTriggerEnter(find("P")->AddComponent<BoxCollider>());
  EXPECT_FALSE(a->Target);
  auto* col = b->AddComponent<BoxCollider>();
  a->OnTriggerEnter(col);
  EXPECT_EQ(a->Target.get(), b);
  EXPECT_TRUE(b->activeSelf()) << "an enter does not run a TriggerExit action";
  // With byTriggered no new search is made: the exit stores b in Target again and Deactivate acts
  // on it.
  a->OnTriggerExit(col);
  EXPECT_FALSE(b->activeSelf());
}

TEST_F(Actions, TheSpaceFlagChoosesWorldSpaceWhenSet) {
  struct Case {
    bool isLocal;
    // With the flag set, (2, 3, 4) is a world position: y becomes 3 - 5 = -2 in the parent's
    // space, while x and z stay because the parent is at 0 there.
    Vec3 expectedLocal;
  } cases[] = {{false, {2, 3, 4}}, {true, {2, -2, 4}}};  // the parent sits at (0, 5, 0)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isLocal);
    // A comes before B in the scene, so this also needs B to exist and be active by the time A's
    // action runs.
    actionScene(std::string(R"("selectedTask": "SetPosition", "findMethod": "byName", "value": "B", "position": [2, 3, 4], "isLocal": )") +
                (c.isLocal ? "true" : "false"));
    const Vec3 l = find("P/B")->transform().localPosition();
    EXPECT_NEAR(l.x, c.expectedLocal.x, 1e-5);
    EXPECT_NEAR(l.y, c.expectedLocal.y, 1e-5);
    EXPECT_NEAR(l.z, c.expectedLocal.z, 1e-5);
  }
}

TEST_F(Actions, OnlyAZeroDelayRunsAtOnceAndAnEnabledActionRunsOnEveryEnable) {
  actionScene(R"("selectedTask": "PlaySingleShotSound", "value": "Pop", "DelayInAction": 0.0001)");
  hear(AceEvents::PlaySingleShotSound);
  GameObject* a = find("A");
  a->SetActive(false);
  a->SetActive(true);
  EXPECT_TRUE(g_calls.empty()) << "a tiny delay still waits for a routine";
  // The routine needs frames to pass its delay. Exactly one "Pop" is expected, so the run begun
  // when the scene was loaded must not add a second.
  frames(2);
  EXPECT_EQ(g_calls, std::vector<std::string>{"Pop"});
  // With the delay at zero the effect runs inside SetActive(true), so the two enables below add
  // two entries with no frame in between.
  action()->DelayInAction = 0;
  a->SetActive(false);
  a->SetActive(true);
  a->SetActive(false);
  a->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Pop", "Pop", "Pop"}));
}

TEST_F(Actions, ScriptCallsStartOnlyTheActionOfTheirNameAndNeverLoop) {
  // "Loop" is started by the script call "Go" and raises "Go" itself: it must run once.
  actionScene(R"("SelectionState": "ScriptCall", "ScriptName": "Go", "selectedTask": "AddScore", "value": "7")",
              R"(, {"name": "Loop", "components": [{"type": "AceAction", "SelectionState": "ScriptCall", "ScriptName": "Go",
                    "SelectionActionType": "SceneEvents", "SceneAction": [{"target": "Raiser", "method": "ProcessAction"}]}]},
                 {"name": "Raiser", "components": [{"type": "AceAction", "SelectionState": "Disabled", "selectedTask": "AceActionScriptCall", "ScriptName": "Go"}]})");
  hear(AceEvents::AddScore);
  hear(AceEvents::AceActionCall);
  AceEvents::AceActionCall.raise(Variant("UpdateUi"));
  EXPECT_EQ(g_calls, std::vector<std::string>{"UpdateUi"}) << "another sender starts nothing";
  g_calls.clear();
  // "Loop" still has running_ set when "Raiser" sends the nested "Go", and that keeps it from
  // starting again. "Raiser" has the state Disabled, so it ignores script calls itself.
  AceEvents::AceActionCall.raise(Variant("Go"));
  // "A" scores; "Loop" runs "Raiser", whose "Go" reaches "A" again (and this test's listener,
  // subscribed last) but not "Loop"; then the outer "Go" reaches the listener.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"7", "7", "Go", "Go"}));
}

TEST_F(Actions, AConfigurationThatWouldCallItselfIsMarked) {
  // The new name is written while the scene loads, so no event has to be raised.
  // SelectionActionType is left out, which relies on GameEvents being its default, since the check
  // applies to that type only.
  actionScene(R"("SelectionState": "ScriptCall", "ScriptName": "Go", "selectedTask": "AceActionScriptCall")");
  EXPECT_EQ(action()->ScriptName, "Dual Script Call Wont Work");
}

TEST_F(Actions, TasksThatCannotRunSayWhyAndChangeNothing) {
  // Each row stops at a different guard: the number parse, the tag lookup, a contact target that
  // was never set, and the empty callback list.
  struct Case {
    const char* fields;
    const char* logged;
  } cases[] = {
      {R"("selectedTask": "AddCoins", "value": "ten")", "\"ten\" is not a whole number"},
      {R"("selectedTask": "Deactivate", "findMethod": "byTag", "value": "Nobody")", "no target found (byTag \"Nobody\")"},
      {R"("selectedTask": "Deactivate", "findMethod": "byCollision")", "no target found (byCollision)"},
      {R"("SelectionActionType": "SceneEvents")", "SceneAction not run: the callback list is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // The log must be cleared before the load, because the action runs and reports its error
    // during it.
    Log::clear();
    actionScene(c.fields);
    hear(AceEvents::AddCoins);
    EXPECT_TRUE(Log::contains(c.logged, LogLevel::Error)) << c.logged;
    EXPECT_TRUE(find("A")->activeSelf());
    EXPECT_TRUE(g_calls.empty());
  }
}

TEST_F(Actions, TransformAndObjectTasksActOnTheTarget) {
  // SetTransfrom applies position, rotation and scale in one run. The local y of 1 also shows that
  // local space is the default; as a world position it would come out as 1 - 5 = -4.
  actionScene(R"("selectedTask": "SetTransfrom", "findMethod": "byTag", "value": "Player", "position": [0, 1, 0], "rotation": [0, 90, 0], "Scale": [2, 2, 2])");
  Transform& b = find("P/B")->transform();
  EXPECT_NEAR(b.localPosition().y, 1, 1e-5);
  EXPECT_NEAR(b.localEulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(b.localScale().x, 2, 1e-5);
  AceAction* a = action();
  a->selectedTask = TaskType::Translate;
  a->position = {0, 0, 1};
  a->ProcessAction();  // along the object's own axes: its forward is now +x
  // x goes from 0 to 1, not to 2: the object's scale of 2 does not stretch the step.
  EXPECT_NEAR(b.localPosition().x, 1, 1e-4);
  a->selectedTask = TaskType::DestroyTarget;
  a->ProcessAction();
  // Destruction is not immediate, so a frame has to pass before the lookup comes back empty.
  frames(1);
  EXPECT_EQ(find("P/B"), nullptr);
  // This task runs before any target search, so it works although no object tagged "Player" is
  // left.
  a->selectedTask = TaskType::DestroyThisObject;
  a->ProcessAction();
  frames(1);
  EXPECT_EQ(find("A"), nullptr);
}

class Effects : public grtest::GameTest {};

TEST_F(Effects, AFadeInAndOutWithTheDefaultsIsNeverHeldAtFullOpacity) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "F", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "AceUIFadeOutNIn", "fadeType": "Fade0To1to0"}],
     "children": [{"name": "T", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "hi"}]}]}]}]})"));
  Image* img = get<Image>("Canvas/F");
  Text* txt = get<Text>("Canvas/F/T");
  // The checks follow a straight rise over 4 s: 0.1 s gives about 0.025, 2.0 s gives 0.5 and 3.85
  // s about 0.96.
  seconds(0.1);
  EXPECT_LT(img->displayedAlpha(), 0.05f);
  seconds(1.9);
  EXPECT_NEAR(img->displayedAlpha(), 0.5f, 0.05f);
  // The text is a child of the fading object and has to follow the same curve as the image.
  EXPECT_NEAR(txt->displayedAlpha(), 0.5f, 0.05f);
  seconds(1.85);
  EXPECT_GT(img->displayedAlpha(), 0.9f);
  seconds(0.3);  // the drop back comes at 4 s, as the fade-in ends
  EXPECT_LT(img->displayedAlpha(), 0.05f);
}

TEST_F(Effects, BlinkingTextsShowWhileTheSineIsPositive) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "T", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "TAP"}, {"type": "blinkingText", "targettext": ["Canvas/T"]}]}]}]})"));
  frames(1);
  auto* b = get<blinkingText>("Canvas/T");
  // The counter has already advanced by three frame steps here, so they are taken off to recover
  // its starting value.
  const float start = b->timeCounter - grtest::kFrame * 3;
  // The start is one of four values 25 apart and the test cannot know which, so it accepts each of
  // them, with a tolerance for float rounding.
  EXPECT_TRUE(start == 100 || std::fabs(start - 125) < 1e-3 || std::fabs(start - 150) < 1e-3 || std::fabs(start - 175) < 1e-3) << start;
  int shown = 0, n = 0;
  for (; n < 600; ++n) {
    frames(1);
    // This counts the frames on which visibility agrees with the sign of the sine, not the frames
    // on which the text is visible. All 600 must agree.
    shown += get<Text>("Canvas/T")->enabled() == (std::sin(b->timeCounter) > 0);
  }
  EXPECT_EQ(shown, n);
}

TEST_F(Effects, QuickCoinPunchesCountUpAndTheFirstFadeStillHidesTheSecond) {
  // The punch's tween reference points at the recorder on the same object, so each punch adds one
  // "beginTween" to the log.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "PunchRecorder"},
      {"type": "CoinsUiPunch", "ui": "Canvas/Coins", "tween": {"object": "Canvas/Coins", "component": "PunchRecorder"}}]}]}]})"));
  frames(1);
  Text* t = get<Text>("Canvas/Coins");
  EXPECT_EQ(t->text, " ");
  AceEvents::AceTweenCall.raise(Variant("atomPunch"));
  EXPECT_EQ(t->text, "+1");
  // Shorter than the 0.5 s a punch lasts, so the second punch still finds the first one's count
  // and adds to it.
  seconds(0.3);
  // A tween call with another name must neither count nor start a tween; the "+2" and the two log
  // entries below depend on that.
  AceEvents::AceTweenCall.raise(Variant("other"));
  AceEvents::AceTweenCall.raise(Variant("atomPunch"));
  EXPECT_EQ(t->text, "+2");
  EXPECT_EQ(g_calls.size(), 2u);
  seconds(0.2);  // 0.5 s: the first punch's fade-out has run
  EXPECT_LT(t->displayedAlpha(), 0.05f);
  // The first fade hides the text but does not reset it: the count stays until the second punch
  // has run out.
  EXPECT_EQ(t->text, "+2");
  seconds(0.35);  // 0.5 s after the second punch
  EXPECT_EQ(t->text, " ");
  EXPECT_EQ(get<CoinsUiPunch>("Canvas/Coins")->count, 0);
  // A payment punches once with all its coins, and a huge one saturates instead of wrapping.
  get<CoinsUiPunch>("Canvas/Coins")->punchCoins(752);
  EXPECT_EQ(t->text, "+752");
  frames(1);
  EXPECT_GT(t->displayedAlpha(), 0.95f);
  // Only one frame has passed, so the count is still 752 and adding the largest int would
  // overflow; the sum stays at the maximum.
  get<CoinsUiPunch>("Canvas/Coins")->punchCoins(std::numeric_limits<int>::max());
  EXPECT_EQ(t->text, "+" + std::to_string(std::numeric_limits<int>::max()));
  // Two punches from the events and two direct calls: one tween per punch, however many coins it
  // carries.
  EXPECT_EQ(g_calls.size(), 4u);
}

TEST_F(Effects, ATextIsMeasuredAsDrawnWrappedBetweenWordsAndSwellingWithItsScale) {
  // Twice the reference resolution of 640 by 360, so the canvas scale is 2: font size 20 is drawn
  // at 40 and the 200 wide rectangle spans 400 pixels.
  Screen::width = 1280;
  Screen::height = 720;
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
    {"name": "T", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]}, {"type": "Text", "text": "Tap to start", "fontSize": 20}]}]}]})"));
  Text* t = get<Text>("Canvas/T");
  const Vec2 one = TextMetrics::measure("Tap to start", 40, false);
  ASSERT_GT(one.x, 0);
  EXPECT_EQ(TextMetrics::drawnSize(*t), one) << "the canvas doubles the font";
  // Wrapped at its rectangle's width, a long line takes more lines, none wider than the width
  // unless a word alone is.
  t->text = "Break every bottle before the bullets or the time run out";
  const Vec2 wrapped = TextMetrics::drawnSize(*t);
  EXPECT_LE(wrapped.x, 400);
  EXPECT_GE(wrapped.y, 3 * one.y);
  // A single word wider than the limit of 50 is not split, so the height stays at one line.
  EXPECT_EQ(TextMetrics::measure("Unbreakablebottleneck", 40, false, 50).y, one.y);
  EXPECT_EQ(TextMetrics::measure("one\ntwo", 40, false).y, 2 * one.y);
  // A pulse of 1.5 draws the glyphs half as large again.
  t->text = "9";
  const Vec2 still = TextMetrics::drawnSize(*t);
  t->transform().setLocalScale(Vec3(1.5f, 1.5f, 1));
  EXPECT_EQ(TextMetrics::scaleOf(*t->rectTransform()), 1.5f);
  // 20 for the font, times 2 for the canvas, times 1.5 for the object's own scale gives 60.
  EXPECT_EQ(TextMetrics::drawnSize(*t), TextMetrics::measure("9", 60, false));
  // The bound is 1.3 rather than 1.5 to leave room for line heights that do not grow in exact
  // proportion.
  EXPECT_GT(TextMetrics::drawnSize(*t).y, still.y * 1.3f);
}

TEST_F(Effects, AnImageFadeRunsOnTheGameClockFromItsStartToItsEnd) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "I", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "FadeEffectHandler", "_fademode": "fadeOut", "fadeAmount": 0, "fadeTime": 1, "fadeDelay": 0.5}]}]}]})"));
  Image* img = get<Image>("Canvas/I");
  EXPECT_EQ(img->color.a, 1.0f);
  // The delay takes the first 0.5 s, so at 1.0 s the one-second fade is half done and alpha is
  // near 0.5.
  seconds(1.0);
  EXPECT_NEAR(img->color.a, 0.5f, 0.05f);
  Time::timeScale = 0;
  seconds(1.0);
  EXPECT_NEAR(img->color.a, 0.5f, 0.05f) << "a pause holds the fade";
  Time::timeScale = 1;
  // The fade stood at about 0.5 s during the pause; another 0.6 s takes it past its end, where
  // alpha must be exactly 0.
  seconds(0.6);
  EXPECT_EQ(img->color.a, 0.0f);
  // Enabling again starts over from opaque.
  find("Canvas/I")->SetActive(false);
  find("Canvas/I")->SetActive(true);
  // No frame runs in between, so enabling itself has to restore the alpha.
  EXPECT_EQ(img->color.a, 1.0f);
}
