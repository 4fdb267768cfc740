// The gun (turning, limits, sway, firing through the screen centre, cadence) and the aim input
// modes (drag, control-mode screen, mouse look, swipes, stick).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ShotFixture.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/PlayerPrefs.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/RectTransform.h"
#include "menus/ControllerSelection.h"
#include "gameplay/DragInput.h"
#include "gameplay/InputController.h"
#include "gameplay/JoystickController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/PoolManager.h"
#include "gameplay/playerBullet.h"

using namespace gr;
using grtest::SenderLog;

namespace {
// A full-screen canvas holding `children`.
std::string canvas(const std::string& children) {
  // The children go into the JSON array as they are, so several boxes must come already joined by
  // commas; an empty string gives a canvas without children.
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}";
}
// comps lands last in the component array, right after a comma, so it must hold at least one
// component and must not end in a comma. rect supplies the bare fields of the RectTransform, also
// without a trailing comma.
std::string uiBox(const std::string& name, const std::string& comps, const std::string& rect) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect +
         R"(}, {"type": "Image"}, )" + comps + "]}";
}
const char* kFullScreen = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";
// The anchor is the fraction (0.9, 0.1) of the screen. The test that taps by pointer aims at the
// same fraction, so the two must move together.
const char* kShootButton = R"("anchorMin": [0.9, 0.1], "anchorMax": [0.9, 0.1], "sizeDelta": [100, 100])";

// In degrees, and read back as 0 to 360: a gun turned to -30 gives 330.
float yaw(const Transform& t) { return t.eulerAngles().y; }
}  // namespace

// The angle and both limits are wrapped before they are compared. 200 becomes -160 and is held at
// -30; 190 becomes -170, which is just inside -170..170; a lower limit of 330 counts as -30, so
// -10 passes. 180 itself stays positive and therefore ends at the upper limit.
TEST(GunClampAngle, ComparesInMinus180To180) {
  struct Row {
    float angle, min, max, out;
  } rows[] = {
      {350, -30, 30, -10}, {40, -30, 30, 30},    {360, -30, 30, 0},   {720, 0, 10, 0},
      {-400, -30, 30, -30}, {200, -30, 30, -30}, {190, -170, 170, -170}, {-10, 330, 30, -10},
      {180, -30, 30, 30},  {15, -30, 30, 15},
  };
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(PlayerGunController::ClampAngle(r.angle, r.min, r.max), r.out) << r.angle << " in " << r.min << ".." << r.max;
  // At 1e30 a float cannot resolve a step of 360, so subtracting full turns in a loop would never
  // change the value.
  const float huge = PlayerGunController::ClampAngle(1e30f, -30, 30);  // no endless wrapping
  EXPECT_TRUE(huge >= -30 && huge <= 30);
}

// Fixture for tests of one gun. A test calls level() first: g and anim are null until then, and
// the three logs hear nothing before it.
class Gun : public grtest::ShotTest {
 protected:
  // A gun at (0, 1, 0) looking along +z, a Shoot button, the pool and `more`.
  void level(float cadence, const std::vector<std::string>& more = {}, const std::string& extra = "") {
    std::vector<std::string> pieces{gun({0, 1, 0}, cadence, extra), pool(),
                                    canvas(uiBox("Shoot", R"({"type": "AceButton", "canVibrate": false})", kShootButton))};
    pieces.insert(pieces.end(), more.begin(), more.end());
    // A failed ASSERT leaves only level(), not the test that called it, so g would still be null
    // there.
    ASSERT_TRUE(loadObjects(pieces));
    g = get<PlayerGunController>("Gun");
    anim = get<Animator>("Gun");
    // The logs listen before the first frames run, so an event sent while the scene starts would
    // also show up in the exact lists the tests compare.
    AceEvents::AceActionCall.add(&actions, &SenderLog::on);
    AceEvents::AceTweenCall.add(&tweens, &SenderLog::on);
    AceEvents::PlaySingleShotSound.add(&sounds, &SenderLog::on);
    frames(2);
  }
  // Counts kicks of the gun's animation, not bullets spent: a press refused by the cadence still
  // adds one.
  int shootTriggers() const { return anim->triggerCount("Shoot"); }
  PlayerGunController* g = nullptr;
  Animator* anim = nullptr;
  SenderLog actions, tweens, sounds;
};

