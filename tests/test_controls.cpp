// Controls for real hands: two fingers (one aims, the other taps SHOOT), a gamepad's sticks,
// buttons and triggers, the arrow keys, and Escape pausing a level.
#include <gtest/gtest.h>

#include <cmath>

#include "ShotFixture.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/window/Gamepad.h"
#include "engine/window/Window.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerGunController.h"

using namespace gr;

namespace {
// Anchors from 0 to 1 with no extra size stretch the rect over its whole parent, so a touch
// anywhere on the screen meets the drag area unless something lies over it.
const char* kFullScreen = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";
// Anchored at 90 % of the width and 10 % of the height. SetUp computes the same point for shoot,
// so the two must change together or the taps miss the button.
const char* kShootRect = R"("anchorMin": [0.9, 0.1], "anchorMax": [0.9, 0.1], "sizeDelta": [100, 100])";

std::string box(const std::string& name, const std::string& comp, const char* rect) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect + R"(}, {"type": "Image"}, )" +
         comp + "]}";
}

// A gun behind a full-screen drag area with a SHOOT button over it, as in a level's HUD.
class Controls : public grtest::ShotTest {
 protected:
  // DragArea comes before Shoot in the canvas, which puts the button on top of it. The touch
  // points are worked out from the screen size after the load: at a width of 1280, shoot.x is
  // 1152.
  void SetUp() override {
    ShotTest::SetUp();
    const std::string canvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                               box("DragArea", R"({"type": "DragInput"})", kFullScreen) + ", " +
                               box("Shoot", R"({"type": "AceButton", "canVibrate": false})", kShootRect) + "]}";
    ASSERT_TRUE(loadObjects({gun({0, 1, 0}), pool(), canvas}));
    seconds(0.5);
    Ace::CurrentBullets = 50;
    w = float(Screen::width);
    h = float(Screen::height);
    shoot = Vec2(0.9f * w, 0.1f * h);
  }
  // One frame with finger 1 moved on by 1 % of the width (while it is down).
  void dragFrame() {
    // aim keeps its place between calls, so each call adds one more step of the same length. The
    // drag axis is a fraction of the width, which is why the tests expect 0.01 a frame.
    aim.x += w / 100;
    Input::pointerMove(aim, 1);
    frames(1);
  }
  float w = 0, h = 0;
  Vec2 aim{0, 0}, shoot{0, 0};
};
}  // namespace

TEST_F(Controls, OneFingerAimsWhileASecondTapsShootAndLiftingEitherFirstEndsOnlyItsOwnGesture) {
  // Both lifting orders run in one scene. The second pass depends on the first leaving no finger
  // down, which the checks after the branches confirm.
  for (const bool shootLiftsFirst : {true, false}) {
    SCOPED_TRACE(shootLiftsFirst ? "SHOOT lifts first" : "the aiming finger lifts first");
    aim = Vec2(w / 2, h / 2);
    Input::pointerDown(aim, 1);
    frames(1);
    EXPECT_EQ(Input::primaryPointer(), 1);
    dragFrame();
    EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6);

    // The shot count is static and goes on from pass to pass, so only the difference from this
    // reading means anything.
    const int fired = Ace::FiredShotCount;
    Input::pointerDown(shoot, 2);  // the thumb on SHOOT
    dragFrame();
    EXPECT_EQ(Ace::FiredShotCount, fired + 1) << "the second finger fired";
    EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6) << "the aim went on";
    EXPECT_EQ(Input::primaryPointer(), 1);
    EXPECT_EQ(Input::touchCount(), 2);

    if (shootLiftsFirst) {
      Input::pointerUp(shoot, 2);
      dragFrame();
      EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6) << "lifting SHOOT does not end the aim";
      Input::pointerUp(aim, 1);
      frames(1);
    } else {
      Input::pointerUp(aim, 1);
      frames(1);
      EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));
      // Finger 2 is now the only one down, and it moves 30 pixels. Having started on the button it
      // may not take over the free aim, so the axis stays zero and there is no primary pointer.
      Input::pointerMove(shoot + Vec2(30, 0), 2);  // the thumb slides on SHOOT: it never aims
      frames(1);
      EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));
      EXPECT_EQ(Input::primaryPointer(), -1);
      Input::pointerUp(shoot, 2);
      frames(1);
    }
    EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

TEST_F(Controls, AThirdFingerOnTheDragAreaNeitherAimsNorEndsTheAim) {
  aim = Vec2(w / 2, h / 2);
  Input::pointerDown(aim, 1);
  frames(1);
  Vec2 third(w / 4, h / 2);
  Input::pointerDown(third, 3);
  dragFrame();
  EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6);
  for (int i = 0; i < 3; ++i) {
    // The third finger moves only up and the first only sideways. If the wrong finger drove the
    // aim, y would leave zero or x would leave 0.01, so the two checks tell them apart.
    third.y += h / 20;  // the third finger wanders: the aim is still finger 1's
    Input::pointerMove(third, 3);
    dragFrame();
    EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6);
    EXPECT_NEAR(DragInput::staticAxis.y, 0.0f, 1e-6);
  }
  Input::pointerUp(third, 3);
  dragFrame();
  EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6) << "lifting the third finger does not end the drag";
  Input::pointerUp(aim, 1);
  frames(1);
  // A finger that went down while another aimed does not inherit the aim; a new one does.
  Input::pointerDown(Vec2(w / 3, h / 3), 4);
  frames(1);
  EXPECT_EQ(Input::primaryPointer(), 4);
  Input::pointerUp(Vec2(w / 3, h / 3), 4);
  frames(1);
}

