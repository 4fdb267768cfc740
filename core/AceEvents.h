// The static event hub. Components never hold references to each other for messaging: they
// raise one of these events with a sender (almost always a string naming the thing meant) and
// every subscribed handler runs at once, in subscription order. The argument record is always
// empty. Events with no subscriber anywhere in the game are kept so scenes and tools can use them.
#pragma once
#include "engine/Event.h"
#include "engine/StaticResets.h"

class AceEvents {
 public:
  static inline bool isEffectsEnabled = true;
  static inline gr::Event OnGameStart;
  static inline gr::Event OnGameEnd;
  static inline gr::Event AceActionCall;
  static inline gr::Event AceTweenCall;
  static inline gr::Event OnGameComplete;
  static inline gr::Event PlayMenuTween;
  static inline gr::Event OnBackButtonPress;
  static inline gr::Event OnPlayerRespawn;
  static inline gr::Event OnSwipeRight;
  static inline gr::Event OnSwipeLeft;
  static inline gr::Event OnSwipeUp;
  static inline gr::Event OnSwipeDown;
  static inline gr::Event AddScore;
  static inline gr::Event AddCoins;
  static inline gr::Event playSound;
  static inline gr::Event MuteSound;
  static inline gr::Event PlaySingleShotSound;
  static inline gr::Event PlayLoopSound;
  static inline gr::Event StopLoopSound;
  static inline gr::Event OpenReview;
  static inline gr::Event OpenMoreGames;
  static inline gr::Event StartADs;
  static inline gr::Event showAdd;
  static inline gr::Event showVideo;
  static inline gr::Event CheckIfVideoAvailable;
  static inline bool isVideoAvailableToShow = false;
  static inline gr::Event silentScoreSubmit;
  static inline gr::Event displayLeaderBoard;
  // A short line for the player: why a tap did nothing (sender: the text). NoticeBoard shows it.
  static inline gr::Event ShowNotice;

  // Every event, for tests that check nothing is left subscribed.
  static std::vector<gr::Event*> all();
  // Drops every subscription and restores the flags (tests only: the game never does this).
  static void resetForTests();
  GR_STATIC_RESET(resetForTests);
};
