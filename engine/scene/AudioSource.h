// A sound player on an object: a clip by name (sounds are made by code), volume, loop, play,
// overlapping one-shots, stop. AudioListener::volume is the master output volume (0..1).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace gr {

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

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
  int voice_ = -1;
  std::vector<int> oneShots_;
  float appliedVolume_ = -1;
};

struct AudioListener {
  static void setVolume(float v);
  static float volume();
};

}  // namespace gr
