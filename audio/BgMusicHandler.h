// Background music from five tracks, "BG_Music1" to "BG_Music5": a random one starts when the
// scene starts; PlayOneBg changes track at most once every 20 s; StopAllBG stops them all.
// Requests go through the sound events, so the scene's SoundController plays them.
#pragma once
#include <string>

#include "core/Ace.h"
#include "engine/StaticResets.h"

class BgMusicHandler : public Ace {
 public:
  // Shared by every instance and kept across scene loads. lastTime is compared with the clock
  // of the current scene, which restarts at 0 on every load, while lastTime keeps its value: a
  // track chosen late in one scene holds off the next change in the following one.
  static inline float lastTime = 0;  // scene time when PlayOneBg last chose a track
  static inline bool noBg = false;   // the tracks were stopped by StopAllBG
  GR_STATIC_RESET([] {
    lastTime = 0;
    noBg = false;
  });

  void Start() override;

  // Stops every track and starts a random one, unless a track was chosen less than 20 s of
  // scene time ago and the tracks are not stopped.
  static void PlayOneBg();
  // Stops every track.
  static void StopAllBG();

  // "BG_Music" followed by the digit: the track's loop name.
  static std::string trackName(int number);
  static std::string randomTrack();

  // The same two on an instance, registered under their own names for calls by name
  // (messages, delayed calls).
  void playOneBgByName() { PlayOneBg(); }
  void stopAllBGByName() { StopAllBG(); }
};
