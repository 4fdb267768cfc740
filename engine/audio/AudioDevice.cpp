#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/Synth.h"

namespace gr {
namespace {

bool gLogging = false;
// Voice ids count up across devices, so an id from a closed device never names a new voice.
VoiceId gNextVoice = 1;

float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

std::string volumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

AudioDevice::~AudioDevice() = default;

// Never destroyed: sources in scenes that outlive static destruction still stop their voices at
// exit. A real device should be closed by the runner on its way out (close()).
AudioDevice*& AudioDevice::current() {
  static AudioDevice* device = nullptr;
  return device;
}

AudioDevice& AudioDevice::get() {
  AudioDevice*& d = current();
  if (!d) d = new HeadlessAudioDevice();
  return *d;
}

// Moves the clip table and the master volume (and the pause) to the next device, so ids held
// by sources stay valid; voices do not move.
void AudioDevice::install(std::unique_ptr<AudioDevice> next, bool keepState) {
  AudioDevice*& d = current();
  if (d && keepState) {
    for (const Clip& c : d->clips_) {
      float length = c.length;  // known already: a headless device need not make the clip again
      const ClipId id = static_cast<ClipId>(next->clips_.size());
      if (!next->loadBackend(id, c.name, length))
        Log::error("audio: clip \"" + c.name + "\" could not be loaded on the " + next->kind() + " device");
      next->clips_.push_back({c.name, length});
      next->clipIds_[c.name] = id;
    }
    next->master_ = d->master_;
    next->applyMaster(next->master_);
    next->paused_ = d->paused_;
    next->applyPause(next->paused_);
  }
  // The old device goes first: a real device must close before another could open.
  delete d;
  d = next.release();
}

void AudioDevice::useHeadless() { install(std::make_unique<HeadlessAudioDevice>(), true); }

bool AudioDevice::openReal() {
  if (current() && current()->isReal()) return true;
  get();  // so there is a state to carry over
  auto real = MixerAudioDevice::open();
  if (!real) return false;  // open() logged why; the headless device stays
  install(std::move(real), true);
  if (gLogging) Log::info("audio: open sdl-mixer");
  return true;
}

void AudioDevice::close() {
  if (current() && current()->isReal()) useHeadless();
}

void AudioDevice::reset() { install(std::make_unique<HeadlessAudioDevice>(), false); }

void AudioDevice::setLogging(bool on) { gLogging = on; }
bool AudioDevice::logging() { return gLogging; }

ClipId AudioDevice::loadClip(const std::string& name) {
  if (auto it = clipIds_.find(name); it != clipIds_.end()) return it->second;
  if (!Synth::has(name)) {
    // Once per name: a scene that plays a misspelt clip on every shot would flood the log.
    if (unknown_.insert(name).second) Log::error("audio: no clip named \"" + name + "\"");
    return kNoClip;
  }
  const ClipId id = static_cast<ClipId>(clips_.size());
  float length = 0.0f;
  if (!loadBackend(id, name, length)) {
    Log::error("audio: clip \"" + name + "\" could not be loaded on the " + kind() + " device");
    return kNoClip;
  }
  clips_.push_back({name, length});
  clipIds_[name] = id;
  return id;
}

void AudioDevice::prepareClip(const std::string& name) {
  if (clipIds_.count(name) == 0) prepareBackend(name);
}

const std::string& AudioDevice::clipName(ClipId clip) const {
  static const std::string none;
  return clip >= 0 && clip < clipCount() ? clips_[static_cast<size_t>(clip)].name : none;
}

float AudioDevice::clipLength(ClipId clip) const {
  return clip >= 0 && clip < clipCount() ? clips_[static_cast<size_t>(clip)].length : 0.0f;
}

int AudioDevice::channelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  for (int c = 0; c < kVoices; ++c)
    if (voices_[c].id == voice) return c;
  return -1;
}

void AudioDevice::freeChannel(int channel) { voices_[channel] = Voice{}; }

VoiceId AudioDevice::play(ClipId clip, float volume, bool loop) {
  if (clip == kNoClip) return kNoVoice;
  if (clip < 0 || clip >= clipCount()) {
    Log::error("audio: play of an unknown clip id " + std::to_string(clip));
    return kNoVoice;
  }
  int channel = -1;
  for (int c = 0; c < kVoices && channel < 0; ++c)
    if (voices_[c].id == kNoVoice) channel = c;
  if (channel < 0) {  // every voice busy: the oldest one-shot gives way
    for (int c = 0; c < kVoices; ++c)
      if (!voices_[c].loop && (channel < 0 || voices_[c].started < voices_[channel].started)) channel = c;
    if (channel < 0) {
      Log::warning("audio: every voice is playing a loop; \"" + clipName(clip) + "\" not played");
      return kNoVoice;
    }
    haltChannel(channel);
    freeChannel(channel);
  }
  volume = clampVolume(volume);
  if (!startChannel(channel, clip, volume, loop, paused_)) return kNoVoice;
  Voice& v = voices_[channel];
  v.id = gNextVoice++;
  v.clip = clip;
  v.volume = volume;
  v.loop = loop;
  v.elapsed = 0.0f;
  v.started = ++starts_;
  if (gLogging) Log::info("audio: play " + clipName(clip) + (loop ? " loop" : ""));
  return v.id;
}

VoiceId AudioDevice::play(const std::string& clipName, float volume, bool loop) {
  return play(loadClip(clipName), volume, loop);
}

void AudioDevice::stop(VoiceId voice) {
  const int c = channelOf(voice);
  if (c < 0) return;
  if (gLogging) Log::info("audio: stop " + clipName(voices_[c].clip));
  haltChannel(c);
  freeChannel(c);
}

void AudioDevice::stopAll() {
  for (int c = 0; c < kVoices; ++c)
    if (voices_[c].id != kNoVoice) stop(voices_[c].id);
}

bool AudioDevice::isPlaying(VoiceId voice) const { return channelOf(voice) >= 0; }

void AudioDevice::setVoiceVolume(VoiceId voice, float volume) {
  const int c = channelOf(voice);
  if (c < 0) return;
  voices_[c].volume = clampVolume(volume);
  setChannelVolume(c, voices_[c].volume);
}

float AudioDevice::voiceVolume(VoiceId voice) const {
  const int c = channelOf(voice);
  return c < 0 ? 0.0f : voices_[c].volume;
}

float AudioDevice::voiceTime(VoiceId voice) const {
  const int c = channelOf(voice);
  if (c < 0) return 0.0f;
  const Voice& v = voices_[c];
  const float length = clipLength(v.clip);
  if (v.loop && length > 0.0f) return std::fmod(v.elapsed, length);
  return std::min(v.elapsed, length);
}

ClipId AudioDevice::voiceClip(VoiceId voice) const {
  const int c = channelOf(voice);
  return c < 0 ? kNoClip : voices_[c].clip;
}

int AudioDevice::playingCount() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.id != kNoVoice;
  return n;
}

void AudioDevice::setMasterVolume(float volume) {
  master_ = clampVolume(volume);
  applyMaster(master_);
  if (gLogging) Log::info("audio: master " + volumeText(master_));
}

void AudioDevice::pauseAll(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  applyPause(paused);
  if (gLogging) Log::info(paused ? "audio: pause" : "audio: resume");
}

void AudioDevice::update(float dt) {
  if (!paused_ && dt > 0.0f && std::isfinite(dt))
    for (Voice& v : voices_) {
      if (v.id == kNoVoice) continue;
      v.elapsed += dt;
      const float length = clipLength(v.clip);
      if (v.loop && length > 0.0f && v.elapsed >= length) v.elapsed = std::fmod(v.elapsed, length);  // stays precise
    }
  finished_.clear();
  collectFinished(finished_);
  for (int c : finished_)
    if (c >= 0 && c < kVoices && voices_[c].id != kNoVoice) freeChannel(c);
}

}  // namespace gr