// The bookkeeping is checked right after the press and the hit only after half a second, because
// the bullet needs time to reach the bottle.
TEST_F(Gun, AShotAimsAtWhatLiesUnderTheScreenCentreAndDoesItsBookkeeping) {
  level(0, {bottle("B", {0, 1, 8})});
  Ace::CurrentBullets = 3;
  Ace::FiredShotCount = 4;
  Ace::missedShots = 0;
  int bulletsSeenByTheHud = -1;
  // The listener copies the bullet count at the moment the event is sent. Reading it after the
  // press would give 2 whichever of the two came first.
  AceEvents::AceActionCall.add(this, 1, [&](const Variant&, const EventArgs*) { bulletsSeenByTheHud = Ace::CurrentBullets; });
  press("Canvas/Shoot");
  // The listener writes to a local variable, so it has to go before the test ends; the owner and
  // the number 1 are what identify it.
  AceEvents::AceActionCall.remove(this, 1);
  EXPECT_EQ(bulletsSeenByTheHud, 2);  // the refresh comes after the bookkeeping
  auto* pool = get<PoolManager>("BulletPool");
  ASSERT_EQ(pool->AllObjects.size(), 1u);
  auto* shot = pool->AllObjects[0]->GetComponent<playerBullet>();
  EXPECT_NEAR(shot->targetPos.x, 0, 1e-3);
  EXPECT_NEAR(shot->targetPos.y, 1, 1e-3);
  EXPECT_NEAR(shot->targetPos.z, 7.9, 1e-2);  // the bottle's surface
  EXPECT_EQ(Ace::CurrentBullets, 2);
  EXPECT_EQ(Ace::FiredShotCount, 5);
  EXPECT_EQ(actions.senders, std::vector<std::string>{"UpdateUi"});
  EXPECT_EQ(tweens.senders, (std::vector<std::string>{"crossHairUI", "ShootButton"}));
  EXPECT_EQ(sounds.senders, std::vector<std::string>{"Shoot"});
  EXPECT_EQ(get<ParticleSystem>("Gun/Muzzle")->particleCount(), 1);
  EXPECT_EQ(get<ParticleSystem>("Gun/Eject")->particleCount(), 1);
  EXPECT_EQ(shootTriggers(), 1);
  seconds(0.5);
  EXPECT_EQ(Ace::TargetDestroyed, 1);
  EXPECT_EQ(Ace::GameScore, 100 * 5 + 100);
}

TEST_F(Gun, WithNothingUnderTheCentreTheBulletFliesAlongTheMuzzle) {
  level(0);
  Ace::CurrentBullets = 1;
  g->Fire();
  auto* shot = get<PoolManager>("BulletPool")->AllObjects.at(0)->GetComponent<playerBullet>();
  // The y is 0 although the gun stands at height 1: the target is the forward direction times
  // 10000, not a point measured from the gun.
  EXPECT_EQ(shot->targetPos, Vec3(0, 0, 10000));
  EXPECT_EQ(shot->transform().position(), find("Gun/Muzzle")->transform().position());
}

// From 5 bullets the first press leaves 4, the second comes too early and only kicks, and the
// third, after the wait, leaves 3.
TEST_F(Gun, TwoTapsInsideTheCadenceSpendOneBulletAndKickTwice) {
  level(0.5f);
  seconds(0.6);  // the first shot needs a scene older than the cadence
  Ace::CurrentBullets = 5;
  press("Canvas/Shoot");
  // These frames must add up to less than the cadence of 0.5 s, or the second press would be a
  // real shot.
  frames(6);
  press("Canvas/Shoot");
  EXPECT_EQ(Ace::CurrentBullets, 4);
  EXPECT_EQ(Ace::FiredShotCount, 1);
  EXPECT_EQ(shootTriggers(), 2);
  seconds(0.5);
  press("Canvas/Shoot");
  EXPECT_EQ(Ace::CurrentBullets, 3);
}

// The cadence is 0, yet no time passes between two requests in the same frame: both kick, but only
// the first spends a bullet.
TEST_F(Gun, ATapAndTheSpaceKeyInOneFrameFireOnce) {
  level(0);
  Ace::CurrentBullets = 5;
  const Vec2 button = Input::fromFraction({0.9f, 0.1f});
  // Both inputs go down before the frame runs, so the gun meets them together.
  Input::pointerDown(button);
  Input::keyDown("space");
  frames(1);
  Input::pointerUp(button);
  Input::keyUp("space");
  frames(1);
  EXPECT_EQ(Ace::CurrentBullets, 4);
  EXPECT_EQ(shootTriggers(), 2);
}

