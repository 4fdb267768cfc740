// The lifecycle contract: what runs when and in which order.
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "GlHarness.h"
#include "TestScene.h"

using namespace gr;

namespace {
// Recording components append one labelled line to this list from their callbacks, and tests
// compare the list with the exact order they expect. A typical test loads a small JSON scene,
// advances frames and drains the list with take(), so each expectation covers just the calls since
// the last drain. Other tests count entries, follow coroutines through plain counters, or check
// log messages, copied references and event order. The list is shared by the whole program, so the
// fixture empties it before each test.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  std::string label = "S";  // what copies made in code are called
  // Registered as a field, so a scene gives it as an object path, and Instantiate can re-point it
  // inside a copied tree.
  Ref<GameObject> target;
  bool spawnInUpdate = false;
  bool deactivateTargetInUpdate = false;
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void Update() override {
    g_calls.push_back(label + ".Update");
    if (spawnInUpdate) {
      // Cleared before the spawn so that one request makes one object, however many frames follow.
      spawnInUpdate = false;
      GameObject* g = gameObject()->scene()->CreateGameObject("spawned");
      // The new component wakes inside this call, so its Awake and OnEnable lines land in the
      // middle of the spawner's Update. Its label is still the default "S" at that moment.
      g->AddComponent<Recorder>();
    }
    // The flag stays set, unlike spawnInUpdate. The reference is tested first, so an empty target
    // is simply passed over.
    if (deactivateTargetInUpdate && target) target->SetActive(false);
  }
  void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
  void Ping() { g_calls.push_back(label + ".Ping"); }
};
}  // namespace

GR_REGISTER(Recorder, [](TypeBuilder<Recorder>& t) {
  // The two switches are left out on purpose of loading: scenes can set label and target, while
  // tests flip the switches in code after the first frame.
  GR_FIELDS(t, label, target);
  // Delayed calls find a method by this string, so it has to match the name given to Invoke.
  t.method("Ping", &Recorder::Ping);
})

class Lifecycle : public grtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
  // Hands over the calls gathered so far and leaves the list empty. Tests also call it just to
  // throw away start-up calls they don't care about.
  std::vector<std::string> take() {
    auto c = g_calls;
    g_calls.clear();
    return c;
  }
};

