// Tilt aiming (the device's pose from its sensor, the filter, the gun following it beside the
// drag, the control-mode screen without a sensor) and haptics (a shot's and a break's pulses,
// the settings' switch).
#include <gtest/gtest.h>

#include <cmath>

#include "ShotFixture.h"
#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "core/Vibration.h"
#include "engine/Input.h"
#include "engine/Motion.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/TiltFilter.h"
#include "menus/ControllerSelection.h"
#include "ui/AceButton.h"

using namespace gr;

namespace {
float signedAngle(float deg) { return Motion::yawDifference(deg, 0.0f); }
}  // namespace

// A body's turn about the vertical changes the yaw by as much, however the phone is held and
// whichever way the screen is turned; tipping it about the screen's horizontal changes the pitch
// by as much. (alpha counts counter-clockwise: +10 is a turn to the left.)
TEST(DevicePose, TurnsAndTipsOfTenDegreesReadAsTenDegreesUprightAndSideways) {
  struct Hold {
    const char* what;
    double alpha, beta, gamma, screen;
    double tipBeta, tipGamma;  // the change that tips the back of the phone 10 degrees up
  } holds[] = {
      {"upright, level", 30, 90, 0, 0, 10, 0},
      {"upright, tipped down 20", 30, 70, 0, 0, 10, 0},
      {"upright, looking at the ground", 30, 25, 0, 0, 10, 0},
      {"upright, looking up 30", 30, 120, 0, 0, 10, 0},
      {"on its left side", 200, 0, -80, 90, 0, -10},
      {"on its right side", 200, 0, 80, 270, 0, 10},
  };
  for (const Hold& h : holds) {
    const Vec2 start = Motion::poseFromOrientation(h.alpha, h.beta, h.gamma, h.screen);
    const Vec2 right = Motion::poseFromOrientation(h.alpha - 10, h.beta, h.gamma, h.screen);
    EXPECT_NEAR(Motion::yawDifference(right.x, start.x), 10, 1e-3) << h.what;
    EXPECT_NEAR(right.y, start.y, 1e-3) << h.what;
    const Vec2 up = Motion::poseFromOrientation(h.alpha, h.beta + h.tipBeta, h.gamma + h.tipGamma, h.screen);
    EXPECT_NEAR(up.y - start.y, 10, 1e-3) << h.what;
    EXPECT_NEAR(Motion::yawDifference(up.x, start.x), 0, 1e-3) << h.what;
  }
  // Upright, the back looks along the ground.
  EXPECT_NEAR(Motion::poseFromOrientation(0, 90, 0, 0).y, 0, 1e-4);
  // Flat on a table the yaw still follows the top of the screen, not noise.
  const Vec2 flat = Motion::poseFromOrientation(50, 0, 0, 0), flatTurned = Motion::poseFromOrientation(40, 0, 0, 0);
  EXPECT_NEAR(flat.y, -90, 1e-3);
  EXPECT_NEAR(Motion::yawDifference(flatTurned.x, flat.x), 10, 1e-3);
}

TEST(DevicePose, AGamepadsGyroscopeAddsUpItsTurnsAndIgnoresARestingBias) {
  GyroPose g;
  const float rad = 3.14159265f / 180.0f;
  for (int i = 0; i < 100; ++i) g.add({10 * rad, -20 * rad, 5 * rad}, 0.01);  // a second: 20 right, 10 up
  EXPECT_NEAR(g.pose().x, 20, 1e-2);
  EXPECT_NEAR(g.pose().y, 10, 1e-2);
  for (int i = 0; i < 1000; ++i) g.add({0.005f, 0.005f, 0}, 0.01);  // a resting pad's bias
  g.add({1, 1, 1}, 5.0);                                              // a stall: no more than 0.1 s
  g.add({NAN, INFINITY, 0}, 0.01);
  EXPECT_NEAR(g.pose().x, 20 - 0.1f / rad, 1e-2);
  EXPECT_NEAR(g.pose().y, 10 + 0.1f / rad, 1e-2);
}

