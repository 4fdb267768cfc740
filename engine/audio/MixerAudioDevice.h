// The audio device on SDL2_mixer: one mixer channel a voice, each clip a chunk of its
// synthesised samples (in the mixer's format, or converted from a WAV when the mixer runs in
// another). Loops are chunks looping on their own channel (the mixer has a single
// music stream, too few for music and ambience together).
#pragma once
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace gr {

class MixerAudioDevice : public AudioDevice {
 public:
  // Opens the audio subsystem and the mixer; nullptr (with a warning in the log) if either
  // fails, e.g. on a machine without a sound card.
  static std::unique_ptr<MixerAudioDevice> open();
  ~MixerAudioDevice() override;
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  bool isReal() const override { return true; }
  const char* kind() const override { return "sdl-mixer"; }

 protected:
  bool loadBackend(ClipId clip, const std::string& name, float& length) override;
  void prepareBackend(const std::string& name) override;
  bool startChannel(int channel, ClipId clip, float volume, bool loop, bool paused) override;
  void haltChannel(int channel) override;
  void setChannelVolume(int channel, float volume) override;
  void applyMaster(float volume) override;
  void applyPause(bool paused) override;
  void collectFinished(std::vector<int>& channels) override;

 private:
  MixerAudioDevice() = default;
  struct Made {
    std::vector<int16_t> samples;  // interleaved in the mixer's format, or empty and then:
    std::vector<uint8_t> wav;
    float length = 0.0f;
  };
  static Made make(const std::string& name, int rawChannels);
  int rawChannels_ = 0;  // the mixer's channels when clips can be handed over as they are
  std::vector<Mix_Chunk*> chunks_;  // by clip id
  std::vector<std::vector<int16_t>> samples_;  // by clip id: what the raw chunks play
  std::map<std::string, std::future<Made>> preparing_;
};

}  // namespace gr