TEST_F(Lifecycle, SceneLoadRunsAllAwakeAndEnableBeforeAnyStartThenUpdatesInOrder) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "A"}],
     "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "A1"}]}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "B"}]},
    {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "Off"}]}
  ]})"));
  // Awake and OnEnable run as a pair for each object, parent before child, rather than all Awakes
  // first. "Off" is absent because it is loaded inactive.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable"}));
  frames(1);
  // Each phase finishes for the whole scene before the next one begins, with the same object order
  // in each.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.Start", "A1.Start", "B.Start", "A.Update", "A1.Update", "B.Update",
                                              "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));
  // An inactive object wakes on its first activation and starts on the next frame.
  find("Off")->SetActive(true);
  // SetActive calls back before it returns; no frame has run since the last take().
  EXPECT_EQ(take(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable"}));
  find("A")->SetActive(false);
  // Deactivating the parent disables the child as well, the parent first.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.OnDisable", "A1.OnDisable"}));
  frames(1);
  // Off's late Start comes ahead of the Updates of the frame, and from then on it keeps its scene
  // position after B. A and its child are silent while inactive.
  EXPECT_EQ(take(), (std::vector<std::string>{"Off.Start", "B.Update", "Off.Update", "B.LateUpdate", "Off.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsMadeDuringAFrameStartOnTheNextAndDestroyHappensAtTheEnd) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})"));
  frames(1);
  take();
  get<Recorder>("A")->spawnInUpdate = true;
  frames(1);
  // The spawned object is awake but gets no Start, Update or LateUpdate in the frame that made it,
  // even though LateUpdate comes after its creation.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.Update", "S.Awake", "S.OnEnable", "A.LateUpdate"}));
  Destroy(find("A"));
  // Either answer is accepted right after the request: the lookup may already hide the object, or
  // return it marked for destruction.
  EXPECT_TRUE(find("A") == nullptr || find("A")->destroyRequested());
  frames(1);
  // A was marked before this frame and still runs Update and LateUpdate in it. The teardown
  // follows the last LateUpdate, OnDisable before OnDestroy.
  EXPECT_EQ(take(), (std::vector<std::string>{"S.Start", "A.Update", "S.Update", "A.LateUpdate", "S.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(find("A"), nullptr);
}

TEST_F(Lifecycle, DisabledDuringAPhaseIsSkippedForTheRestOfIt) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "A", "target": "B"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}]})"));
  frames(1);
  take();
  // A comes before B in the scene, so A's Update switches B off before B's turn in the same phase.
  get<Recorder>("A")->deactivateTargetInUpdate = true;
  frames(1);
  // B has neither Update nor LateUpdate: the active state is looked at again as a phase runs, not
  // fixed when the frame begins.
  EXPECT_EQ(take(), (std::vector<std::string>{"A.Update", "B.OnDisable", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ClocksScaleAndStopWhilePaused) {
  ASSERT_TRUE(load(R"({"objects": []})"));
  frames(60);
  // Sixty frames make one second here, so a frame of the harness lasts 1/60 s.
  EXPECT_NEAR(Time::time, 1.0, 1e-6);
  Time::timeScale = 0;
  frames(60);
  EXPECT_NEAR(Time::time, 1.0, 1e-6);
  // The unscaled clock counts both runs, 60 + 60 frames = 2 s, while the game clock stood still
  // for the second.
  EXPECT_NEAR(Time::realtimeSinceStartup, 2.0, 1e-6);
  EXPECT_EQ(Time::deltaTime, 0.0f);
  Time::timeScale = 0.5f;
  frames(60);
  // At half speed 60 frames add 0.5 s to the 1.0 s reached before the pause.
  EXPECT_NEAR(Time::time, 1.5, 1e-6);
  engine().loadScene("missing");  // unknown: the current scene goes on
  EXPECT_TRUE(Log::contains("Scene 'missing' couldn't be loaded"));
  EXPECT_EQ(scene()->name(), "Test");
}

TEST_F(Lifecycle, DelayedCallsRunOnTheGameClockAndCanBeCancelled) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})"));
  frames(1);
  auto* r = get<Recorder>("A");
  r->Invoke("Ping", 0.5f);
  // Two bookings now share one method name: a single call at 0.5 s, and a repeating one first due
  // at 1 s and then each second.
  r->InvokeRepeating("Ping", 1.0f, 1.0f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  // From here the list isn't drained again, so the counts of A.Ping below add up over the whole
  // test.
  take();
  seconds(0.45);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Ping"), 0);
  seconds(0.1);
  // 0.45 + 0.1 = 0.55 s have passed, beyond the single call at 0.5 s and short of the first
  // repeat.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Ping"), 1);
  Time::timeScale = 0;  // paused: nothing is due
  frames(120);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Ping"), 1);
  Time::timeScale = 1;
  // Game time moves from 0.55 s to 2.55 s; the 120 paused frames added nothing.
  seconds(2.0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Ping"), 3);  // at 1 s and 2 s
  r->CancelInvoke("Ping");
  // Without a name the question covers any pending call, so cancelling by name has left none
  // behind.
  EXPECT_FALSE(r->IsInvoking());
  seconds(2.0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Ping"), 3);
  // An unknown name is reported in the log, and the test goes on.
  r->Invoke("NoSuchMethod", 0);
  EXPECT_TRUE(Log::contains("NoSuchMethod"));
}

namespace {
// The counter is written through a raw pointer after the wait, so it must outlive the routine.
Routine waitThenMark(float t, int* out) {
  co_await WaitForSeconds(t);
  ++*out;
}
// Counts before it waits, so starting it already gives 1. It has no end of its own and runs until
// its owner stops it.
Routine everyFrame(int* out) {
  for (;;) {
    ++*out;
    co_await NextFrame();
  }
}
}  // namespace

TEST_F(Lifecycle, RoutinesWaitGameTimeAndStopWhenTheirObjectIsDeactivated) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})"));
  frames(1);
  auto* r = get<Recorder>("A");
  int zero = 0, one = 0, ticks = 0;
  r->StartCoroutine(waitThenMark(0, &zero));
  EXPECT_EQ(zero, 0);  // not at once
  frames(1);
  EXPECT_EQ(zero, 1);  // the next frame
  r->StartCoroutine(waitThenMark(1.0f, &one));
  r->StartCoroutine(everyFrame(&ticks));
  EXPECT_EQ(ticks, 1);  // runs up to its first wait at once
  Time::timeScale = 0;
  frames(120);
  EXPECT_EQ(one, 0);
  Time::timeScale = 1;
  // Slightly more than the 1 s wait, so rounding in the summed frame times can't leave the routine
  // one frame short.
  seconds(1.01);
  EXPECT_EQ(one, 1);
  const int before = ticks;
  // Switched off and on with no frame between: the stop happens in the deactivation itself, and
  // activating again doesn't revive the routine.
  find("A")->SetActive(false);
  find("A")->SetActive(true);
  frames(5);
  EXPECT_EQ(ticks, before);  // stopped by the deactivation
  // One routine ran to its end and the other was stopped, and neither stays on the engine's list.
  EXPECT_EQ(engine().runningRoutines(), 0u);
}