TEST_F(Controls, AFingerThatLandsOnShootFirstLeavesTheAimToTheNextFinger) {
  Input::pointerDown(shoot, 1);
  frames(1);
  // A finger that begins on the button is not the primary one even when it is alone, so finger 2
  // can still claim the aim below.
  EXPECT_EQ(Input::primaryPointer(), -1);
  aim = Vec2(w / 2, h / 2);
  Input::pointerDown(aim, 2);
  frames(1);
  EXPECT_EQ(Input::primaryPointer(), 2);
  // A step to the left this time, which also shows that the axis keeps its sign.
  aim.x -= w / 100;
  Input::pointerMove(aim, 2);
  frames(1);
  EXPECT_NEAR(DragInput::staticAxis.x, -0.01f, 1e-6);
  Input::pointerUp(aim, 2);
  Input::pointerUp(shoot, 1);
  frames(1);
}

TEST(GamepadAim, TheStickHasADeadZoneAndACurveThatMakesSmallCorrectionsFine) {
  // This push is about 0.11 long, inside a dead zone of 0.15, so the result is exactly zero and
  // the gun can't creep.
  EXPECT_EQ(DragInput::stickAim({0.1f, 0.05f}), Vec2(0, 0));
  EXPECT_NEAR(DragInput::stickAim({1, 0}).x, 1.0f, 1e-6);
  // With a dead zone of 0.15, (0.575 - 0.15) / 0.85 is 0.5, and its square is 0.25.
  const float half = DragInput::stickAim({0.575f, 0}).x;  // half way past the dead zone
  EXPECT_NEAR(half, 0.25f, 1e-3) << "quadratic";
  // The push has length 1. Comparing y / x checks the direction without depending on the curve; a
  // curve applied to each axis alone would bend it.
  const Vec2 diag = DragInput::stickAim({-0.6f, 0.8f});
  EXPECT_NEAR(diag.y / diag.x, 0.8f / -0.6f, 1e-4) << "the direction is kept";
}

TEST_F(Controls, AGamepadStickOrTheArrowKeysTurnTheGunAndAOrTheRightTriggerFires) {
  Transform& gunT = find("Gun")->transform();
  const float start = gunT.eulerAngles().y;
  // The stick is set once and holds its value over the next 30 frames, unlike a pointer, which
  // must move again to go on turning the gun.
  Input::stick("right", {1, 0});
  frames(30);
  EXPECT_NEAR(DragInput::staticAxis.x, 0.35f / 60, 1e-4) << "full stick: its speed a second";
  const float turned = gunT.eulerAngles().y;
  EXPECT_NE(turned, start);
  Input::stick("right", {0.05f, 0});  // back in the dead zone
  frames(1);
  EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));
  Input::keyDown("left");
  frames(1);
  EXPECT_LT(DragInput::staticAxis.x, 0.0f);
  Input::keyUp("left");
  frames(1);
  EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));

  for (const char* key : {"gamepad a", "gamepad right trigger"}) {
    // The count is read before the pause, so a stray shot during the pause would also break the
    // check for exactly one more.
    const int fired = Ace::FiredShotCount;
    seconds(0.5);
    Input::keyDown(key);
    frames(1);
    Input::keyUp(key);
    frames(1);
    EXPECT_EQ(Ace::FiredShotCount, fired + 1) << key;
  }
}

TEST(GamepadState, ButtonsAreKeysTriggersHaveHysteresisSticksPointUpAndAPadThatGoesReleasesAll) {
  GamepadState pad;
  std::vector<WindowEvent> out;
  pad.button("a", true, out);
  pad.button("a", true, out);  // no repeat
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, WindowEventType::KeyDown);
  EXPECT_EQ(out[0].key, "gamepad a");
  out.clear();
  // Against a full range of 32767: 10000 is 0.31 and does nothing, 20000 is 0.61 and presses,
  // 15000 and 11000 are 0.46 and 0.34 and keep it held, 5000 is 0.15 and releases.
  for (int v : {10000, 20000, 15000, 11000, 5000}) pad.axis("righttrigger", v, out);
  ASSERT_EQ(out.size(), 2u);  // down past half, up only below 0.3
  EXPECT_EQ(out[0].key, "gamepad right trigger");
  EXPECT_EQ(out[0].type, WindowEventType::KeyDown);
  EXPECT_EQ(out[1].type, WindowEventType::KeyUp);
  out.clear();
  // SDL counts downward as positive, so the sign is turned round and a full push up becomes +1.
  pad.axis("righty", -32768, out);  // SDL's up
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, WindowEventType::Stick);
  EXPECT_EQ(out[0].key, "right");
  EXPECT_FLOAT_EQ(out[0].position.y, 1.0f);
  out.clear();
  pad.axis("righttrigger", 30000, out);
  // Drops the trigger's press event so that only what releaseAll sends is counted.
  out.clear();
  pad.releaseAll(out);  // unplugged
  // Three things are still held: button a from the first lines, the right trigger, and the right
  // stick pushed up. Without these events a lost pad would leave keys down and the gun turning.
  ASSERT_EQ(out.size(), 3u);
  for (const WindowEvent& e : out)
    EXPECT_TRUE(e.type == WindowEventType::KeyUp || (e.type == WindowEventType::Stick && e.position == Vec2(0, 0)));
  EXPECT_NE(std::string(gamepadHelp()).find("gamepad right trigger"), std::string::npos);
}
