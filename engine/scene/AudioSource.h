// A sound player on an object: a clip by name (sounds are made by code, see engine/audio),
// volume, loop, mute, play, overlapping one-shots, stop. AudioListener::volume is the master
// output volume (0..1); each source also belongs to a named group ("" by default) whose volume
// (AudioListener::setGroupVolume, 1 unless set) scales it, so music and effects can be turned
// down apart.
//
// - Play() starts `clip` from the beginning (restarting it if it was playing); PlayOneShot
//   starts another clip at volume x volumeScale on top of whatever the source plays, cutting
//   nothing off. isPlaying() is true while the clip or any of its one-shots sounds.
// - Changing `volume` or `mute` reaches the sounds already playing at the source's next Update
//   (one-shots keep their scale).
// - A source plays only while enabled on an active object: Play and PlayOneShot on a disabled
//   one log a warning and do nothing; disabling or destroying it stops its sounds. With
//   playOnAwake, `clip` starts each time the source is enabled.
// - The audio device keeps time on the real clock (sounds go on while the game is paused by
//   its time scale). AudioListener::advance() moves it on by the frame's real time, at most once
//   per frame; every source calls it from Update, and the runner may too.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/StaticResets.h"

namespace gr {

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  std::string group;  // the volume group it plays in

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Play();
  void Stop();
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
  bool isPlaying() const;
  // The length of the current clip in seconds (0 for an unknown clip).
  float clipLength() const;
  void Update() override;

 private:
  struct OneShot {
    int voice;
    float scale;
  };
  float effectiveVolume() const;
  bool canPlay(const char* what) const;
  int voice_ = -1;
  std::vector<OneShot> oneShots_;
  float appliedVolume_ = -1;
};

struct AudioListener {
  static void setVolume(float v);
  static float volume();
  GR_STATIC_RESET([] { setVolume(1); });  // the mute switch: a fresh game starts with sound on
  // The volume of a group of sources (0..1; 1 for a group never set). Sources already playing
  // follow at their next Update.
  static void setGroupVolume(const std::string& group, float v);
  static float groupVolume(const std::string& group);
  static void resetGroupVolumes();
  GR_STATIC_RESET([] { resetGroupVolumes(); });
  // Advances the audio device by this frame's real time (once per frame, however often called).
  static void advance();
};

}  // namespace gr
