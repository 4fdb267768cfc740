// The results screen of a won level, on the results panel. When it starts it settles the level
// once: the time taken, the coins earned (added to the wallet), the level's "Unlock" key, the
// sounds and the level's interstitial request. Then it reveals the results on the game clock
// (paused with the game): the content at 1 s, the score at 1 s, the best score at 2 s, the
// statistics at 3 s, the coins at 4 s and the buttons at 6 s, after which it disables itself.
// While a full-screen ad covers the screen (which stops the game clock) the reveal counts real
// time instead, so the results are not held back by the interstitial that the results asked
// for. With the coins, `coinsPunch` (when set) punches "+N" and the wallet shows the new balance.
//
// Coins: (broken targets x score x bullets left) / whole seconds taken + missed shots, in 64 bits
// and saturated at the 32-bit limits (a zero time divides to 0); `CoinsSum` shows that sum with
// the player's own figures, so that a player sees that the bullets left pay. The best score is written only
// when the level's score is strictly greater than the stored one, and then the badge shows.
//
// Stars: a won level earns 3 with no missed shot, 2 with misses no more than half the spare
// bullets (bullets granted minus bottles, halved and rounded down), 1 otherwise. The best count
// is kept under the level's scene name ("ForestLevel1", "Level_3") and shown with the score, with
// the rule in one line.
//
// A new best keeps the run's recording (core/ReplayWatch.h), and the buttons then offer WATCH
// (`WatchButton`, shown only where the level has a kept run). A watched run's results say so in
// `Title` and settle nothing: the store is a sandbox while watching.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/Ace.h"

namespace gr {
class Text;
}
class CoinsUiPunch;

enum class scorecardstates : int32_t {
  Show_Ui = 0,
  show_score = 1,
  show_bestScore = 2,
  show_buttons = 3,
  show_currency = 4,
  show_Stats = 5,
  None = 6,
};

GR_ENUM_NAMES(scorecardstates, "Show_Ui", "show_score", "show_bestScore", "show_buttons", "show_currency", "show_Stats",
              "None")

class GameEnd : public Ace {
 public:
  float toReachCurrency = 10;
  gr::Ref<gr::Text> finalScore;
  gr::Ref<gr::Text> bestScore;
  gr::Ref<gr::Text> ErnedCurrencyText;
  gr::Ref<gr::Text> LevelTime;
  gr::Ref<gr::GameObject> buttonGroup;
  gr::Ref<gr::GameObject> newSticker;
  scorecardstates presentstate = scorecardstates::Show_Ui;
  gr::Ref<gr::GameObject> GameOverMenu;
  std::vector<gr::Ref<gr::GameObject>> SlidingObject;
  gr::Ref<gr::GameObject> NextButton;
  gr::Ref<gr::Text> MissedShotText;
  gr::Ref<gr::Text> TargetHit;
  bool isAchivedNewBest = false;
  int32_t Timetaken = 0;
  gr::Ref<gr::GameObject> Container;
  gr::Ref<CoinsUiPunch> coinsPunch;
  gr::Ref<gr::Text> CoinsSum;  // the sum that made the coins, shown with them (optional)
  std::vector<gr::Ref<gr::GameObject>> Stars;      // the first awardedStars of them show
  std::vector<gr::Ref<gr::GameObject>> StarSlots;  // dim places, shown for the stars not won
  gr::Ref<gr::Text> StarRule;                      // the rule, in one line
  int32_t awardedStars = 0;                        // this win's stars
  gr::Ref<gr::GameObject> WatchButton;             // WATCH, where a kept run exists (optional)
  gr::Ref<gr::Text> Title;                         // "LEVEL COMPLETE", or "REPLAY" (optional)

  void Awake() override;
  // The button subscription is made when the results start, not on enable.
  void OnEnable() override {}
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  void calculateEarnedCurrency();
  void BestScore();

  // The coins a level pays (see above); exposed for the arithmetic's own tests.
  static int32_t starsFor(int32_t missed, int32_t bulletsGranted, int32_t bottles);
  // The misses that still earn 2 stars.
  static int32_t twoStarMisses(int32_t bulletsGranted, int32_t bottles);
  static std::string starRule(int32_t bulletsGranted, int32_t bottles);
  static int32_t earnedCoins(int32_t targetsBroken, int32_t score, int32_t bulletsLeft, int32_t secondsTaken,
                             int32_t missed);
  // The same sum in one line, as the results show it under the coins:
  // "4 bottles x 2500 x 3 bullets left / 19 s + 0 = 1578".
  static std::string coinsSum(int32_t targetsBroken, int32_t score, int32_t bulletsLeft, int32_t secondsTaken, int32_t missed);

 private:
  void enter(scorecardstates step);
  void after(float seconds, scorecardstates next);
  void show(gr::Ref<gr::GameObject>& object, const char* field, bool active);
  void showText(gr::Ref<gr::Text>& text, const char* field, const std::string* value);
  void reportMissing(const char* field);

  bool hasEntered_ = false;
  scorecardstates entered_ = scorecardstates::None;
  int32_t earned_ = 0;
  std::string coinsSum_;
  std::set<std::string> reported_;
};