TEST(TiltFilter, HoldsStillNearTheStartingPoseAndFollowsExactlyBeyondIt) {
  struct Row {
    float offset, turn;
  } rows[] = {{0.5f, 0}, {-0.75f, 0}, {1.0f, 0.5f}, {-1.25f, -1.0f}, {1.5f, 1.5f}, {10, 10}, {-25, -25}};
  for (const Row& r : rows) EXPECT_FLOAT_EQ(TiltFilter::deadZone(r.offset), r.turn) << r.offset;

  TiltFilter f;
  f.anchor({355, -12});  // the yaw's zero is wherever the sensor's is: this turn crosses it
  EXPECT_EQ(f.step({355, -12}, 0.016f), Vec2(0, 0));
  f.step({5, -2}, TiltFilter::kSmoothing);  // one time constant: most of the way, not all
  EXPECT_NEAR(f.turn().x, 10 * (1 - std::exp(-1.0f)), 1e-3);
  EXPECT_NEAR(f.turn().y, 10 * (1 - std::exp(-1.0f)), 1e-3);
  for (int i = 0; i < 60; ++i) f.step({5, -2}, 0.016f);
  EXPECT_NEAR(f.turn().x, 10, 1e-3);
  EXPECT_NEAR(f.turn().y, 10, 1e-3);
  // A tremor of a few tenths of a degree around the start leaves the aim still.
  TiltFilter still;
  still.anchor({90, 0});
  for (int i = 0; i < 120; ++i) still.step({90 + 0.5f * std::sin(i * 0.7f), 0.4f * std::cos(i * 1.3f)}, 0.016f);
  EXPECT_EQ(still.turn(), Vec2(0, 0));
  // Paused, the phone goes down on the table: on resuming the aim goes on from where it was.
  f.hold({100, -60});
  f.hold({120, -70});
  for (int i = 0; i < 60; ++i) f.step({120, -70}, 0.016f);
  EXPECT_NEAR(f.turn().x, 10, 1e-3);
  EXPECT_NEAR(f.turn().y, 10, 1e-3);
  for (int i = 0; i < 60; ++i) f.step({115, -73}, 0.016f);
  EXPECT_NEAR(f.turn().x, 5, 1e-3);
  EXPECT_NEAR(f.turn().y, 7, 1e-3);
}

class TiltAim : public grtest::ShotTest {
 protected:
  // The gun, a full-screen drag area and the pool; play has begun (no game controller).
  void level(int controller) {
    PlayerPrefs::SetInt(PrefKeys::Controller, controller);
    ASSERT_TRUE(loadObjects({gun({0, 1, 0}), pool(),
                             R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "DragArea", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                            {"type": "Image"}, {"type": "DragInput"}]}]})"}));
    g = get<PlayerGunController>("Gun");
    frames(2);
  }
  Vec2 aim() const {
    const Vec3 e = g->transform().eulerAngles();
    return {signedAngle(e.y), signedAngle(e.x)};
  }
  PlayerGunController* g = nullptr;
};

TEST_F(TiltAim, InTiltModeTheGunTurnsAsTheDeviceDoesFromThePoseHeldAtTheStartAndTheDragAddsToIt) {
  Input::tilt({140, -20});  // however the player holds it, that pose aims straight
  level(0);
  frames(5);
  EXPECT_NEAR(glm::length(aim()), 0, 1e-3);
  Input::tilt({150, -20});  // 10 degrees right
  seconds(0.5);
  EXPECT_NEAR(aim().x, 10, 0.01);
  EXPECT_NEAR(aim().y, 0, 0.01);
  Input::tilt({150, -10});  // and 10 up: a smaller x angle
  seconds(0.5);
  EXPECT_NEAR(aim().x, 10, 0.01);
  EXPECT_NEAR(aim().y, -10, 0.01);
  // A drag turns it further, beside the tilt.
  const Vec2 p = Input::fromFraction({0.5f, 0.5f});
  Input::pointerDown(p);
  frames(1);
  Input::pointerMove(p + Vec2(-40, 0));
  frames(1);
  Input::pointerUp(p);
  frames(1);
  const float dragged = aim().x;
  EXPECT_NEAR(dragged, 10 - DragInput::dragAxis({40, 0}, Screen::width, Screen::height).x * 100, 0.01);
  Input::tilt({145, -10});
  seconds(0.5);
  EXPECT_NEAR(aim().x, dragged - 5, 0.01);
  // Paused, the phone is put down; resumed, the gun is where it was.
  Time::timeScale = 0;
  Input::tilt({20, -85});
  frames(20);
  Time::timeScale = 1;
  seconds(0.5);
  EXPECT_NEAR(aim().x, dragged - 5, 0.01);
  EXPECT_NEAR(aim().y, -10, 0.01);
  // The sensor gone, the gun stays; back, it aims from its new pose.
  Input::tiltOff();
  seconds(0.2);
  EXPECT_NEAR(aim().x, dragged - 5, 0.01);
  Input::tilt({300, 0});
  seconds(0.5);
  EXPECT_NEAR(aim().x, dragged - 5, 0.01);
}

TEST_F(TiltAim, InDragModeOrWithoutASensorTurningTheDeviceTurnsNothing) {
  for (int mode : {1, 0}) {
    if (mode == 1) Input::tilt({0, 0});
    level(mode);
    if (mode == 0) EXPECT_FALSE(Input::hasMotionSensor());
    const Vec2 before = aim();
    if (mode == 1) {
      Input::tilt({20, 10});
    }
    seconds(0.5);
    EXPECT_EQ(aim(), before) << "mode " << mode;
    EXPECT_EQ(DragInput::staticTilt, Vec2(0, 0));
    Input::tiltOff();
    frames(1);
  }
}