TEST_F(Lifecycle, AuthoringErrorsNameFileObjectComponentAndFieldAndTheRestLoads) {
  // Two fields of one component are wrong in different ways, a number for a string and a path that
  // leads nowhere. Each gets its own message and the load still succeeds.
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": 5, "target": "Nowhere/Else"}]},
    {"name": "B", "components": [{"type": "NoSuchKind"}, {"type": "Recorder", "label": "B"}]}]})", "Broken"));
  EXPECT_TRUE(Log::contains("file '<Broken>', object 'A', component 'Recorder', field 'label': expected a string", LogLevel::Error));
  EXPECT_TRUE(Log::contains("field 'target': no object at path 'Nowhere/Else'", LogLevel::Error));
  EXPECT_TRUE(Log::contains("object 'B', component 'NoSuchKind': no component kind named 'NoSuchKind'", LogLevel::Error));
  // The unknown kind stands before this Recorder in the same object, so a bad component doesn't
  // take the later ones with it.
  EXPECT_EQ(get<Recorder>("B")->label, "B");
  // Malformed JSON: the running scene stays.
  EXPECT_FALSE(load("{\"objects\": [", "Garbage"));
  EXPECT_EQ(scene()->name(), "Broken");
  EXPECT_TRUE(Log::contains("Scene 'Garbage' couldn't be loaded"));
}

TEST_F(Lifecycle, CopiesFollowReferencesInsideTheirTreeAndKeepOthers) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Outside"},
    {"name": "P", "components": [{"type": "Recorder", "label": "P", "target": "P/Kid"}],
     "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "K", "target": "Outside"}]}]}]})"));
  // P points at its own child and the child points at an object outside, so one copy covers both
  // rules.
  GameObject* copy = Instantiate(find("P"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "P(Clone)");
  auto* r = copy->GetComponent<Recorder>();
  EXPECT_EQ(r->label, "P");
  // The original pointed at P/Kid; the copy points at its own child, not at the original one.
  EXPECT_EQ(r->target.get(), copy->transform().GetChild(0)->gameObject());
  // Outside isn't part of the copied tree, so that reference stays as it was.
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject()->GetComponent<Recorder>()->target.get(), find("Outside"));
}