// An empty gun differs from one still waiting for its cadence: here even the kick is missing, and
// the pool is never asked for a bullet.
TEST_F(Gun, WithNoBulletsLeftNothingHappens) {
  level(0);
  Ace::CurrentBullets = 0;
  press("Canvas/Shoot");
  Input::keyDown("space");
  frames(1);
  EXPECT_EQ(shootTriggers(), 0);
  EXPECT_EQ(get<PoolManager>("BulletPool")->currentObjectGenerattionCount, 0);
  EXPECT_TRUE(sounds.senders.empty());
  EXPECT_TRUE(tweens.senders.empty());
  EXPECT_EQ(Ace::FiredShotCount, 0);
}

TEST_F(Gun, TurnsByTheDragWithinItsLimitsAndSwaysBothAxesAlike) {
  level(0);
  Transform& t = g->transform();
  DragInput::staticAxis = {-1, 0};  // a whole screen to the left: 100 degrees
  frames(1);
  EXPECT_NEAR(yaw(t), 330, 1e-3);  // held at -30
  // 0.05 of a screen is 5 degrees, from -30 to -25. Had the gun remembered the unclamped -100, it
  // would now be at -95 and still show 330.
  DragInput::staticAxis = {0.05f, 0.1f};
  frames(1);
  EXPECT_NEAR(yaw(t), 335, 1e-3);  // moves back at once
  EXPECT_NEAR(t.eulerAngles().x, 350, 1e-3);  // dragging up tilts up
  DragInput::staticAxis = {0, 0};
  frames(1);
  EXPECT_NEAR(yaw(t), 335, 1e-3);  // no sway without RemapNoise
  EXPECT_EQ(g->perlinVal, 0.0f);

  // This loads a second gun and points g at it, so the reference t taken above belongs to the
  // first one and is not used from here on.
  level(0, {}, R"(, "RemapNoise": 2)");
  std::set<float> sway;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    // With no drag the axes hold nothing but the sway, and both get the same value, whose size is
    // bounded by RemapNoise.
    EXPECT_EQ(g->HorizontalAxis, g->perlinVal);
    EXPECT_EQ(g->VerticalAxis, g->perlinVal);
    EXPECT_LE(std::fabs(g->perlinVal), 2.0f);
    sway.insert(g->perlinVal);
  }
  // Some repeated values are tolerated, but a sway that stuck or changed only now and then would
  // fail.
  EXPECT_GT(sway.size(), 20u);
  // Paused: the gun holds still.
  Time::timeScale = 0;
  // Read once time has stopped, so no moving frame lies between this value and the comparison.
  const Vec3 held = g->transform().eulerAngles();
  frames(30);
  EXPECT_NEAR(glm::length(g->transform().eulerAngles() - held), 0.0f, 1e-3f);
}

class AimInput : public grtest::GameTest {};

// The first frame of a press gives zero, since there is no earlier position to measure from.
TEST_F(AimInput, DragPublishesEachFramesMovementAndIgnoresJumps) {
  ASSERT_TRUE(load(R"({"objects": [)" + canvas(uiBox("DragArea", R"({"type": "DragInput"})", kFullScreen)) + "]}"));
  const float w = float(Screen::width), h = float(Screen::height);
  Vec2 p(w / 2, h / 2);
  Input::pointerDown(p);
  frames(1);
  EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));
  for (int i = 0; i < 3; ++i) {
    p.x += w / 100;  // 1 % of the width a frame
    Input::pointerMove(p);
    frames(1);
    EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6);
    EXPECT_NEAR(DragInput::staticAxis.y, 0.0f, 1e-6);
  }
  // The last position the drag took as its reference. A jump does not replace it, so the next
  // valid movement is measured from here; measured from the jump it would be about a third of the
  // screen and not -0.005.
  const Vec2 accepted = p;
  Input::pointerMove(p + Vec2(w / 3, 0));  // a jump: ignored, the last movement goes on
  for (int i = 0; i < 3; ++i) {
    frames(1);
    EXPECT_NEAR(DragInput::staticAxis.x, 0.01f, 1e-6);
  }
  Input::pointerMove(accepted + Vec2(-w / 200, h / 50));  // back within range
  frames(1);
  EXPECT_NEAR(DragInput::staticAxis.x, -0.005f, 1e-6);
  EXPECT_NEAR(DragInput::staticAxis.y, 0.02f, 1e-6);
  Input::pointerUp(accepted);
  frames(1);
  EXPECT_EQ(DragInput::staticAxis, Vec2(0, 0));
}

