/*
 * Settles a won level in Start, then reveals the figures as a chain of timed steps. Start works
 * out time, coins and stars from the game's shared counters and stores them; the best score is
 * stored later, by its own step. Update only notices that presentstate differs from entered_ and
 * calls enter, which shows one step and has after() wait and then set the next presentstate. The
 * static functions depend on their arguments alone, and show and showText skip references that are
 * not set.
 */
#include "hud/GameEnd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/AceHelper.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "core/ReplayWatch.h"
#include "core/Rounding.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ads/AdService.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameController.h"
#include "hud/TotalCurrency.h"
#include "ui/AceButton.h"
#include "ui/CoinsUiPunch.h"

namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// Clamps before narrowing, so 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative number.
int32_t saturate32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Whole seconds from a float time, clamped to what an int holds (a broken clock must not crash).
int32_t wholeSeconds(float seconds) {
  // NaN compares false with both limits, so the clamp below would let it through to the integer
  // conversion.
  if (std::isnan(seconds)) return 0;
  // Below the int32 maximum of 2,147,483,647, which a float cannot hold exactly: it would round up
  // to 2,147,483,648, one too many for the conversion.
  const float limit = 2.0e9f;
  return RoundToInt(std::clamp(seconds, -limit, limit));
}

// Waits `seconds` of the reveal's clock: the game clock, or real time while a full-screen ad
// has stopped it.
gr::Routine revealWait(float seconds, std::function<void()> then) {
  // Lives in the coroutine's frame, so the predicate's reference to it stays valid while the
  // routine is suspended.
  float elapsed = 0;
  co_await gr::WaitUntil([&elapsed, seconds] {
    // The predicate adds a frame's delta each time it is asked, so the wait is right only if it is
    // polled once per frame. The clock is chosen anew on each poll, so an ad opening or closing
    // midway keeps the time already counted.
    elapsed += gr::AdService::get().isShowingFullScreen() ? gr::Time::unscaledDeltaTime : gr::Time::deltaTime;
    return elapsed >= seconds - 1e-4f;  // sums of frame steps fall a hair short
  });
  then();
}

std::string activeSceneName() {
  gr::Scene* s = gr::SceneManager::GetActiveScene();
  return s ? s->name() : std::string();
}

}  // namespace

// Multiplies first, divides with truncation, then adds the misses: 5 targets x 1000 x 2 bullets =
// 10000, / 30 s = 333, + 3 missed = 336. Dividing earlier would lose more to truncation.
int32_t GameEnd::earnedCoins(int32_t targetsBroken, int32_t score, int32_t bulletsLeft, int32_t secondsTaken,
                             int32_t missed) {
  // Two 32-bit factors always fit in 64 bits; the third may not, and then the product saturates
  // with its sign. A saturated product divided by any 32-bit time still lies beyond the 32-bit
  // limits, so the clamped result is exact.
  const int64_t ab = int64_t{targetsBroken} * int64_t{score};
  int64_t p = 0;
  if (__builtin_mul_overflow(ab, int64_t{bulletsLeft}, &p)) p = ((ab < 0) != (bulletsLeft < 0)) ? kMin64 : kMax64;
  int64_t q = 0;
  // Two divisions are undefined in C++ and are kept out here: by zero, which leaves q at 0 so that
  // only the misses count, and the 64-bit minimum by -1, whose result does not fit.
  if (secondsTaken != 0) q = (p == kMin64 && secondsTaken == -1) ? kMax64 : p / secondsTaken;
  int64_t earned = 0;
  if (__builtin_add_overflow(q, int64_t{missed}, &earned)) earned = missed > 0 ? kMax64 : kMin64;
  return saturate32(earned);
}

// With 13 bullets for 8 bottles the spare is 5 and the result 2. Fewer bullets than bottles count
// as no spare. The subtraction is done in 64 bits so that extreme arguments cannot overflow.
int32_t GameEnd::twoStarMisses(int32_t bulletsGranted, int32_t bottles) {
  const int64_t spare = std::max<int64_t>(0, int64_t{bulletsGranted} - int64_t{bottles});
  return static_cast<int32_t>(spare / 2);
}

// With 13 bullets and 8 bottles, 0 misses give 3 stars, 1 or 2 give 2, and 3 give 1. When
// twoStarMisses is 0, two stars cannot be earned.
int32_t GameEnd::starsFor(int32_t missed, int32_t bulletsGranted, int32_t bottles) {
  if (missed <= 0) return 3;
  return missed <= twoStarMisses(bulletsGranted, bottles) ? 2 : 1;
}

// Takes its limit from twoStarMisses, as starsFor does, so the text and the award cannot disagree.
std::string GameEnd::starRule(int32_t bulletsGranted, int32_t bottles) {
  const int32_t n = twoStarMisses(bulletsGranted, bottles);
  if (n == 0) return "No miss: 3 stars. Any miss: 1 star.";
  return "No miss: 3 stars. Up to " + std::to_string(n) + (n == 1 ? " miss" : " misses") + ": 2 stars.";
}

