// Tweens: the 41 curves against their closed forms, the tweener's runs, repeats and loops, and
// menu groups that toggle by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

#include "GameTest.h"
#include "core/AceEvents.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "ui/AceTweener.h"
#include "ui/BaseTweenObject.h"
#include "ui/Equations.h"
#include "ui/MenusTweenHolder.h"

using namespace gr;

namespace {

constexpr double kPi = std::numbers::pi;

// The curves on the unit square (b = 0, c = 1, d = 1), written from the textbook formulas.
double outBounce(double u) {
  // 7.5625 is 2.75 squared, so the first parabola reaches exactly 1 at u = 1 / 2.75. The next
  // three dip to 0.75, 0.9375 and 0.984375 and climb back to 1, which keeps the curve continuous
  // where the branches meet.
  const double k = 7.5625;
  if (u < 1 / 2.75) return k * u * u;
  if (u < 2 / 2.75) return k * (u - 1.5 / 2.75) * (u - 1.5 / 2.75) + 0.75;
  if (u < 2.5 / 2.75) return k * (u - 2.25 / 2.75) * (u - 2.25 / 2.75) + 0.9375;
  return k * (u - 2.625 / 2.75) * (u - 2.625 / 2.75) + 0.984375;
}
// Ease-in is the ease-out curve turned through half a circle about (0.5, 0.5); outBack below is
// built from inBack in the same way.
double inBounce(double u) { return 1 - outBounce(1 - u); }
double inElastic(double u) {
  // The ends are returned directly because the formula misses 0 slightly: at u = 0 it gives about
  // -0.0005.
  if (u == 0 || u == 1) return u;
  const double p = 0.3;
  // The shift by a quarter period p / 4 puts the sine at -1 when u = 1, so the curve arrives at
  // exactly 1.
  return -std::pow(2, 10 * (u - 1)) * std::sin((u - 1 - p / 4) * 2 * kPi / p);
}
double outElastic(double u) {
  if (u == 0 || u == 1) return u;
  const double p = 0.3;
  return std::pow(2, -10 * u) * std::sin((u - p / 4) * 2 * kPi / p) + 1;
}
double inOutElastic(double u) {
  // Only the end is special here. At u = 0 the formula is left to give its own value, about
  // 0.00008, and v then runs from -1 to 1 over the two halves.
  if (u == 1) return 1;
  const double p = 0.45, v = 2 * u - 1;
  const double w = std::sin((v - p / 4) * 2 * kPi / p);
  return v < 0 ? -0.5 * std::pow(2, 10 * v) * w : 0.5 * std::pow(2, -10 * v) * w + 1;
}
// The curve first pulls back below 0 and turns positive only at u = s / (s + 1), about 0.63 for
// the default s. At u = 0.5 it is 0.25 x (1.35079 - 1.70158), about -0.088.
double inBack(double u, double s = 1.70158) { return u * u * ((s + 1) * u - s); }
double outBack(double u) { return 1 - inBack(1 - u); }
double inOutBack(double u) {
  // This is 1.70158 x 1.525, a stronger pull because each half covers only half the range.
  const double s = 2.5949094;
  return u < 0.5 ? inBack(2 * u, s) / 2 : 1 - inBack(2 - 2 * u, s) / 2;
}
// The 0.001 is part of the curve, which therefore ends at 0.999 and not at 1. With the change of
// -3 used below that is a gap of 0.003, well outside the tolerance of 2e-4, so it can't be
// dropped.
double inExpo(double u) { return u == 0 ? 0 : std::pow(2, 10 * (u - 1)) - 0.001; }
// The factor 1.001 makes up for 2^-10 still missing near the end: 1.001 x (1 - 1/1024) is about
// 1.00002.
double outExpo(double u) { return u == 1 ? 1 : 1.001 * (1 - std::pow(2, -10 * u)); }
double inOutExpo(double u) {
  if (u == 0 || u == 1) return u;
  // The halves do not quite meet: the first approaches 0.4995 and the second begins at 0.50025.
  return u < 0.5 ? std::pow(2, 20 * u - 10) / 2 - 0.0005 : 0.5 * 1.0005 * (2 - std::pow(2, -20 * u + 10));
}
// In, Out and In-Out of a power curve.
double inPow(double u, int n) { return std::pow(u, n); }
double outPow(double u, int n) { return 1 - std::pow(1 - u, n); }
double inOutPow(double u, int n) { return u < 0.5 ? std::pow(2 * u, n) / 2 : 1 - std::pow(2 - 2 * u, n) / 2; }

using Unit = std::function<double(double)>;
struct Family {
  const char* name;
  Unit in, out, inOut;
};

// The order of this list matters: the test turns a family's index into Ease values, so a family
// moved or inserted here would be compared with the wrong curves. The static list is built once,
// and references into it stay valid.
const std::vector<Family>& families() {
  static const std::vector<Family> f = {
      {"Quad", [](double u) { return inPow(u, 2); }, [](double u) { return outPow(u, 2); }, [](double u) { return inOutPow(u, 2); }},
      {"Cubic", [](double u) { return inPow(u, 3); }, [](double u) { return outPow(u, 3); }, [](double u) { return inOutPow(u, 3); }},
      {"Quart", [](double u) { return inPow(u, 4); }, [](double u) { return outPow(u, 4); }, [](double u) { return inOutPow(u, 4); }},
      {"Quint", [](double u) { return inPow(u, 5); }, [](double u) { return outPow(u, 5); }, [](double u) { return inOutPow(u, 5); }},
      {"Sine", [](double u) { return 1 - std::cos(u * kPi / 2); }, [](double u) { return std::sin(u * kPi / 2); },
       [](double u) { return (1 - std::cos(kPi * u)) / 2; }},
      {"Expo", inExpo, outExpo, inOutExpo},
      {"Circ", [](double u) { return 1 - std::sqrt(1 - u * u); }, [](double u) { return std::sqrt(1 - (1 - u) * (1 - u)); },
       [](double u) { return u < 0.5 ? (1 - std::sqrt(1 - 4 * u * u)) / 2 : (std::sqrt(1 - (2 - 2 * u) * (2 - 2 * u)) + 1) / 2; }},
      {"Elastic", inElastic, outElastic, inOutElastic},
      {"Back", [](double u) { return inBack(u); }, outBack, inOutBack},
      {"Bounce", inBounce, outBounce, [](double u) { return u < 0.5 ? inBounce(2 * u) / 2 : outBounce(2 * u - 1) / 2 + 0.5; }},
  };
  return f;
}

}  // namespace

