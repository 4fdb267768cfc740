// The tutorial gate of a level start, the countdown display and the two camera helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <glm/geometric.hpp>

#include "LevelFixture.h"
#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "gameplay/CameraController.h"
#include "gameplay/CameraShake.h"
#include "gameplay/DragInput.h"
#include "gameplay/GameController.h"
#include "ui/AceTimer.h"

using namespace gr;

// Each test begins with a default ForestLevel1 loaded as the scene to start. The `starts` log is
// attached only around the frames a test wants to watch.
class TutorialGate : public grtest::LevelTest {
 protected:
  grtest::EventLog starts;
  void SetUp() override {
    LevelTest::SetUp();
    useScenes({{"ForestLevel1", levelJson({})}});
  }
  // Starts the level; true when the instructions show.
  bool levelStartShowsInstructions() {
    startLevel("ForestLevel1");
    // The log goes on after startLevel and comes off after one frame, so it holds just the starts
    // raised in that frame. Removing it also keeps later starts out of the log until a test
    // attaches it again.
    AceEvents::OnGameStart.add(&starts, &grtest::EventLog::on);
    frames(1);
    AceEvents::OnGameStart.remove(&starts, &grtest::EventLog::on);
    return active("Tutorial/Instructions");
  }
};

TEST_F(TutorialGate, ShowsOnlyOnTheFirstStartOfARunWhileFewerThanFiveStartsAreRecorded) {
  struct Case {
    int stored;
    bool restart;
    bool shows;
  };
  // The stored count is the one before this start: with 4 the fifth start still shows and stores
  // 5, with 5 the gate stays shut. A restart keeps it shut whatever the count.
  const Case cases[] = {{0, false, true}, {4, false, true}, {5, false, false}, {9, false, false}, {0, true, false}, {4, true, false},
                        {2147483647, false, false}};  // the count saturates, never wraps
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.restart ? " restart" : ""));
    // The cases share static state, so all of it is set afresh here. A case that shows leaves
    // GameRestart true, which would hide the instructions in the next one.
    PlayerPrefs::SetInt(PrefKeys::AlreadyShownCount, c.stored);
    Ace::GameRestart = c.restart;
    GameController::StartTime = false;
    starts.senders.clear();
    EXPECT_EQ(levelStartShowsInstructions(), c.shows);
    // The sum is made in 64 bits, because 2147483647 + 1 would overflow an int before std::min
    // could cap it.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AlreadyShownCount), std::min<int64_t>(int64_t{c.stored} + 1, 2147483647));  // every start counts
    EXPECT_EQ(Ace::GameRestart, c.restart || c.shows);  // set by the tutorial only when it shows
    EXPECT_EQ(GameController::StartTime, !c.shows);
    EXPECT_EQ(starts.senders.size(), c.shows ? 0u : 1u);
    EXPECT_EQ(active("HUD/HUDPanel"), !c.shows);
  }
}

TEST_F(TutorialGate, ATapDismissesTheInstructionsAndBeginsPlay) {
  ASSERT_TRUE(levelStartShowsInstructions());
  seconds(2);
  EXPECT_EQ(Ace::CurrentBullets, 0);  // nothing to fire yet
  // The clock still reads 60 while the instructions wait, yet about 29 a second after the tap:
  // beginning play sets it to 30 and does not run on from 60.
  EXPECT_EQ(Ace::gameTime, 60.0f);
  EXPECT_FALSE(active("HUD/HUDPanel"));
  AceEvents::OnGameStart.add(&starts, &grtest::EventLog::on);
  Input::pointerDown(Input::fromFraction({0.3f, 0.6f}));
  frames(1);
  AceEvents::OnGameStart.remove(&starts, &grtest::EventLog::on);
  EXPECT_EQ(starts.senders.size(), 1u);
  EXPECT_FALSE(active("Tutorial"));
  EXPECT_TRUE(active("HUD/HUDPanel"));
  EXPECT_TRUE(active("HUD/CrossHair"));
  EXPECT_EQ(Ace::CurrentBullets, 5);
  EXPECT_TRUE(GameController::StartTime);
  seconds(1);
  EXPECT_NEAR(Ace::gameTime, 29.0f, 0.05f);
  // The restart that follows begins at once and still counts.
  AceButton::buttonDown.raise("Restart");
  frames(3);
  EXPECT_FALSE(active("Tutorial"));
  EXPECT_TRUE(active("HUD/HUDPanel"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AlreadyShownCount), 2);
}