// Needs no engine: an Event and a few handlers on the stack are enough.
TEST(EventRaise, SnapshotOrderDuplicatesAndMostRecentRemoval) {
  Event ev;
  std::vector<int> seen;
  struct H {
    std::vector<int>* seen;
    int id;
    Event* ev;
    H* toAdd = nullptr;
    H* toRemove = nullptr;
    void on(const Variant&, const EventArgs*) {
      seen->push_back(id);
      // The pointer is cleared after use, so a handler changes the subscriptions once and later
      // raises leave them alone.
      if (toAdd) ev->add(toAdd, &H::on), toAdd = nullptr;
      if (toRemove) ev->remove(toRemove, &H::on), toRemove = nullptr;
    }
  };
  H a{&seen, 1, &ev}, b{&seen, 2, &ev}, c{&seen, 3, &ev};
  a.toAdd = &c;     // added during the raise: first called by the next one
  a.toRemove = &b;  // removed during the raise: still called by this one
  ev.add(&a, &H::on);
  ev.add(&b, &H::on);
  ev.raise("x");
  // Handler 1 adds 3 and removes 2 during this raise, yet 2 is still called and 3 isn't.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  seen.clear();
  ev.raise("x");
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  // Twice subscribed: called twice; one removal takes the most recent.
  ev.add(&a, &H::on);
  seen.clear();
  ev.raise();
  // The second subscription goes to the end: 1, 3, 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 1}));
  ev.remove(&a, &H::on);
  seen.clear();
  ev.raise();
  // Removing the oldest entry instead would have left 3, 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

TEST_F(Lifecycle, AModelAddsItsPartsAndPointsWhileTheFileIsBuiltSoTheyCanBeReferredTo) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Gun", "components": [{"type": "ModelRenderer", "kind": "gun", "params": {"index": 3}}]},
    {"name": "Aim", "components": [{"type": "Recorder", "label": "Aim", "target": "Gun/muzzle"}]}]})"));
  // The scene text contains no object named muzzle. The reference resolves because the model has
  // added its parts before paths are looked up.
  GameObject* muzzle = get<Recorder>("Aim")->target.get();
  ASSERT_NE(muzzle, nullptr);
  EXPECT_EQ(muzzle->transform().parent(), &find("Gun")->transform());
  EXPECT_GT(muzzle->transform().localPosition().z, 0.0f);  // in front of the hand
  EXPECT_NE(find("Gun/body"), nullptr);
  EXPECT_NE(find("Gun/barrel"), nullptr);
  // A copy brings its parts along once.
  GameObject* copy = Instantiate(find("Gun"));
  // Parts copied from the original and then built again by the renderer would make this count too
  // high.
  EXPECT_EQ(copy->transform().childCount(), find("Gun")->transform().childCount());
}

namespace {
// The count reaches 1 before the first wait, then 2 and 3 on the next frame. SetActive returns
// into the running body, so the third step still happens; the following wait never resumes.
Routine stopsItsOwnObject(Component* c, int* steps) {
  ++*steps;
  co_await NextFrame();
  ++*steps;
  c->gameObject()->SetActive(false);  // stops this very routine: it must not run on
  ++*steps;
  co_await NextFrame();
  ++*steps;
}
}  // namespace

TEST_F(Lifecycle, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})"));
  frames(1);
  int steps = 0;
  get<Recorder>("A")->StartCoroutine(stopsItsOwnObject(get<Recorder>("A"), &steps));
  frames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(engine().runningRoutines(), 0u);
}

// Every phase of a frame, present and audio included, in the order Engine.h writes down.
namespace {
class PhaseRecorder : public Component {
 public:
  Ref<GameObject> victim;
  void Start() override {
    g_calls.push_back("Start");
    // A zero delay doesn't call at once: the call comes later in the same frame, after Update.
    Invoke("Ping", 0);
    // The body runs up to its first wait inside this call, so "routine begins" is logged straight
    // after "Start".
    StartCoroutine(routine());
  }
  void FixedUpdate() override { g_calls.push_back("FixedUpdate"); }
  void Update() override {
    g_calls.push_back("Update");
    // Called from Update, but the victim's own callbacks wait until LateUpdate is over.
    if (victim) Destroy(victim.get());
  }
  void LateUpdate() override { g_calls.push_back("LateUpdate"); }
  void Ping() { g_calls.push_back("delayed call"); }
  Routine routine() {
    g_calls.push_back("routine begins");
    co_await NextFrame();
    g_calls.push_back("routine resumes");
  }
};
class Victim : public Component {
 public:
  void OnDisable() override { g_calls.push_back("Victim.OnDisable"); }
  void OnDestroy() override { g_calls.push_back("Victim.OnDestroy"); }
};
}  // namespace

GR_REGISTER(PhaseRecorder, [](TypeBuilder<PhaseRecorder>& t) {
  GR_FIELDS(t, victim);
  t.method("Ping", &PhaseRecorder::Ping);
})
GR_REGISTER(Victim, [](TypeBuilder<Victim>&) {})

