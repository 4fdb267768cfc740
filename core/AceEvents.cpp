/*
 * Gathers the hub's events into one list, so a reset can empty them in a single loop.
 */
#include "core/AceEvents.h"

// Kept by hand: an event left out here would keep its handlers through resetForTests.
std::vector<gr::Event*> AceEvents::all() {
  return {&OnGameStart,   &OnGameEnd,    &AceActionCall,       &AceTweenCall,  &OnGameComplete, &PlayMenuTween,
          &OnBackButtonPress, &OnPlayerRespawn, &OnSwipeRight, &OnSwipeLeft,  &OnSwipeUp,      &OnSwipeDown,
          &AddScore,      &AddCoins,     &playSound,           &MuteSound,     &PlaySingleShotSound,
          &PlayLoopSound, &StopLoopSound, &OpenReview,         &OpenMoreGames, &StartADs,       &showAdd,
          &showVideo,     &CheckIfVideoAvailable, &silentScoreSubmit, &displayLeaderBoard, &ShowNotice};
}

void AceEvents::resetForTests() {
  for (gr::Event* e : all()) e->clear();
  isEffectsEnabled = true;
  isVideoAvailableToShow = false;
}