TEST(EasingCurves, AllFortyOneMatchTheirClosedFormsOnAnyRange) {
  ASSERT_EQ(Equations::methods().size(), 41u);
  // Begin, change and duration are all different from 0 and 1, and the change is negative, so a
  // curve that mixes them up or ignores one does not pass by luck.
  const float b = 2, c = -3, d = 1.5f;  // begin, change, duration
  // The points include both ends and the middle, where the curves switch branches or return fixed
  // values.
  const std::vector<double> points = {0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.77, 0.9, 1};
  auto check = [&](Ease e, const Unit& f, const std::string& label) {
    for (double u : points) {
      const float got = Equations::ChangeFloat(static_cast<float>(u * d), b, c, d, e);
      // The curves are defined on the unit square, so begin + change x f(u) carries them to this
      // range.
      EXPECT_NEAR(got, b + c * f(u), 2e-4) << label << " at t/d = " << u;
    }
  };
  check(Ease::Linear, [](double u) { return u; }, "Linear");
  for (size_t i = 0; i < families().size(); ++i) {
    const Family& fam = families()[i];
    // Linear is 0 and each family then takes four values in the order In, Out, InOut, OutIn. Quad
    // is 1 to 4; Bounce, at index 9, starts at 1 + 36 = 37 and ends at 40, the last of the 41.
    const int base = 1 + static_cast<int>(i) * 4;
    check(static_cast<Ease>(base), fam.in, std::string("EaseIn") + fam.name);
    check(static_cast<Ease>(base + 1), fam.out, std::string("EaseOut") + fam.name);
    check(static_cast<Ease>(base + 2), fam.inOut, std::string("EaseInOut") + fam.name);
    // Out to half-way, then In from there.
    const Unit in = fam.in, out = fam.out;
    // Both halves are squeezed to half height and meet at 0.5. At u = 0.25, for example, the value
    // is out(0.5) / 2.
    check(static_cast<Ease>(base + 3), [in, out](double u) { return u < 0.5 ? out(2 * u) / 2 : 0.5 + in(2 * u - 1) / 2; },
          std::string("EaseOutIn") + fam.name);
  }
  // These names pin the enum order that the arithmetic above relies on: Bounce starts at 37, so 38
  // is its Out and 40 its OutIn.
  EXPECT_EQ(enumNames<Ease>()->at(38), "EaseOutBounce");
  EXPECT_EQ(enumNames<Ease>()->at(40), "EaseOutInBounce");
}