TEST_F(AimInput, ADragTurnsByTheSameAngleOnEveryScreenShapeTimesTheSensitivity) {
  ASSERT_TRUE(load(R"({"objects": [)" + canvas(uiBox("DragArea", R"({"type": "DragInput"})", kFullScreen)) + "]}"));
  // 16:9 landscape turns exactly as a fraction of the width and the height did.
  EXPECT_NEAR(DragInput::dragAxis({100, 40}, 1280, 720).x, 100.0f / 1280, 1e-7);
  EXPECT_NEAR(DragInput::dragAxis({100, 40}, 1280, 720).y, 40.0f / 720, 1e-7);
  EXPECT_NEAR(DragInput::dragAxis({100, 40}, 1920, 1080).x, 100.0f / 1920, 1e-7);
  // The same pixels on a screen of the same shorter side turn the same, whatever its shape.
  struct Shape {
    int w, h;
  };
  // All four shapes have a shorter side of 720, the only measure of the screen that counts: the
  // same pixels must give exactly the same axis.
  for (const Shape& s : {Shape{1680, 720}, Shape{720, 1280}, Shape{720, 720}, Shape{2520, 720}}) {
    EXPECT_EQ(DragInput::dragAxis({100, 40}, s.w, s.h), DragInput::dragAxis({100, 40}, 1280, 720)) << s.w << "x" << s.h;
  }
  // A real drag on an upright screen at twice the sensitivity.
  Screen::width = 720, Screen::height = 1280;
  DragInput::sensitivity = 2.0f;
  Vec2 p(360, 640);
  Input::pointerDown(p);
  frames(1);
  p.x += 16;
  Input::pointerMove(p);
  frames(1);
  // 16 px times 9/16 is 9 px; divided by the shorter side of 720 that is 0.0125, and the
  // sensitivity of 2 makes it 0.025.
  EXPECT_NEAR(DragInput::staticAxis.x, 2.0f * 16 * (9.0f / 16) / 720, 1e-6);
  Input::pointerUp(p);
  frames(1);
}

TEST_F(AimInput, BothControlModesStoreTheChoiceAndGoToLoading) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "ControllerSelection", "components": [{"type": "ControllerSelection", "LoadingScreen": "Loading"}]},
    {"name": "Loading", "active": false},
    {"name": "TiltMode", "components": [{"type": "AceButton", "canVibrate": false}]},
    {"name": "TouchMode", "components": [{"type": "AceButton", "canVibrate": false}]},
    {"name": "Play", "components": [{"type": "AceButton", "canVibrate": false}]}]})"));
  SenderLog menus;
  AceEvents::PlayMenuTween.add(&menus, &SenderLog::on);
  frames(1);
  // A button that is not one of the two modes must store nothing and play no menu tween.
  press("Play");
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::Controller));
  EXPECT_TRUE(menus.senders.empty());
  Input::tilt({0, 0});  // tilt is a choice on a device with a motion sensor
  frames(1);
  press("TiltMode");
  // Tilt is stored as 0, so the default of -1 is what tells a stored choice from a missing one.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Controller, -1), 0);
  EXPECT_TRUE(find("Loading")->activeSelf());
  EXPECT_EQ(menus.senders, std::vector<std::string>{"ControllerSelection"});
  EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
  EXPECT_EQ(Menus::previousMenu, MenuStates::LevelSelection);
  press("TouchMode");  // the loading screen is up already: its tween plays
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Controller, -1), 1);
  // The first press only switched the loading screen on and sent one tween. The second finds it
  // active and sends "Loading" before its own.
  EXPECT_EQ(menus.senders, (std::vector<std::string>{"ControllerSelection", "Loading", "ControllerSelection"}));
  AceEvents::PlayMenuTween.remove(&menus, &SenderLog::on);
}