TEST_F(TutorialGate, ALaterLevelWaitsOnItsCueWithTheClockAndTheGunStillUntilATap) {
  useScenes({{"ForestLevel2", levelJson({.startCue = true})}});
  // What the last level left behind: bullets, and a clock that ran out.
  Ace::GameRestart = true;
  Ace::CurrentBullets = 4;
  Ace::gameTime = 0;
  GameController::StartTime = true;
  startLevel("ForestLevel2");
  // Ends logged up to here are dropped, so the zero expected below covers the wait alone. With the
  // clock at 0, a running countdown would have ended the game.
  gameEnds.senders.clear();
  frames(1);
  EXPECT_TRUE(active("Tutorial/StartCue"));
  EXPECT_FALSE(active("Tutorial/Instructions"));
  EXPECT_FALSE(GameController::StartTime);
  PlayerGunController* g = gun();
  ASSERT_NE(g, nullptr);
  const gr::Vec3 aim = g->transform().eulerAngles();
  // The drag is written straight into the shared axis and held for the whole wait, so a gun that
  // listened to it would have three seconds to turn away from `aim`.
  DragInput::staticAxis = {0.05f, 0};
  g->Fire();
  seconds(3);
  EXPECT_EQ(Ace::CurrentBullets, 4) << "the left-over bullets do not fire";
  EXPECT_EQ(gameEnds.senders.size(), 0u) << "the clock does not run before the tap";
  EXPECT_NEAR(glm::length(g->transform().eulerAngles() - aim), 0.0f, 1e-4f) << "the gun does not turn";
  DragInput::staticAxis = {0, 0};
  EXPECT_FALSE(active("HUD/HUDPanel"));
  // The tap: play begins, the cue goes and the counters show the real count at once.
  Input::pointerDown(Input::fromFraction({0.5f, 0.5f}));
  frames(1);
  Input::pointerUp(Input::fromFraction({0.5f, 0.5f}));
  EXPECT_FALSE(active("Tutorial/StartCue"));
  EXPECT_TRUE(active("HUD/HUDPanel"));
  EXPECT_TRUE(GameController::StartTime);
  EXPECT_EQ(Ace::CurrentBullets, 5);
  // A frame is about 1/60 s, so a clock that already ran in the tap's frame reads 29.983, still
  // within the tolerance.
  EXPECT_NEAR(Ace::gameTime, 30.0f, 0.02f);
  EXPECT_EQ(get<gr::Text>("HUD/HUDPanel/Targets")->text, "0/3");
  seconds(1);
  EXPECT_NEAR(Ace::gameTime, 29.0f, 0.05f);
  EXPECT_EQ(gameEnds.senders.size(), 0u);
}

class Timers : public grtest::GameTest {
 protected:
  // The timer sits on the parent and its container is the child Ring, so hiding the ring leaves
  // the timer's own object active. Loading is checked with EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  AceTimer* timer(bool inverse) {
    const std::string json = R"({"objects": [{"name": "Timer", "components": [{"type": "AceTimer", "Container": "Timer/Ring",
      "Count": "Timer/Ring/Count", "fillImage": "Timer/Ring", "isInverse": )" +
                             std::string(inverse ? "true" : "false") + R"(}], "children": [
      {"name": "Ring", "components": [{"type": "Image"}], "children": [{"name": "Count", "components": [{"type": "Text"}]}]}]}]})";
    EXPECT_TRUE(load(json));
    return get<AceTimer>("Timer");
  }
  Text* count() { return get<Text>("Timer/Ring/Count"); }
  float fill() { return get<Image>("Timer/Ring")->fillAmount; }
  bool shown() { return find("Timer/Ring")->activeSelf(); }
};