// The total comes from earnedCoins itself, so it matches the payout even when that saturates or
// the time is 0.
std::string GameEnd::coinsSum(int32_t targetsBroken, int32_t score, int32_t bulletsLeft, int32_t secondsTaken, int32_t missed) {
  const auto n = [](int32_t v) { return std::to_string(v); };
  return n(targetsBroken) + (targetsBroken == 1 ? " bottle" : " bottles") + " x " + n(score) + " x " + n(bulletsLeft) +
         (bulletsLeft == 1 ? " bullet left" : " bullets left") + " / " + n(secondsTaken) + " s + " + n(missed) + " = " +
         n(earnedCoins(targetsBroken, score, bulletsLeft, secondsTaken, missed));
}

// Hides what later steps reveal; a null value tells showText to hide the text and leave its
// content alone.
void GameEnd::Awake() {
  show(Container, "Container", false);
  showText(finalScore, "finalScore", nullptr);
  showText(bestScore, "bestScore", nullptr);
  showText(ErnedCurrencyText, "ErnedCurrencyText", nullptr);
}

void GameEnd::OnDisable() { Ace::OnDisable(); }

void GameEnd::Start() {
  // The results start: once per level.
  AceButton::buttonDown.add(static_cast<Ace*>(this), &Ace::OnButtonClick);
  PlayerSingleShotSound(Sounds::LevelFinish);
  StopLoopSpound(Sounds::ForestLevelBG);
  StopLoopSpound(Sounds::StreetLevelBG);
  StopLoopSpound(Sounds::AirportLevelBG);
  for (auto& row : SlidingObject)
    if (row) row->SetActive(false);
  // Must come before calculateEarnedCurrency, which divides by it. With 80 s granted and 34.6 s
  // left, 45.4 rounds to 45.
  Timetaken = wholeSeconds(MaxGameTime - gameTime);
  calculateEarnedCurrency();
  show(GameOverMenu, "GameOverMenu", false);
  presentstate = scorecardstates::Show_Ui;
  show(newSticker, "newSticker", false);
  PlayerSingleShotSound(Sounds::GameEnd);
  if (ReplayWatch::watching && Title) Title->text = "REPLAY";
  if (WatchButton) WatchButton->SetActive(false);
  gr::PlayerPrefs::SetInt(PrefKeys::LevelUnlock(activeSceneName()), 1);
  // The stars are settled with the win; the best count stays under the level's own name.
  awardedStars = starsFor(missedShots, MaxBullets, TotalTargets);
  const int32_t won = awardedStars;
  // Keeps the larger count, so winning again with 1 star leaves a stored 3 in place.
  gr::PlayerPrefs::UpdateInt(activeSceneName(), 0, [won](int best) { return std::max(best, won); });
  for (auto* row : {&Stars, &StarSlots})
    for (auto& star : *row)
      if (star) star->SetActive(false);
  if (GameController* level = GameController::Static.get())
    level->ShowAds();
  else
    reportMissing("a level controller (no interstitial is asked for)");
}

// Each call adds the coins to the stored balance again, so it must run once per win; Start does
// that. The amount and its sum line are kept here because they are shown seconds later and must
// match what was paid.
void GameEnd::calculateEarnedCurrency() {
  earned_ = earnedCoins(TargetDestroyed, GameScore, CurrentBullets, Timetaken, missedShots);
  coinsSum_ = coinsSum(TargetDestroyed, GameScore, CurrentBullets, Timetaken, missedShots);
  // A float holds whole numbers exactly only up to 16,777,216, so the coins step prints earned_
  // instead.
  toReachCurrency = static_cast<float>(earned_);
  TotalCurrency::addToStoredBalance(earned_);
}

void GameEnd::BestScore() {
  const std::string key = PrefKeys::LevelScore(activeSceneName());
  // An equal score keeps the old best. A missing entry counts as 0, so a first win with score 0 is
  // no new best.
  gr::PlayerPrefs::UpdateInt(key, 0, [&](int best) {
    if (GameScore <= best) return best;
    isAchivedNewBest = true;
    return GameScore;
  });
  // The run that set it can be watched (while watching, the store is a sandbox and this is the
  // kept run itself: nothing is kept).
  if (isAchivedNewBest && ReplayWatch::keepRun && !ReplayWatch::watching) ReplayWatch::keepRun(activeSceneName());
}

void GameEnd::Update() {
  // A step runs once, when presentstate changes; during the waits the two are equal and nothing
  // happens.
  if (!hasEntered_ || presentstate != entered_) enter(presentstate);
}

