// The audio output: clips by name (synthesised, see Synth.h) played on a fixed set of voices,
// with a master volume and a pause for when the game loses focus.
//
// Two forms behind one interface, chosen once at start-up:
//   - headless (the default): silent and fast. update(dt) advances each voice's playback time,
//     so a one-shot stops "playing" once its length has elapsed and a loop plays on; tests and
//     --headless runs use it.
//   - real: SDL2_mixer at 44100 Hz mono, one mixer channel a voice. openReal() falls back to the
//     headless form, with a warning in the log, when there is no audio device.
// Both keep the same bookkeeping (voices, stealing, volumes, pause), so what a test sees is
// what a player hears.
//
// Voices. There are kVoices of them. When all are busy, play() takes the voice of the oldest
// one-shot; loops are never taken (a play with every voice looping is refused with a warning).
// A VoiceId is never reused: a stale id is simply "not playing", and stop() or volume changes
// on it do nothing.
//
// Volumes are 0..1 (clamped). A voice's volume is its own; the master volume scales every voice
// on top (0 mutes). pauseAll(true) freezes every voice where it is, including voices started
// while paused; pauseAll(false) resumes them.
//
// All calls on the main thread. update(dt) once a frame, with the frame's real time.
// Needs SDL2 and SDL2_mixer (real form only).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gr {

using ClipId = int;
using VoiceId = int;
constexpr ClipId kNoClip = -1;
constexpr VoiceId kNoVoice = -1;

class AudioDevice {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kVoices = 32;

  // The current device: the headless one unless openReal() succeeded.
  static AudioDevice& get();
  // Replaces the current device with a fresh headless one (closing a real one). Clip ids and
  // the master volume carry over; voices stop.
  static void useHeadless();
  // Opens SDL2_mixer (44100 Hz, mono, kVoices channels) and makes it the current device;
  // true on success. Without an audio device: a warning in the log, the headless form, false.
  // Clip ids and the master volume carry over.
  static bool openReal();
  // Closes a real device (the headless form takes over); nothing when headless. The runner
  // calls it on the way out: the current device itself is never destroyed, so that sources
  // torn down during static destruction can still stop their voices.
  static void close();
  // A fresh headless device with nothing loaded, master volume 1, not paused (tests).
  static void reset();
  // Logs every play, stop, master volume change and pause as "audio: play Shoot" and so on.
  static void setLogging(bool on);
  static bool logging();

  virtual ~AudioDevice();
  virtual bool isReal() const = 0;
  // "headless" or "sdl-mixer".
  virtual const char* kind() const = 0;

  // Clips. loadClip synthesises the clip on first use and gives the same id for the same name
  // afterwards; kNoClip for a name nothing can make (an error in the log, once per name).
  ClipId loadClip(const std::string& name);
  // Starts making a clip on a worker thread, so that a later loadClip of that name finds it
  // (or waits for the rest of it) instead of making it then: a scene that shows for a moment
  // (a splash) asks for the next scene's music. A device whose clips are cheap does nothing.
  void prepareClip(const std::string& name);
  int clipCount() const { return static_cast<int>(clips_.size()); }
  // Empty for an unknown id.
  const std::string& clipName(ClipId clip) const;
  // Seconds; 0 for an unknown id.
  float clipLength(ClipId clip) const;

  // Starts the clip on a free voice; kNoVoice for kNoClip (silently: loadClip reported it),
  // for an unknown id (an error) or when every voice is looping (a warning).
  VoiceId play(ClipId clip, float volume = 1.0f, bool loop = false);
  // Loads and plays in one call.
  VoiceId play(const std::string& clipName, float volume = 1.0f, bool loop = false);
  void stop(VoiceId voice);
  void stopAll();
  bool isPlaying(VoiceId voice) const;
  void setVoiceVolume(VoiceId voice, float volume);
  // 0 when the voice is not playing.
  float voiceVolume(VoiceId voice) const;
  // Seconds into the clip (wrapping for a loop), as counted by update(); 0 when not playing.
  float voiceTime(VoiceId voice) const;
  // kNoClip when not playing.
  ClipId voiceClip(VoiceId voice) const;
  int playingCount() const;

  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }
  void pauseAll(bool paused);
  bool paused() const { return paused_; }

  // Once a frame: advances playback by dt real seconds (not while paused) and frees the voices
  // whose sound has ended.
  void update(float dt);

 protected:
  AudioDevice() = default;

  struct Voice {
    VoiceId id = kNoVoice;  // kNoVoice: the channel is free
    ClipId clip = kNoClip;
    float volume = 1.0f;
    bool loop = false;
    float elapsed = 0.0f;  // seconds played
    uint64_t started = 0;  // order of starting, to find the oldest
  };
  const Voice& voiceOn(int channel) const { return voices_[static_cast<size_t>(channel)]; }

  // The backend. Channels are 0..kVoices-1 and volumes already clamped; the master volume and
  // the pause are applied through their own calls, not folded into channel volumes.
  // `length` comes in as the clip's length when a previous device knew it (else 0), and goes
  // out as the length the backend found.
  virtual bool loadBackend(ClipId clip, const std::string& name, float& length) = 0;
  virtual void prepareBackend(const std::string& /*name*/) {}
  virtual bool startChannel(int channel, ClipId clip, float volume, bool loop, bool paused) = 0;
  virtual void haltChannel(int channel) = 0;
  virtual void setChannelVolume(int channel, float volume) = 0;
  virtual void applyMaster(float volume) = 0;
  virtual void applyPause(bool paused) = 0;
  // Appends the channels whose sound ended since the last call.
  virtual void collectFinished(std::vector<int>& channels) = 0;

 private:
  struct Clip {
    std::string name;
    float length = 0.0f;
  };
  static AudioDevice*& current();
  static void install(std::unique_ptr<AudioDevice> next, bool keepState);
  int channelOf(VoiceId voice) const;
  void freeChannel(int channel);

  std::vector<Clip> clips_;
  std::unordered_map<std::string, ClipId> clipIds_;
  std::unordered_set<std::string> unknown_;  // names already reported
  Voice voices_[kVoices];
  float master_ = 1.0f;
  bool paused_ = false;
  uint64_t starts_ = 0;
  std::vector<int> finished_;
};

}  // namespace gr