class ControlMode : public grtest::GameTest {
 protected:
  void screen() {
    ASSERT_TRUE(load(R"({"objects": [
    {"name": "ControllerSelection", "components": [{"type": "ControllerSelection", "LoadingScreen": "Loading",
                                                     "TiltButton": "TiltMode", "TiltNote": "TiltNote"}]},
    {"name": "Loading", "active": false},
    {"name": "TiltMode", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.1, 0.4, 0.7, 1]},
                                        {"type": "AceButton", "canVibrate": false}]},
    {"name": "TiltNote", "active": false},
    {"name": "TouchMode", "components": [{"type": "AceButton", "canVibrate": false}]}]})"));
    frames(1);
  }
};

TEST_F(ControlMode, WithoutAMotionSensorTiltSaysSoAndCannotBeChosenUntilASensorComes) {
  screen();
  EXPECT_TRUE(find("TiltNote")->activeSelf());
  EXPECT_FALSE(find("TiltMode")->GetComponent<AceButton>()->enabled());
  const Color grey = find("TiltMode")->GetComponent<Image>()->color;
  find("TiltMode")->GetComponent<AceButton>()->press();
  frames(1);
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::Controller));
  EXPECT_FALSE(find("Loading")->activeSelf());
  // A gamepad with a gyroscope plugged in: tilt is a choice again, in its own colour.
  Input::tilt({0, 0});
  frames(2);
  EXPECT_FALSE(find("TiltNote")->activeSelf());
  EXPECT_TRUE(find("TiltMode")->GetComponent<AceButton>()->enabled());
  EXPECT_NE(find("TiltMode")->GetComponent<Image>()->color, grey);
  EXPECT_NEAR(find("TiltMode")->GetComponent<Image>()->color.b, 0.7f, 1e-6);
  press("TiltMode");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Controller, -1), 0);
  EXPECT_TRUE(find("Loading")->activeSelf());
  EXPECT_TRUE(DragInput::tiltChosen());
  // A player who never chose drags.
  PlayerPrefs::DeleteKey(PrefKeys::Controller);
  EXPECT_FALSE(DragInput::tiltChosen());
}

class Haptics : public grtest::ShotTest {};

TEST_F(Haptics, AShotBuzzesShortlyABrokenBottleLongerAndTheSettingsSwitchSilencesBoth) {
  for (bool on : {true, false}) {
    GameSettings::setVibration(on);
    ASSERT_TRUE(loadObjects({gun({0, 1, 0}), pool(), bottle("B", {0, 1, 8}),
                             R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Shoot", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "AceButton"}]}]})"}));
    frames(2);
    Platform::resetRecord();
    Ace::CurrentBullets = 3;
    Ace::TargetDestroyed = 0;
    press("Canvas/Shoot");
    if (on) EXPECT_EQ(Platform::pulses, std::vector<int64_t>{Vibration::kShotMs});
    seconds(0.5);
    EXPECT_EQ(Ace::TargetDestroyed, 1);
    if (on)  // (the button's own 5 ms, a frame after the shot)
      EXPECT_EQ(Platform::pulses, (std::vector<int64_t>{Vibration::kShotMs, 5, Vibration::kBreakMs}));
    else
      EXPECT_TRUE(Platform::vibrations.empty());
    EXPECT_GT(Vibration::kBreakMs, Vibration::kShotMs);
  }
}

TEST(HapticPulses, ALongerBuzzReplacesAShorterOneAndAShorterOneNeverCutsALongerShort) {
  StaticResets::resetAll();
  std::vector<int64_t> device;
  Platform::backend().vibrate = [&](int64_t ms) { device.push_back(ms); };
  Time::realtimeSinceStartup = 10;
  Platform::Vibrate(5);
  Platform::Vibrate(28);  // longer: replaces
  Platform::Vibrate(12);  // ends before the 28 ms one: left out
  Time::realtimeSinceStartup = 10.02;
  Platform::Vibrate(12);  // ends after it: given
  Platform::Vibrate(0);
  Platform::Vibrate(-4);
  Platform::Vibrate(int64_t{1} << 40);  // a buzz is at most a second
  Time::realtimeSinceStartup = 20;
  Platform::CancelVibration();
  Platform::Vibrate(3);
  EXPECT_EQ(device, (std::vector<int64_t>{5, 28, 12, 1000, 3}));
  Platform::backend().vibrate = nullptr;
  Time::reset();
  StaticResets::resetAll();
}