// The after() calls set the order of the steps, not the enum's numbers: show_Stats is 5 yet comes
// before show_currency, 4, and show_buttons, 3.
void GameEnd::enter(scorecardstates step) {
  hasEntered_ = true;
  entered_ = step;
  switch (step) {
    case scorecardstates::Show_Ui:
      after(1, scorecardstates::show_score);
      break;
    case scorecardstates::show_score: {
      const std::string v = std::to_string(GameScore);
      showText(finalScore, "finalScore", &v);
      // Stars and slots complement each other: with 2 awarded, stars 0 and 1 show, and slot 2.
      for (size_t k = 0; k < Stars.size(); ++k)
        if (Stars[k]) Stars[k]->SetActive(static_cast<int32_t>(k) < awardedStars);
      for (size_t k = 0; k < StarSlots.size(); ++k)
        if (StarSlots[k]) StarSlots[k]->SetActive(static_cast<int32_t>(k) >= awardedStars);
      const std::string rule = starRule(MaxBullets, TotalTargets);
      if (StarRule) showText(StarRule, "StarRule", &rule);
      after(1, scorecardstates::show_bestScore);
      break;
    }
    case scorecardstates::show_bestScore: {
      // Must run before the read below, so that a new best is the one displayed; it also sets the
      // flag that the badge waits for.
      BestScore();
      const std::string v = std::to_string(gr::PlayerPrefs::GetInt(PrefKeys::LevelScore(activeSceneName()), 0));
      showText(bestScore, "bestScore", &v);
      after(1, scorecardstates::show_Stats);
      break;
    }
    case scorecardstates::show_Stats: {
      for (auto& row : SlidingObject)
        if (row) row->SetActive(true);
      const std::string time = std::to_string(Timetaken) + "s";
      const std::string hit = std::to_string(TargetDestroyed);
      const std::string missed = std::to_string(missedShots);
      showText(LevelTime, "LevelTime", &time);
      showText(TargetHit, "TargetHit", &hit);
      showText(MissedShotText, "MissedShotText", &missed);
      after(1, scorecardstates::show_currency);
      break;
    }
    case scorecardstates::show_currency: {
      const std::string v = std::to_string(earned_);  // toReachCurrency as a whole number
      showText(ErnedCurrencyText, "ErnedCurrencyText", &v);
      if (CoinsSum) CoinsSum->text = coinsSum_;
      if (coinsPunch) coinsPunch->punchCoins(earned_);
      // The stored balance already grew in Start; the wallet's display is refreshed only now,
      // together with the coins.
      if (TotalCurrency* wallet = TotalCurrency::Static.get()) wallet->UpdateCurrency();
      after(2, scorecardstates::show_buttons);
      break;
    }
    case scorecardstates::show_buttons:
      show(NextButton, "NextButton", true);
      // Asked this late because BestScore may have kept this very run a few steps earlier.
      if (WatchButton) WatchButton->SetActive(ReplayWatch::has(activeSceneName()));
      if (isAchivedNewBest) show(newSticker, "newSticker", true);
      show(buttonGroup, "buttonGroup", true);
      showADD();
      // Both become None so that Update finds no change and does not repeat this step if the
      // component is enabled again.
      presentstate = scorecardstates::None;
      entered_ = scorecardstates::None;
      setEnabled(false);
      break;
    case scorecardstates::None:
      break;
  }
}

// The callback only records the next step; the following Update enters it. Each step calls this at
// most once, so a single wait is pending at a time.
void GameEnd::after(float seconds, scorecardstates next) {
  StartCoroutine(revealWait(seconds, [this, next] {
    if (next == scorecardstates::show_score) show(Container, "Container", true);
    presentstate = next;
  }));
}

// Handles Restart alone; INGameUI::OnButtonClick answers commands such as NextLevel. GameRestart
// makes Tutorial::Start show the start cue instead of the instructions.
void GameEnd::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  if (sender.toString() != Commands::Restart) return;
  GameRestart = true;
  LoadScene(activeSceneName());
}

void GameEnd::show(gr::Ref<gr::GameObject>& object, const char* field, bool active) {
  if (!object) return reportMissing(field);
  object->SetActive(active);
}

// Sets the text (when given) and shows or, with no value, hides the text's object.
void GameEnd::showText(gr::Ref<gr::Text>& text, const char* field, const std::string* value) {
  if (!text) return reportMissing(field);
  if (value) text->text = *value;
  // Visibility follows the pointer, not the content: an empty string still shows the object.
  text->gameObject()->SetActive(value != nullptr);
}

void GameEnd::reportMissing(const char* field) {
  // A scene-authoring error: only the step that needs it is skipped. Said once per field.
  if (!reported_.insert(field).second) return;
  gr::Log::error("GameEnd on '" + gameObject()->name + "': " + field + " is not set; the steps that need it are skipped");
}

GR_REGISTER(GameEnd, [](gr::TypeBuilder<GameEnd>& t) {
  t.base<Ace>();
  GR_FIELDS(t, toReachCurrency, finalScore, bestScore, ErnedCurrencyText, LevelTime, buttonGroup, newSticker, presentstate,
            GameOverMenu, SlidingObject, NextButton, MissedShotText, TargetHit, isAchivedNewBest, Timetaken, Container,
            coinsPunch, CoinsSum, Stars, StarSlots, StarRule, awardedStars, WatchButton, Title);
  t.method("calculateEarnedCurrency", &GameEnd::calculateEarnedCurrency);
  t.method("BestScore", &GameEnd::BestScore);
})
