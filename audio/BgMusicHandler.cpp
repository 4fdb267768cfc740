/*
 * Picks looping music tracks by number and raises play and stop requests as events, which do
 * nothing without a subscriber.
 */
#include "audio/BgMusicHandler.h"

#include "core/AceEvents.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace {
constexpr int kTracks = 5;
constexpr float kMinSecondsBetweenChanges = 20.0f;

void stopEveryTrack() {
  // No record is kept of which track is playing, so all five are asked to stop.
  for (int i = 1; i <= kTracks; ++i) AceEvents::StopLoopSound.raiseIfSubscribed(BgMusicHandler::trackName(i));
}
}  // namespace

std::string BgMusicHandler::trackName(int number) { return "BG_Music" + std::to_string(number); }

// Uniform over all five tracks (the upper bound of Range is excluded).
std::string BgMusicHandler::randomTrack() { return trackName(gr::Random::Range(1, kTracks + 1)); }

// Leaves lastTime and noBg untouched, so this track does not begin a new 20 s wait.
void BgMusicHandler::Start() { AceEvents::PlayLoopSound.raiseIfSubscribed(randomTrack()); }

void BgMusicHandler::PlayOneBg() {
  const float now = static_cast<float>(gr::Time::timeSinceLevelLoad);
  // With lastTime 50 from an earlier scene and now 5, the difference is -45, so calls return until
  // 70 s unless noBg is set.
  if (now - lastTime < kMinSecondsBetweenChanges && !noBg) return;
  stopEveryTrack();
  AceEvents::PlayLoopSound.raiseIfSubscribed(randomTrack());
  noBg = false;
  lastTime = now;
}

void BgMusicHandler::StopAllBG() {
  stopEveryTrack();
  noBg = true;
}

GR_REGISTER(BgMusicHandler, [](gr::TypeBuilder<BgMusicHandler>& t) {
  t.base<Ace>();
  t.method("PlayOneBg", &BgMusicHandler::playOneBgByName);
  t.method("StopAllBG", &BgMusicHandler::stopAllBGByName);
})
