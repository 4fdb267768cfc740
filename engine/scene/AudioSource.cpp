/*
 * Plays sounds for scene objects by driving the one AudioDevice. A source keeps a voice for its
 * clip and a list of voices for its one-shots; Play, PlayOneShot and Stop start or end them, and
 * Update forgets those the device has finished. A voice starts at the source's volume times its
 * group's, while the master volume is held by the device. The group table and the time of the last
 * advance are shared by all sources.
 */
#include "engine/scene/AudioSource.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"

namespace gr {

namespace {
double g_advancedTo = -1;  // the real clock when the device was last advanced
std::map<std::string, float>& groupVolumes() {
  static std::map<std::string, float> volumes;
  return volumes;
}
}  // namespace

void AudioListener::setGroupVolume(const std::string& group, float v) { groupVolumes()[group] = std::clamp(v, 0.0f, 1.0f); }
float AudioListener::groupVolume(const std::string& group) {
  const auto& volumes = groupVolumes();
  const auto it = volumes.find(group);
  return it == volumes.end() ? 1.0f : it->second;
}
void AudioListener::resetGroupVolumes() { groupVolumes().clear(); }

void AudioListener::setVolume(float v) { AudioDevice::get().setMasterVolume(v); }
float AudioListener::volume() { return AudioDevice::get().masterVolume(); }

void AudioListener::advance() {
  // An update at 10.016 s after an advance at 10.000 s hands the device 0.016 s; a second source
  // in the same frame gets dt 0 and returns below. The first call has no earlier time to measure
  // from, so it uses the frame's own delta.
  const double now = Time::realtimeSinceStartup;
  // Behind the last time: the clocks were reset (a fresh engine), so this frame counts alone.
  const double dt = now >= g_advancedTo ? now - g_advancedTo : Time::unscaledDeltaTime;
  if (g_advancedTo >= 0 && dt <= 0) return;
  const bool first = g_advancedTo < 0;
  g_advancedTo = now;
  AudioDevice::get().update(first ? Time::unscaledDeltaTime : static_cast<float>(dt));
}

float AudioSource::effectiveVolume() const {
  return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * AudioListener::groupVolume(group);
}

bool AudioSource::canPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::warning(std::string(what) + " on the disabled audio source of '" + gameObject()->name + "' does nothing");
  return false;
}

void AudioSource::OnEnable() {
  appliedVolume_ = effectiveVolume();
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
  if (!canPlay("Play")) return;
  AudioDevice& d = AudioDevice::get();
  // The old clip ends before the empty-clip check, so Play with no clip silences the one sounding.
  // One-shots are left alone.
  if (voice_ != kNoVoice) d.stop(voice_);
  voice_ = kNoVoice;
  if (clip.empty()) return;
  appliedVolume_ = effectiveVolume();
  voice_ = d.play(clip, appliedVolume_, loop);
}

void AudioSource::Stop() {
  AudioDevice& d = AudioDevice::get();
  if (voice_ != kNoVoice) d.stop(voice_);
  voice_ = kNoVoice;
  for (const OneShot& s : oneShots_) d.stop(s.voice);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (!canPlay("PlayOneShot")) return;
  // A negative scale counts as 0, but nothing here caps a large one: an effective volume of 0.8
  // with scale 2 asks the device for 1.6.
  volumeScale = std::max(0.0f, volumeScale);
  appliedVolume_ = effectiveVolume();
  const VoiceId v = AudioDevice::get().play(clipName, appliedVolume_ * volumeScale, false);
  if (v != kNoVoice) oneShots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
  // Asks the device about the voices, since a finished one stays recorded here until the next
  // Update.
  const AudioDevice& d = AudioDevice::get();
  if (voice_ != kNoVoice && d.isPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return d.isPlaying(s.voice); });
}

float AudioSource::clipLength() const {
  if (clip.empty()) return 0;
  AudioDevice& d = AudioDevice::get();
  return d.clipLength(d.loadClip(clip));
}

void AudioSource::Update() {
  AudioListener::advance();
  AudioDevice& d = AudioDevice::get();
  // Ended voices are dropped first, so the volume calls below go only to voices still playing.
  if (voice_ != kNoVoice && !d.isPlaying(voice_)) voice_ = kNoVoice;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return !d.isPlaying(s.voice); }),
                  oneShots_.end());
  const float v = effectiveVolume();
  if (v != appliedVolume_) {
    appliedVolume_ = v;
    if (voice_ != kNoVoice) d.setVoiceVolume(voice_, v);
    for (const OneShot& s : oneShots_) d.setVoiceVolume(s.voice, v * s.scale);
  }
}

GR_REGISTER(AudioSource, [](TypeBuilder<AudioSource>& t) {
  GR_FIELDS(t, clip, volume, group, loop, playOnAwake, mute);
  t.method("Play", &AudioSource::Play);
  t.method("Stop", &AudioSource::Stop);
})

}  // namespace gr