TEST(EasingCurves, ChangeVectorEasesEachAxisAndTurnsNotANumberIntoZero) {
  // Quadratic ease-in at half time gives 0.25 of each change: 0 + 0.5, 10 - 2.5 and -4 + 2.
  const Vec3 v = Equations::ChangeVector(0.5f, {0, 10, -4}, {2, -10, 8}, 1, Ease::EaseInQuad);
  EXPECT_NEAR(v.x, 0.5f, 1e-5);
  EXPECT_NEAR(v.y, 7.5f, 1e-5);
  EXPECT_NEAR(v.z, -2.0f, 1e-5);
  // A duration of 0 makes t / d not a number, and each axis then becomes 0, not the begin value 1.
  const Vec3 n = Equations::ChangeVector(0, {1, 1, 1}, {1, 1, 1}, 0, Ease::EaseInQuad);  // 0/0
  EXPECT_EQ(n, Vec3(0, 0, 0));
}

TEST(BaseTweens, InitNamesTheTweenByTheClockAndCopyTakesTheDescription) {
  // The clock is set by hand because Init builds the id from it: "tween" followed by 2.5.
  Time::time = 2.5;
  BaseTweenObject a, b;
  a.Init();
  EXPECT_EQ(a.id(), "tween2.5");
  a.totalTime = 3;
  a.delay = 1;
  a.ease = Ease::EaseInBack;
  a.setTweenType(TweenType::TweenAlpha);
  b.CopyTween(a);
  EXPECT_EQ(b.totalTime, 3);
  EXPECT_EQ(b.ease, Ease::EaseInBack);
  EXPECT_EQ(b.tweenType(), TweenType::TweenAlpha);
  // The id stays behind in a copy; b never had Init called, so its own is still empty.
  EXPECT_EQ(b.id(), "");
  // Time is shared by the whole program, so the clock is put back for the tests that follow.
  Time::reset();
}

namespace {

class Tweens : public grtest::GameTest {
 protected:
  // One canvas with a panel (a UI tween) and a box in the world (a position tween).
  void build(const std::string& panelTween, const std::string& worldTween = "{}", const std::string& extra = "") {
    const std::string j = R"({"objects": [
      {"name": "Menus", "components": [{"type": "MenusTweenHolder", "MenuTweens": [
         {"MenuName": "MainMenu", "tweens": ["Canvas/Panel"]},
         {"MenuName": "CreditMenu", "tweens": ["Box"]}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, 40], "sizeDelta": [200, 100]},
                                         {"type": "AceTweener", "selectedType": "Position", "rect": "Canvas/Panel"}],
         "overrides": 0}]},
      {"name": "Box", "position": [2, 3, 5], "components": [{"type": "AceTweener", "selectedType": "Position"}]},
      {"name": "Done", "active": false}
      )" + extra + "]}";
    nlohmann::json doc = nlohmann::json::parse(j);
    // The "overrides" entry is only a placeholder and is removed before the scene is loaded.
    doc["objects"][1]["children"][0].erase("overrides");
    // update() replaces keys that are already present as well as adding new ones, which is how a
    // test can change selectedType or set rect to null. Component 1 is the tweener; component 0 is
    // the RectTransform.
    doc["objects"][1]["children"][0]["components"][1].update(nlohmann::json::parse(panelTween));
    doc["objects"][2]["components"][0].update(nlohmann::json::parse(worldTween));
    ASSERT_TRUE(load(doc.dump()));
  }
  RectTransform* panel() { return get<RectTransform>("Canvas/Panel"); }
  AceTweener* panelTween() { return get<AceTweener>("Canvas/Panel"); }
};

}  // namespace