TEST_F(Lifecycle, OneFrameRunsEveryPhaseInTheWrittenOrderPresentAndAudioLast) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "P", "components": [{"type": "PhaseRecorder", "victim": "V"}]},
    {"name": "V", "components": [{"type": "Victim"}]}]})"));
  take();
  // The hooks stand in for input, physics, drawing and sound, so the order can be checked with no
  // window open.
  FrameHooks& h = engine().hooks();
  h.events = [] { g_calls.push_back("events"); };
  h.physicsStep = [](float) { g_calls.push_back("physics step"); };
  h.present = [] { g_calls.push_back("present"); };
  h.audio = [] { g_calls.push_back("audio"); };
  engine().frame(0.02f);  // exactly one fixed step
  EXPECT_EQ(take(), (std::vector<std::string>{"events", "Start", "routine begins", "FixedUpdate", "physics step",
                                              "Update", "delayed call", "LateUpdate", "Victim.OnDisable",
                                              "Victim.OnDestroy", "present", "audio"}));
  engine().frame(0.02f);
  // Start and the delayed call don't come back in the second frame. The waiting routine resumes
  // between Update and LateUpdate.
  EXPECT_EQ(take(), (std::vector<std::string>{"events", "FixedUpdate", "physics step", "Update", "routine resumes",
                                              "LateUpdate", "present", "audio"}));
}

// The same order in a frame that really draws: the present phase walks the scene into the
// renderer's list and draws it (in a window under the test command's display).
TEST_F(Lifecycle, ARenderedFrameDrawsInItsPresentPhaseAfterTheEndOfTheFrame) {
  grtest::GlHarness gl;
  // A machine that can't open a GL window skips the test and reports the reason instead of
  // failing.
  if (!gl.open(160, 120, "frame order")) GTEST_SKIP() << gl.why();
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Cam", "position": [0, 1, -5], "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#ff0000"}]},
    {"name": "P", "components": [{"type": "PhaseRecorder", "victim": "V"}]},
    {"name": "V", "components": [{"type": "Victim"}]}]})"));
  take();
  FrameHooks& h = engine().hooks();
  h.events = [] { g_calls.push_back("events"); };
  h.physicsStep = [](float) { g_calls.push_back("physics step"); };
  grtest::Pixels drawn;
  h.present = [&] {
    // Had the destroyed object survived until drawing, the logged text would differ and the order
    // check below would fail with a telling line.
    g_calls.push_back(scene()->FindAny("V") ? "present with the destroyed still there" : "present");
    drawn = gl.drawScene(*scene());
  };
  h.audio = [] { g_calls.push_back("audio"); };
  engine().frame(0.02f);
  EXPECT_EQ(take(), (std::vector<std::string>{"events", "Start", "routine begins", "FixedUpdate", "physics step",
                                              "Update", "delayed call", "LateUpdate", "Victim.OnDisable",
                                              "Victim.OnDestroy", "present", "audio"}));
  ASSERT_TRUE(drawn.ok());
  // The centre pixel of the 160 x 120 picture. The scene has no model in it, so the camera's red
  // background is what shows there.
  const auto c = drawn.fromBottom(80, 60);
  EXPECT_GT(c[0], 200) << "the camera's clear colour was drawn";
  EXPECT_LT(c[1], 40);
}

// The loop stops when the game asks to quit, or when its caller says so after a frame.
TEST_F(Lifecycle, TheGameLoopRunsFramesUntilItsCallerOrTheGameStopsIt) {
  ASSERT_TRUE(load(R"({"objects": []})"));
  int steps = 0;
  // The first callable supplies the length of each frame, and the second is asked after a frame
  // whether to stop. The result is the number of frames run.
  EXPECT_EQ(engine().run([&] { ++steps; return 0.02f; }, [](int64_t n) { return n >= 5; }), 5);
  EXPECT_EQ(steps, 5);
  // The frame count carries on from the first run: after 5 frames, the quit request comes in frame
  // 8.
  engine().hooks().present = [&] { if (Time::frameCount >= 8) engine().requestQuit(); };
  // Frames 6, 7 and 8 make 3, so the frame that asks to quit is still finished and counted. A null
  // stop callback means that just the game ends the loop.
  EXPECT_EQ(engine().run([] { return 0.02f; }, nullptr), 3);
}