// The sideways movement turns the player and the vertical one tilts only the camera. Up is
// negative, so the limit of -60 reads back as 300 on the camera.
TEST_F(AimInput, MouseLookNeverTiltsBeyondItsRange) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Player", "components": [{"type": "PlayerController"}], "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]})"));
  Transform& cam = find("Player/Main Camera")->transform();
  Input::mouseDelta({300, 20000});  // 30 degrees right, far up
  frames(1);
  EXPECT_NEAR(find("Player")->transform().eulerAngles().y, 30, 1e-3);
  EXPECT_EQ(get<PlayerController>("Player")->VerticalRotation, -60);
  EXPECT_NEAR(cam.localEulerAngles().x, 300, 1e-3);
  // A single huge movement swings from one limit to the other, and is held there too.
  Input::mouseDelta({0, -50000});
  frames(1);
  EXPECT_EQ(get<PlayerController>("Player")->VerticalRotation, 60);
}

TEST_F(AimInput, SwipesAreClassifiedOncePerPressAndTapsSetTheDoubleTapFlag) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Input", "components": [{"type": "InputController"}]}]})"));
  SenderLog right, up;
  AceEvents::OnSwipeRight.add(&right, &SenderLog::on);
  AceEvents::OnSwipeUp.add(&up, &SenderLog::on);
  frames(1);
  auto* in = InputController::Static.get();
  ASSERT_EQ(in, get<InputController>("Input"));
  Input::pointerDown({100, 100});
  frames(1);
  // The press began at x = 100 and the threshold is about 85 px: 150 is too near, 200 is a swipe,
  // and 300 and 400 belong to the same press and must not send another.
  for (float x : {150.f, 200.f, 300.f, 400.f}) {  // past 1280 / 15 px, then further
    Input::pointerMove({x, 120});
    frames(1);
  }
  EXPECT_EQ(right.senders.size(), 1u);
  EXPECT_TRUE(in->isRight);
  Input::pointerUp({400, 120});
  frames(1);
  EXPECT_FALSE(in->isRight);
  Input::pointerDown({500, 100});
  frames(1);
  // 10 px sideways against 200 px up: the larger movement decides the direction.
  Input::pointerMove({510, 300});
  frames(1);
  EXPECT_EQ(up.senders.size(), 1u);
  EXPECT_TRUE(in->isJump);
  Input::pointerUp({510, 300});
  Input::pointerDown({600, 600});
  frames(1);
  // Only 4 and 3 px from where it went down, far below the swipe threshold, so this press counts
  // as a tap.
  Input::pointerUp({604, 603});
  frames(1);
  EXPECT_TRUE(in->isDoubleTap);
  // The flag is short-lived: it clears by itself, without another press.
  seconds(0.35);
  EXPECT_FALSE(in->isDoubleTap);
  // Both logs are locals, so they must be taken off the events before they go out of scope.
  AceEvents::OnSwipeRight.remove(&right, &SenderLog::on);
  AceEvents::OnSwipeUp.remove(&up, &SenderLog::on);
}

TEST_F(AimInput, TheStickFollowsThePointerWithinAnEighthOfTheScreen) {
  ASSERT_TRUE(load(R"({"objects": [)" +
                   canvas(uiBox("Knob", R"({"type": "JoystickController", "axesToUse": "OnlyHorizontal"})",
                                R"("anchorMin": [0.2, 0.2], "anchorMax": [0.2, 0.2], "sizeDelta": [80, 80])")) +
                   "]}"));
  auto* stick = get<JoystickController>("Canvas/Knob");
  // A whole number of pixels from integer division: a width of 1280 gives 160.
  EXPECT_EQ(stick->MovementRange, Screen::width / 8);
  const Vec2 centre = Input::fromFraction({0.2f, 0.2f});
  const float range = float(Screen::width / 8);
  Input::pointerDown(centre);
  frames(1);
  // Half the range gives 0.5. The 50 px upwards are there to show that an unused axis stays at
  // zero.
  Input::pointerMove(centre + Vec2(range / 2, 50));
  frames(1);
  EXPECT_NEAR(JoystickController::axis.x, 0.5f, 1e-3);
  EXPECT_EQ(JoystickController::axis.y, 0.0f);  // the vertical axis is not in use
  // Three times the range to the left is held at the edge, so the axis stops at -1.
  Input::pointerMove(centre + Vec2(-3 * range, 0));
  frames(1);
  EXPECT_NEAR(JoystickController::axis.x, -1.0f, 1e-6);
  Input::pointerUp(centre);
  frames(1);
  EXPECT_EQ(JoystickController::axis, Vec2(0, 0));
  // The knob itself returns to where it started, not just the axis.
  EXPECT_EQ(get<RectTransform>("Canvas/Knob")->anchoredPosition, Vec2(0, 0));
}
