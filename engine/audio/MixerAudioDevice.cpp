#include "engine/audio/MixerAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cmath>

#include "engine/Log.h"
#include "engine/audio/Synth.h"

namespace gr {
namespace {

// Set on the audio thread when a channel ends (or is halted); read and cleared by update() on
// the main thread. Nothing else may happen in the callback.
std::atomic<bool> gFinished[AudioDevice::kVoices];

void onChannelFinished(int channel) {
  if (channel >= 0 && channel < AudioDevice::kVoices) gFinished[channel].store(true, std::memory_order_release);
}

int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::warning(std::string("audio: no audio device (") + SDL_GetError() + "); running silent");
    return nullptr;
  }
  // Mono: every clip is mono and nothing pans, so the mixer mixes (and holds) half the samples
  // and SDL spreads the result over the device's speakers.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
    Log::warning(std::string("audio: the mixer could not open the audio device (") + Mix_GetError() +
                 "); running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kVoices);
  for (auto& f : gFinished) f.store(false);
  Mix_ChannelFinished(onChannelFinished);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  Log::info("audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " output at " +
            std::to_string(freq) + " Hz, " + std::to_string(channels) + (channels == 1 ? " channel, " : " channels, ") +
            std::to_string(kVoices) + " voices");
  auto device = std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice());
  // Clips made in the mixer's own format become chunks as they are, with no conversion.
  device->rawChannels_ = freq == kSampleRate && format == AUDIO_S16SYS ? channels : 0;
  return device;
}

MixerAudioDevice::~MixerAudioDevice() {
  // At program exit the window code may have shut SDL down first.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);  // a chunk made from our samples leaves them to us (samples_)
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The clip is synthesised afresh rather than taken from the cache: the mixer keeps its own
// copy, and keeping both would double the memory of every music track. With `rawChannels` (the
// mixer's channel count, when it runs at the clip's rate in 16 bits) the samples come out
// interleaved for it, ready to play; otherwise as a WAV for the mixer to convert.
MixerAudioDevice::Made MixerAudioDevice::make(const std::string& name, int rawChannels) {
  PcmClip pcm = Synth::make(name);
  Made m;
  if (pcm.empty()) return m;
  m.length = pcm.length();
  if (rawChannels > 0 && pcm.sampleRate == kSampleRate && pcm.channels == rawChannels) {
    m.samples = std::move(pcm.samples);
  } else if (rawChannels > 0 && pcm.sampleRate == kSampleRate && pcm.channels == 1) {
    m.samples.reserve(pcm.samples.size() * static_cast<size_t>(rawChannels));
    for (int16_t v : pcm.samples) m.samples.insert(m.samples.end(), static_cast<size_t>(rawChannels), v);
  } else {
    m.wav = Synth::toWav(pcm);
  }
  return m;
}

void MixerAudioDevice::prepareBackend(const std::string& name) {
  if (!Synth::has(name) || preparing_.count(name)) return;
  const int raw = rawChannels_;
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the clip is made when it is first loaded.
  preparing_[name] = std::async(std::launch::deferred, [name, raw] { return make(name, raw); });
#else
  preparing_[name] = std::async(std::launch::async, [name, raw] { return make(name, raw); });
#endif
}

bool MixerAudioDevice::loadBackend(ClipId clip, const std::string& name, float& length) {
  Made made;
  if (auto it = preparing_.find(name); it != preparing_.end()) {
    made = it->second.get();  // waits for the rest of it, if any
    preparing_.erase(it);
  } else {
    made = make(name, rawChannels_);
  }
  if (made.wav.empty() && made.samples.empty()) return false;
  Mix_Chunk* chunk = nullptr;
  if (!made.samples.empty()) {
    // In the output format already: the chunk plays the samples where they are, so they stay
    // with the device until the chunk goes.
    chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made.samples.data()),
                              static_cast<Uint32>(made.samples.size() * sizeof(int16_t)));
  } else {
    // The mixer converts the WAV to the output format and copies it: the buffer may go.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(made.wav.data(), static_cast<int>(made.wav.size())), 1);
  }
  if (!chunk) {
    Log::error("audio: the mixer refused clip \"" + name + "\" (" + Mix_GetError() + ")");
    return false;
  }
  const size_t slot = static_cast<size_t>(clip);
  if (chunks_.size() <= slot) {
    chunks_.resize(slot + 1, nullptr);
    samples_.resize(slot + 1);
  }
  chunks_[slot] = chunk;
  samples_[slot] = std::move(made.samples);
  length = made.length;
  return true;
}

bool MixerAudioDevice::startChannel(int channel, ClipId clip, float volume, bool loop, bool paused) {
  Mix_Chunk* chunk = static_cast<size_t>(clip) < chunks_.size() ? chunks_[static_cast<size_t>(clip)] : nullptr;
  if (!chunk) return false;
  // A halt (here or by play itself) raises the finished flag synchronously: clear it before the
  // new sound starts, so the new voice is not taken for ended.
  Mix_HaltChannel(channel);
  gFinished[channel].store(false, std::memory_order_release);
  // The channel keeps its volume from the last sound: set it on every play.
  Mix_Volume(channel, mixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::error("audio: the mixer could not play \"" + clipName(clip) + "\" (" + Mix_GetError() + ")");
    return false;
  }
  if (paused) Mix_Pause(channel);
  return true;
}

void MixerAudioDevice::haltChannel(int channel) {
  Mix_HaltChannel(channel);
  gFinished[channel].store(false, std::memory_order_release);
}

void MixerAudioDevice::setChannelVolume(int channel, float volume) { Mix_Volume(channel, mixVolume(volume)); }

// Scales every chunk on every channel; music (unused here) would have its own volume.
void MixerAudioDevice::applyMaster(float volume) { Mix_MasterVolume(mixVolume(volume)); }

void MixerAudioDevice::applyPause(bool paused) {
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

void MixerAudioDevice::collectFinished(std::vector<int>& channels) {
  for (int c = 0; c < kVoices; ++c)
    if (gFinished[c].exchange(false, std::memory_order_acq_rel)) channels.push_back(c);
}

}  // namespace gr
