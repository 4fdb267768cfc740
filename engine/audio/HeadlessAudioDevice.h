// The silent audio device: keeps time instead of making sound. A one-shot ends once update()
// has advanced it by its clip's length; loops play until stopped.
#pragma once
#include "engine/audio/AudioDevice.h"

namespace gr {

class HeadlessAudioDevice : public AudioDevice {
 public:
  bool isReal() const override { return false; }
  const char* kind() const override { return "headless"; }

 protected:
  bool loadBackend(ClipId clip, const std::string& name, float& length) override;
  bool startChannel(int, ClipId, float, bool, bool) override { return true; }
  void haltChannel(int) override {}
  void setChannelVolume(int, float) override {}
  void applyMaster(float) override {}
  void applyPause(bool) override {}
  void collectFinished(std::vector<int>& channels) override;
};

}  // namespace gr