TEST_F(Tweens, AUiTweenCentredOnAnAxisSlidesInFromAHundredTimesItsFactor) {
  build(R"({"OutX": 5, "OutY": 1, "ease": "Linear", "timetoFinishTween": 1})");
  // The start position is in place straight after loading, before a frame has been run by the
  // test. y keeps its 40 because OutY is 1.
  EXPECT_EQ(panel()->anchoredPosition, Vec2(500, 40)) << "x was 0: it starts from 100 x OutX";
  seconds(0.5);
  // At 500 units a second one frame moves the panel about 8 units, so the tolerance allows for one
  // frame either way.
  EXPECT_NEAR(panel()->anchoredPosition.x, 250, 10);
  seconds(0.6);
  EXPECT_EQ(panel()->anchoredPosition, Vec2(0, 40));
  EXPECT_EQ(panelTween()->phase(), "end");
}

TEST_F(Tweens, AWorldTweenWithTheDefaultsShowsNoMotionUntilItsFactorsDiffer) {
  build(R"({"OutX": 5})", R"({})");
  auto* box = find("Box");
  // The OutX of 5 belongs to the panel; the box has its default factors, with which its start and
  // end are the same place.
  EXPECT_EQ(box->transform().position(), Vec3(2, 3, 5));
  seconds(0.3);
  EXPECT_EQ(box->transform().position(), Vec3(2, 3, 5));
  box->SetActive(false);
  // The factor is changed while the box is inactive because the next enabling works out the start
  // from it: y = 3 x 2 = 6.
  get<AceTweener>("Box")->OutY = 2;  // begins at y = 6 next time
  box->SetActive(true);
  EXPECT_EQ(box->transform().position(), Vec3(2, 6, 5));
  seconds(1.2);
  EXPECT_EQ(box->transform().position(), Vec3(2, 3, 5));
}

TEST_F(Tweens, ToggledTwiceAPanelReturnsToWhereItWasAndTheSubstringRuleHolds) {
  build(R"({"OutX": 5, "timetoFinishTween": 0.5, "ScriptName": "MainMenu"})");
  seconds(1);
  ASSERT_EQ(panel()->anchoredPosition, Vec2(0, 40));
  // Each toggle swaps the two ends before it plays, so this run goes from 0 to 500 and the next
  // one from 500 back to 0.
  AceEvents::PlayMenuTween.raise("Menu");  // "MainMenu" contains it: hides
  seconds(1);
  EXPECT_EQ(panel()->anchoredPosition, Vec2(500, 40));
  AceEvents::PlayMenuTween.raise("MainMenu");
  seconds(0.25);
  EXPECT_EQ(panelTween()->phase(), "running");
  seconds(0.75);
  EXPECT_EQ(panel()->anchoredPosition, Vec2(0, 40)) << "back where it was";
  // AceTweenCall wants the exact id: "Menu" starts nothing, "MainMenu" replays the last run.
  AceEvents::AceTweenCall.raise("Menu");
  frames(1);
  EXPECT_EQ(panelTween()->phase(), "end");
  AceEvents::AceTweenCall.raise("MainMenu");
  frames(1);
  EXPECT_EQ(panelTween()->phase(), "running");
}

TEST_F(Tweens, TwoTogglesWithinATenthOfASecondSwapTwiceAndBeginOnce) {
  build(R"({"OutX": 5, "timetoFinishTween": 0.5})");
  seconds(1);
  AceEvents::PlayMenuTween.raise("MainMenu");
  // Two frames are about 0.03 s, well inside the tenth of a second during which a further begin is
  // ignored.
  frames(2);
  AceEvents::PlayMenuTween.raise("MainMenu");  // swapped back, but the begin is ignored
  frames(1);
  // The first toggle made (500, 40) the finish and started a run; the second swapped the ends back
  // under that run, so it now heads for the place where the panel already was.
  EXPECT_EQ(panelTween()->tweenFinish, Vec3(0, 40, 0));
  seconds(1);
  EXPECT_EQ(panel()->anchoredPosition, Vec2(0, 40)) << "moves the way it went before the two events";
}

// A repeat count of 2 means three runs of 0.5 s. The completion comes with the second restart, at
// about 1 s, while the third run has yet to play.
TEST_F(Tweens, RepeatsRunThreeTimesAndCompleteWhenTheLastRestartIsIssued) {
  build(R"({"OutX": 5, "timetoFinishTween": 0.5, "tweenRepeatCount": 2, "ease": "Linear",
            "completeAction": [{"object": "Done", "method": "nothing"}]})");
  // The completion call goes to an object without the method: an error line tells when it ran.
  auto calls = [] {
    int n = 0;
    for (const auto& l : Log::lines())
      if (l.text.find("has no method 'nothing'") != std::string::npos) ++n;
    return n;
  };
  seconds(0.55);
  EXPECT_EQ(calls(), 0) << "first run over, two restarts to go";
  seconds(0.5);
  EXPECT_EQ(calls(), 1) << "the second run ended with the last restart";
  // This goes past the end of the third run at about 1.5 s, which must not raise the completion
  // again.
  seconds(1);
  EXPECT_EQ(calls(), 1) << "not again after the third";
}

