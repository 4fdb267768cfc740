#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/Synth.h"

namespace gr {

// The clip is synthesised (and cached) for its exact length; tests that load the same clips
// again and again pay for it once. A length handed over by the device before (the window's, at
// exit) is taken as it is: nothing is made again on the way out.
bool HeadlessAudioDevice::loadBackend(ClipId, const std::string& name, float& length) {
  if (length > 0.0f) return true;
  const PcmClip& clip = Synth::get(name);
  if (clip.empty()) return false;
  length = clip.length();
  return true;
}

void HeadlessAudioDevice::collectFinished(std::vector<int>& channels) {
  for (int c = 0; c < kVoices; ++c) {
    const Voice& v = voiceOn(c);
    if (v.id != kNoVoice && !v.loop && v.elapsed >= clipLength(v.clip)) channels.push_back(c);
  }
}

}  // namespace gr