TEST_F(Timers, CountsDownToZeroAndHidesAfterItsLifetime) {
  AceTimer* t = timer(false);
  EXPECT_FALSE(shown());  // hidden when enabled
  frames(1);
  t->StartTimer(20);
  EXPECT_TRUE(shown());
  frames(1);
  EXPECT_EQ(count()->text, "20");
  EXPECT_GT(fill(), 0.99f);
  seconds(5);
  EXPECT_EQ(count()->text, "15");
  // 15 of 20 seconds are left, and 15 / 20 = 0.75.
  EXPECT_NEAR(fill(), 0.75f, 0.002f);
  // A restart 5 s in restarts the count, but the first start's hide still comes at 20 s.
  t->StartTimer(20);
  frames(1);
  EXPECT_EQ(count()->text, "20");
  // About 19.93 s have now passed since the first start, just short of its hide, and the next 0.2
  // s cross 20. The restarted count has about 5.08 s left and shows 5, as the text goes to the
  // nearest whole second.
  seconds(14.9);
  EXPECT_TRUE(shown());
  EXPECT_EQ(count()->text, "5");
  seconds(0.2);
  EXPECT_FALSE(shown());
  // Paused: the count stands still.
  t->StartTimer(10);
  seconds(2);
  Time::timeScale = 0;
  // These frames would take two seconds off the count if it ignored the time scale.
  frames(120);
  EXPECT_EQ(count()->text, "8");
  Time::timeScale = 1;
  seconds(8.1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(count()->text, "0");  // the last value before the end
  EXPECT_LT(fill(), 0.01f);
}

TEST_F(Timers, InverseCountsUpAndAZeroLifetimeHidesAtOnce) {
  AceTimer* t = timer(true);
  frames(1);
  t->StartTimer(10);
  frames(1);
  EXPECT_EQ(count()->text, "0");
  EXPECT_LT(fill(), 0.01f);
  seconds(5);
  EXPECT_EQ(count()->text, "5");
  EXPECT_NEAR(fill(), 0.5f, 0.003f);
  // Together with the 5 s before, this passes the lifetime of 10, so the first run is over and
  // cannot write over the marker text set next.
  seconds(6);
  count()->text = "untouched";
  // A zero lifetime has to hide the ring without writing a count, which the marker text would
  // reveal.
  t->StartTimer(0);
  frames(2);
  EXPECT_FALSE(shown());
  EXPECT_EQ(count()->text, "untouched");
}

class Cameras : public grtest::GameTest {};

TEST_F(Cameras, RigFollowsTheTargetsHeightOnly) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Rig", "position": [7, 7, 7], "components": [{"type": "CameraController", "Target": "Ball", "offset": [0, 2, -10]}]},
    {"name": "Lost", "position": [4, 5, 6], "components": [{"type": "CameraController"}]},
    {"name": "Ball", "position": [5, 1, 3]}]})"));
  frames(1);
  // Only the height comes from the target: 1 + 2 = 3. X and z are the offset's own 0 and -10,
  // whatever the ball's or the rig's were. Lost has no target and stays where it was placed.
  EXPECT_EQ(find("Rig")->transform().position(), Vec3(0, 3, -10));
  EXPECT_EQ(find("Lost")->transform().position(), Vec3(4, 5, 6));
  find("Ball")->transform().setPosition({-3, 4, 9});
  frames(1);
  EXPECT_EQ(find("Rig")->transform().position(), Vec3(0, 6, -10));
}

TEST_F(Cameras, ShakeJittersForItsTimeThenRestsExactly) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Cam", "position": [1, 2, 3], "components": [{"type": "CameraShake"}]}]})"));
  Transform& t = find("Cam")->transform();
  const Vec3 rest(1, 2, 3);
  frames(1);
  CameraShake::shake = 0.5f;
  double moved = 0;
  // This local hides the fixture's frames(), so the loop steps the engine directly.
  int frames = 0;
  while (CameraShake::shake > 0) {
    engine().frame(grtest::kFrame);
    ++frames;
    const float d = glm::distance(t.localPosition(), rest);
    EXPECT_LE(d, 0.7f + 1e-5f);
    moved += d;
  }
  // Half a second at 1/60 s a frame is 30 frames; float steps may leave a sliver that costs one
  // more or less.
  EXPECT_NEAR(frames, 30, 1);  // about half a second of game time
  // The average offset proves real movement; a shaker that merely counted its time down would pass
  // the upper bound above.
  EXPECT_GT(moved / frames, 0.1);
  engine().frame(grtest::kFrame);
  EXPECT_EQ(t.localPosition(), rest);
  // Paused: the shaker leaves the object alone, even with shake time left.
  CameraShake::shake = 1;
  Time::timeScale = 0;
  // The place is far from the rest position, so either a jitter or a return to rest during the
  // pause would show.
  t.setLocalPosition({9, 9, 9});
  engine().runFrames(10, grtest::kFrame);
  EXPECT_EQ(t.localPosition(), Vec3(9, 9, 9));
  EXPECT_EQ(CameraShake::shake, 1.0f);
}