TEST_F(Tweens, ALoopingTweenCompletesEveryCycleAndAPauseFreezesIt) {
  build(R"({"OutX": 5, "timetoFinishTween": 0.5, "loopTween": true, "ease": "Linear",
            "completeAction": [{"object": "Done", "method": "nothing"}]})");
  auto calls = [] {
    int n = 0;
    for (const auto& l : Log::lines()) n += l.text.find("has no method 'nothing'") != std::string::npos;
    return n;
  };
  // Cycles end at about 0.5, 1.0 and 1.5 s, which makes three completions.
  seconds(1.6);
  EXPECT_EQ(calls(), 3);
  // Now 1.8 s in, the panel is in the middle of its fourth run, so a tween that ignored the pause
  // would both move and complete again.
  seconds(0.2);
  const Vec2 at = panel()->anchoredPosition;
  Time::timeScale = 0;
  seconds(1);
  EXPECT_EQ(panel()->anchoredPosition, at) << "paused: the game clock stands still";
  EXPECT_EQ(calls(), 3);
  // The time scale is global, so the pause is lifted before the test ends.
  Time::timeScale = 1;
}

TEST_F(Tweens, AScaleTweenSnapsAndGrowsOnItsSecondEnablingOnly) {
  // As the editor leaves it: the endpoints stored, no rect.
  build(R"({"selectedType": "Scale", "ScaleAmount": 0.5, "timetoFinishTween": 0.3, "rect": null,
            "tweenBegin": [0.5, 0.5, 0.5], "tweenFinish": [1, 1, 1]})");
  auto* p = find("Canvas/Panel");
  seconds(0.5);
  EXPECT_EQ(p->transform().localScale(), Vec3(1, 1, 1));
  p->SetActive(false);
  p->SetActive(true);  // second enabling: from half size
  // The size is read with no frame in between, so it is what enabling itself sets and not progress
  // of the tween.
  EXPECT_EQ(p->transform().localScale(), Vec3(0.5f, 0.5f, 0.5f));
  seconds(0.5);
  EXPECT_EQ(p->transform().localScale(), Vec3(1, 1, 1));
  p->SetActive(false);
  p->SetActive(true);  // third: keeps its endpoints, no snap
  // Read just as early as after the second enabling, the full size shows that this time nothing
  // snapped to half.
  EXPECT_EQ(p->transform().localScale(), Vec3(1, 1, 1));
}

// OutX of 5 would start a Position tween at x = 500; with UIPosition the panel stays put while the
// tween's time still runs out and switches the component off.
TEST_F(Tweens, AUiPositionTweenNeverMovesItsObject) {
  build(R"({"selectedType": "UIPosition", "OutX": 5, "timetoFinishTween": 0.3, "canDisableScript": true})");
  const Vec2 at = panel()->anchoredPosition;
  seconds(0.5);
  EXPECT_EQ(panel()->anchoredPosition, at);
  EXPECT_FALSE(panelTween()->enabled()) << "its completion steps still run";
}

TEST_F(Tweens, AMalformedMenuGroupOrCallbackNamesTheField) {
  const std::string j = R"({"objects": [
    {"name": "M", "components": [{"type": "MenusTweenHolder", "MenuTweens": [{"tweens": []}]},
                                 {"type": "AceTweener", "completeAction": [{"method": 3}]}]}]})";
  // The result of the load is not checked: this test is about what the log says.
  load(j);
  bool group = false, call = false;
  for (const auto& l : Log::lines()) {
    // Both names must stand in the same log line, so the message has to tie the missing MenuName
    // to its field. The flags gather over all lines, in whatever order the two errors come.
    group |= l.text.find("field 'MenuTweens'") != std::string::npos && l.text.find("MenuName") != std::string::npos;
    call |= l.text.find("field 'completeAction'") != std::string::npos;
  }
  EXPECT_TRUE(group);
  EXPECT_TRUE(call);
}
