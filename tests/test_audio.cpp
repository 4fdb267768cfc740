// The synthesised clips and the audio device (headless, and the real mixer on SDL's dummy
// driver where it opens).
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "TestEnv.h"
#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthDsp.h"

using gr::AudioDevice;
using gr::ClipId;
using gr::kNoClip;
using gr::kNoVoice;
using gr::Log;
using gr::LogLevel;
using gr::PcmClip;
using gr::Synth;
using gr::VoiceId;

namespace {

// The table is both a list of limits and the complete list of sounds: its set of names must equal
// what Synth::names() returns, so a sound added or removed in the synth needs its row changed here
// too. The seconds are inclusive bounds.
struct Expected {
  const char* name;
  float minSeconds, maxSeconds;
  bool loop;
};

// Every sound the game asks for, with the length its job allows.
const Expected kSounds[] = {
    {"Click", 0.02f, 0.15f, false},         {"Shoot", 0.3f, 1.2f, false},
    {"BottleBreakSound", 0.5f, 1.6f, false}, {"LevelFinish", 1.0f, 3.0f, false},
    {"GameEnd", 1.5f, 4.0f, false},         {"GameOver", 1.5f, 4.0f, false},
    {"Coin", 0.2f, 0.8f, false},            {"Reload", 0.3f, 1.2f, false},
    {"Empty", 0.03f, 0.2f, false},          {"MainMenuMusic", 8.0f, 16.5f, true},
    {"Tick", 0.03f, 0.2f, false},
    {"ForestMusic", 8.0f, 16.5f, true},     {"StreetMusic", 8.0f, 16.5f, true},
    {"AirportMusic", 8.0f, 16.5f, true},    {"ForestAmbient", 6.0f, 20.0f, true},
    {"StreetAmbient", 6.0f, 20.0f, true},   {"AirportAmbient", 6.0f, 20.0f, true},
    {"BG_Music1", 8.0f, 16.5f, true},       {"BG_Music2", 8.0f, 16.5f, true},
    {"BG_Music3", 8.0f, 16.5f, true},       {"BG_Music4", 8.0f, 16.5f, true},
    {"BG_Music5", 8.0f, 16.5f, true},
};

// Root mean square level of `count` samples starting at `from`, as a fraction of full scale: a run
// of samples all at 16384 gives 0.5. The caller keeps the range inside the vector and `count`
// above zero, since neither is checked and a zero count would divide zero by zero.
double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  double sum = 0.0;
  for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

// Reads four bytes with the lowest first, so 0x22 0x56 0 0 gives 0x5622, which is 22050. The top
// byte is widened to unsigned before its shift because a byte of 128 or more shifted by 24 does
// not fit a signed int.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

TEST(Synth, EveryGameSoundIsAudibleUnclippedAndOfAPlausibleLength) {
  std::set<std::string> expected;
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    expected.insert(e.name);
    // A failed ASSERT leaves the whole test, not just this row, so the rows after it go unchecked;
    // the EXPECT lines let the loop carry on.
    ASSERT_TRUE(Synth::has(e.name));
    EXPECT_EQ(Synth::isLoop(e.name), e.loop);
    const PcmClip& clip = Synth::get(e.name);
    EXPECT_EQ(clip.name, e.name);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, 1);
    // Must hold before the level check below, which divides by the number of samples.
    ASSERT_FALSE(clip.empty());
    EXPECT_GE(clip.length(), e.minSeconds);
    EXPECT_LE(clip.length(), e.maxSeconds);
    int peak = 0;
    size_t railed = 0;
    for (int16_t s : clip.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      // Adds one for each sample at either rail. -32767 counts as well as -32768, so a clip
      // limited evenly to plus or minus 32767 is caught at both ends.
      railed += s >= 32767 || s <= -32767;
    }
    EXPECT_EQ(railed, 0u) << "samples at full scale: the clip was clipped";
    EXPECT_GT(peak, 32768 / 4) << "too quiet";
    EXPECT_GT(rms(clip.samples, 0, clip.samples.size()), 0.01) << "next to silent";
  }
  const auto names = Synth::names();
  // Comparing whole sets works both ways: a name the synth offers without a row fails just as a
  // row without a sound would. The order of names() does not matter.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
}

// A loop's end must run into its start: no jump bigger than the clip's own sharp transients,
// and no fade at either edge (a dip in level at every repeat).
TEST(Synth, LoopsJoinSeamlessly) {
  for (const Expected& e : kSounds) {
    if (!e.loop) continue;
    SCOPED_TRACE(e.name);
    const auto& s = Synth::get(e.name).samples;
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9% of the steps do not exceed. An 8 s clip at 44100 Hz has 352799 steps, so
    // index 352446 is taken and the 352 largest are passed over; with the plain maximum, one sharp
    // transient could excuse an audible click at the seam.
    const int p999 = steps[steps.size() * 999 / 1000];
    // The seam is the one step the loop above leaves out, from the last sample back to the first.
    EXPECT_LE(std::abs(s.front() - s.back()), p999);
    // A tenth of a second, 4410 samples. A fade in or out would pull the level of that stretch
    // well below that of the whole clip.
    const size_t edge = 44100 / 10;
    const double head = rms(s, 0, edge), tail = rms(s, s.size() - edge, edge), whole = rms(s, 0, s.size());
    EXPECT_GT(head, whole * 0.3);
    EXPECT_GT(tail, whole * 0.3);
  }
}

// How loops are made seamless: a sound written past the end of a loop carries on at its start,
// and the reverb of a loop rings from its end into its start exactly as it would from one
// repeat into the next.
TEST(Synth, LoopBuffersFoldTailsRoundToTheStart) {
  namespace s = gr::synth;
  s::Buffer loop(100, true);
  // Ten samples written at 96 fill 96 to 99, and the remaining six wrap round to 0 to 5.
  loop.mix(std::vector<float>(10, 1.0f), 96);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(loop.s[static_cast<size_t>(i)], (i < 6 || i >= 96) ? 1.0f : 0.0f) << i;
  s::Buffer once(100, false);
  once.mix(std::vector<float>(10, 1.0f), 96);
  // With the loop flag off, the part past the end is not folded back.
  EXPECT_EQ(once.s[0], 0.0f);

  // A click near the end of a 1 s loop, against the same click played twice in a row.
  const int n = s::kRate;
  // Three lengths, so that the middle second has a full repeat before it and room for its own tail
  // after it. Only that middle second is a fair match for the loop, because the first one has no
  // earlier repeat ringing into it.
  s::Buffer send(n, true), twice(3 * n, false);
  // So close to the end that all but the first 500 samples of the reverb's tail must cross the
  // seam.
  send.s[static_cast<size_t>(n - 500)] = 1.0f;
  twice.s[static_cast<size_t>(n - 500)] = twice.s[static_cast<size_t>(2 * n - 500)] = 1.0f;
  s::Buffer wetLoop(n, true), wetTwice(3 * n, false);
  const s::Reverb room(1.0f, 0.3f, 0.8f);
  room.apply(send, wetLoop, 1.0f);
  room.apply(twice, wetTwice, 1.0f);
  float worst = 0.0f, level = 0.0f;
  for (int i = 0; i < n; ++i) {
    // Sample i of the loop is held against sample n + i of the long buffer, which is the same
    // moment in its second repeat.
    worst = std::max(worst, std::fabs(wetLoop.s[static_cast<size_t>(i)] - wetTwice.s[static_cast<size_t>(n + i)]));
    level = std::max(level, std::fabs(wetTwice.s[static_cast<size_t>(n + i)]));
  }
  // Shows that the reverb rings at all, so the relative limit below is measured against a real
  // signal.
  EXPECT_GT(level, 0.01f);
  EXPECT_LT(worst, level * 1e-3f);
}

TEST(Synth, ClipsAreDeterministicAndDistinct) {
  // make() is called twice because get() hands back one shared clip, which would equal itself
  // whatever the synthesis did.
  const PcmClip a = Synth::make("BottleBreakSound");
  const PcmClip b = Synth::make("BottleBreakSound");
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_EQ(&Synth::get("Shoot"), &Synth::get("Shoot"));  // cached
  std::vector<std::vector<int16_t>> tracks;
  for (int i = 1; i <= 5; ++i) tracks.push_back(Synth::get("BG_Music" + std::to_string(i)).samples);
  for (size_t i = 0; i < tracks.size(); ++i)
    for (size_t j = i + 1; j < tracks.size(); ++j) EXPECT_NE(tracks[i], tracks[j]) << i + 1 << " and " << j + 1;
}

TEST(Synth, UnknownNameGivesAnEmptyClipAndAnError) {
  Log::startCapture();
  // Drops lines logged earlier, so the error found below can only come from the calls in this
  // test.
  Log::clear();
  EXPECT_FALSE(Synth::has("Trumpet"));
  const PcmClip clip = Synth::make("Trumpet");
  EXPECT_TRUE(clip.empty());
  EXPECT_EQ(clip.length(), 0.0f);
  EXPECT_TRUE(Log::contains("\"Trumpet\"", LogLevel::Error));
  EXPECT_TRUE(Synth::get("Trumpet").empty());
  Log::stopCapture();
}

TEST(Synth, WavHeaderDescribesTheSamples) {
  PcmClip clip;
  clip.sampleRate = 22050;
  clip.channels = 2;
  // Both extremes and -1 test the sign, and 258 is 0x0102, whose two bytes differ, so a swapped
  // byte order shows.
  clip.samples = {0, 1, -1, 32767, -32768, 258};
  const auto wav = Synth::toWav(clip);
  // A 44 byte header and six samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 12u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own four bytes and the tag before it: 56 - 8 = 48.
  EXPECT_EQ(u32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(wav, 16), 16u);
  EXPECT_EQ(u16(wav, 20), 1);  // PCM
  EXPECT_EQ(u16(wav, 22), 2);
  EXPECT_EQ(u32(wav, 24), 22050u);
  // Bytes per second: 22050 frames of two channels at two bytes each, 88200. The 4 bytes of one
  // frame come again as the block size below.
  EXPECT_EQ(u32(wav, 28), 22050u * 4);
  EXPECT_EQ(u16(wav, 32), 4);
  EXPECT_EQ(u16(wav, 34), 16);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(wav, 40), 12u);
  // The cast back to a signed type is needed for the negative samples: -1 is read as 65535 first.
  for (size_t i = 0; i < clip.samples.size(); ++i) EXPECT_EQ(static_cast<int16_t>(u16(wav, 44 + 2 * i)), clip.samples[i]);
}

// The device and the log are reached through static calls and so shared by the tests, which is why
// both are put back before and after each one. TearDown also runs after a failed assertion, so
// logging switched on by a test does not leak into the next.
class HeadlessAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioDevice::reset();
    Log::startCapture();
    Log::clear();
  }
  void TearDown() override {
    AudioDevice::setLogging(false);
    Log::stopCapture();
    AudioDevice::reset();
  }
  // Fetched afresh at each use, so no test here holds a reference across a change of device such
  // as useHeadless().
  AudioDevice& audio() { return AudioDevice::get(); }
};

TEST_F(HeadlessAudio, ClipsLoadOnceByNameAndUnknownNamesAreReported) {
  EXPECT_FALSE(audio().isReal());
  const ClipId shoot = audio().loadClip("Shoot");
  ASSERT_NE(shoot, kNoClip);
  EXPECT_EQ(audio().loadClip("Shoot"), shoot);
  EXPECT_NE(audio().loadClip("Click"), shoot);
  EXPECT_EQ(audio().clipName(shoot), "Shoot");
  EXPECT_FLOAT_EQ(audio().clipLength(shoot), Synth::get("Shoot").length());

  EXPECT_EQ(audio().loadClip("Kazoo"), kNoClip);
  EXPECT_TRUE(Log::contains("\"Kazoo\"", LogLevel::Error));
  // Removes the error from loading, so that the empty log below proves the two plays added
  // nothing.
  Log::clear();
  EXPECT_EQ(audio().play("Kazoo"), kNoVoice);  // reported once, not on every play
  EXPECT_EQ(audio().play(kNoClip), kNoVoice);
  EXPECT_TRUE(Log::lines().empty());
  // An id that was not handed out is reported, unlike kNoClip, which is a quiet no-op.
  EXPECT_EQ(audio().play(ClipId{99}), kNoVoice);
  EXPECT_TRUE(Log::contains("unknown clip id 99", LogLevel::Error));
}

TEST_F(HeadlessAudio, OneShotsEndAfterTheirLengthAndLoopsPlayOn) {
  const ClipId click = audio().loadClip("Click");
  const ClipId music = audio().loadClip("ForestMusic");
  const float len = audio().clipLength(click);
  const VoiceId shot = audio().play(click, 0.5f, false);
  const VoiceId loop = audio().play(music, 0.8f, true);
  ASSERT_NE(shot, kNoVoice);
  ASSERT_NE(loop, kNoVoice);
  EXPECT_NE(shot, loop);
  EXPECT_EQ(audio().playingCount(), 2);
  audio().update(len * 0.5f);
  EXPECT_TRUE(audio().isPlaying(shot));
  EXPECT_NEAR(audio().voiceTime(shot), len * 0.5f, 1e-4);
  // Half a length plus 0.6 of one makes 1.1 lengths, just past the end of the clip.
  audio().update(len * 0.6f);
  EXPECT_FALSE(audio().isPlaying(shot));
  // An id whose voice has ended can still be asked about, and reads as silent.
  EXPECT_EQ(audio().voiceVolume(shot), 0.0f);

  const float musicLen = audio().clipLength(music);
  // Thirty steps of a tenth add up to three whole repeats, so the position must have wrapped to
  // stay below the clip's length.
  for (int i = 0; i < 30; ++i) audio().update(musicLen / 10.0f);
  EXPECT_TRUE(audio().isPlaying(loop));
  EXPECT_LT(audio().voiceTime(loop), musicLen);
  EXPECT_EQ(audio().voiceClip(loop), music);
  audio().stop(loop);
  EXPECT_FALSE(audio().isPlaying(loop));
  audio().stop(loop);  // a stale id does nothing
  audio().setVoiceVolume(loop, 1.0f);
  EXPECT_EQ(audio().playingCount(), 0);
}

TEST_F(HeadlessAudio, BusyVoicesGiveWayOldestOneShotFirstButNeverALoop) {
  const ClipId shoot = audio().loadClip("Shoot");
  std::vector<VoiceId> voices;
  for (int i = 0; i < AudioDevice::kVoices; ++i) voices.push_back(audio().play(shoot));
  // With all voices taken by one-shots, this one takes the place of voices[0], the first started,
  // and the count stays at kVoices.
  const VoiceId extra = audio().play(shoot);
  EXPECT_TRUE(audio().isPlaying(extra));
  EXPECT_FALSE(audio().isPlaying(voices[0]));
  EXPECT_TRUE(audio().isPlaying(voices[1]));
  EXPECT_EQ(audio().playingCount(), AudioDevice::kVoices);

  audio().stopAll();
  const ClipId wind = audio().loadClip("ForestAmbient");
  // Loops fill every voice, so the one-shot below has none it may take over: it is refused with a
  // warning and the loops play on.
  for (int i = 0; i < AudioDevice::kVoices; ++i) audio().play(wind, 1.0f, true);
  EXPECT_EQ(audio().play(shoot), kNoVoice);
  EXPECT_TRUE(Log::contains("every voice is playing a loop", LogLevel::Warning));
}

TEST_F(HeadlessAudio, VolumesClampAndTheMasterVolumeOutlivesTheDevice) {
  EXPECT_EQ(audio().masterVolume(), 1.0f);
  const VoiceId v = audio().play("Shoot", 3.0f);
  EXPECT_EQ(audio().voiceVolume(v), 1.0f);
  audio().setVoiceVolume(v, -1.0f);
  EXPECT_EQ(audio().voiceVolume(v), 0.0f);
  audio().setVoiceVolume(v, 0.25f);
  EXPECT_EQ(audio().voiceVolume(v), 0.25f);
  // NaN needs its own case because comparisons with it are false, so a plain minimum and maximum
  // could let it through. It must come out as silence.
  audio().setMasterVolume(NAN);
  EXPECT_EQ(audio().masterVolume(), 0.0f);
  audio().setMasterVolume(7.0f);
  EXPECT_EQ(audio().masterVolume(), 1.0f);
  // Zero differs from the starting value of 1, so finding it again after the switch shows it was
  // carried over and not set anew.
  audio().setMasterVolume(0.0f);

  const ClipId shoot = audio().loadClip("Shoot");
  AudioDevice::useHeadless();
  EXPECT_EQ(audio().masterVolume(), 0.0f);
  EXPECT_EQ(audio().loadClip("Shoot"), shoot);  // ids held by sources stay good
  EXPECT_FALSE(audio().isPlaying(v));
  EXPECT_NE(audio().play(shoot), v);  // and voice ids are never reused
}

TEST_F(HeadlessAudio, PauseFreezesEveryVoiceIncludingNewOnes) {
  const VoiceId before = audio().play("Click");
  audio().pauseAll(true);
  EXPECT_TRUE(audio().paused());
  const VoiceId during = audio().play("Coin");
  // Five seconds is far beyond the longest Click (0.15 s) or Coin (0.8 s) allowed in the table, so
  // either voice would have ended had its time moved. The same step after resuming ends both.
  audio().update(5.0f);
  EXPECT_TRUE(audio().isPlaying(before));
  EXPECT_TRUE(audio().isPlaying(during));
  audio().pauseAll(false);
  audio().update(5.0f);
  EXPECT_FALSE(audio().isPlaying(before));
  EXPECT_FALSE(audio().isPlaying(during));
}

TEST_F(HeadlessAudio, LoggingNamesEveryRequest) {
  AudioDevice::setLogging(true);
  const VoiceId music = audio().play("StreetMusic", 1.0f, true);
  audio().play("Shoot");
  audio().stop(music);
  audio().setMasterVolume(0.0f);
  audio().pauseAll(true);
  audio().pauseAll(false);
  std::vector<std::string> lines;
  for (const auto& l : Log::lines()) lines.push_back(l.text);
  // The whole log is compared in order, so an extra line fails as surely as a missing one. A
  // one-shot carries no suffix, while a loop is marked.
  EXPECT_EQ(lines, (std::vector<std::string>{"audio: play StreetMusic loop", "audio: play Shoot", "audio: stop StreetMusic",
                                             "audio: master 0", "audio: pause", "audio: resume"}));
}

// The real mixer on SDL's dummy driver: sound is "played" in real time with no sound card, so
// the end of a clip arrives through the mixer's finished callback.
TEST(RealAudio, PlaysOnTheMixerAndFallsBackToHeadlessWhenClosed) {
  // Has to come before openReal(), as SDL looks up the driver name when its audio starts.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioDevice::reset();
  // Loaded, and the volume set, while the device is still headless, so that the checks after
  // openReal() show both the clip id and the volume passing to the mixer.
  const ClipId click = AudioDevice::get().loadClip("Click");
  AudioDevice::get().setMasterVolume(0.5f);
  if (!AudioDevice::openReal()) GTEST_SKIP() << "SDL2_mixer does not open with the dummy driver here";
  AudioDevice& audio = AudioDevice::get();
  EXPECT_TRUE(audio.isReal());
  EXPECT_STREQ(audio.kind(), "sdl-mixer");
  // -1 asks for the volume without changing it. SDL_mixer's full volume is 128, so 0.5 becomes 64.
  EXPECT_EQ(Mix_MasterVolume(-1), 64);
  EXPECT_EQ(audio.loadClip("Click"), click);
  // A clip made ahead on a worker is the same clip when it is loaded.
  audio.prepareClip("Shoot");
  audio.prepareClip("Shoot");
  audio.prepareClip("Kazoo");  // nothing to make: nothing happens
  const ClipId shoot = audio.loadClip("Shoot");
  EXPECT_NEAR(audio.clipLength(shoot), Synth::make("Shoot").length(), 1e-4);

  const VoiceId shot = audio.play(click, 0.5f);
  const VoiceId loop = audio.play("ForestAmbient", 0.5f, true);
  ASSERT_NE(shot, kNoVoice);
  ASSERT_NE(loop, kNoVoice);
  EXPECT_TRUE(audio.isPlaying(shot));
  // The mixer runs in the clips' own format (mono, 16 bits): a chunk plays the samples as they
  // were made, with no converted copy beside them.
  const PcmClip clickPcm = Synth::make("Click");
  bool asMade = false;
  // The test does not know which channel took the click, so it looks through them all. alen is in
  // bytes, two per sample, and the sizes must agree before memcmp runs, or it could read past the
  // end of clickPcm.
  for (int ch = 0; ch < AudioDevice::kVoices; ++ch)
    if (const Mix_Chunk* c = Mix_GetChunk(ch); c && c->alen == clickPcm.samples.size() * 2)
      asMade = asMade || std::memcmp(c->abuf, clickPcm.samples.data(), c->alen) == 0;
  EXPECT_TRUE(asMade);
  // The click lasts a fraction of a second; the limit only turns a callback that does not arrive
  // into a failure instead of an endless wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (audio.isPlaying(shot) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.update(0.005f);
  }
  EXPECT_FALSE(audio.isPlaying(shot)) << "the mixer never reported the end of the clip";
  EXPECT_TRUE(audio.isPlaying(loop));
  audio.stop(loop);
  EXPECT_FALSE(audio.isPlaying(loop));
  // An update of zero seconds, so the count below cannot drop to zero merely because time passed.
  audio.update(0.0f);
  EXPECT_EQ(audio.playingCount(), 0);

  // Closing falls back to a headless device that keeps the clip ids and the master volume, as the
  // switch in the other direction did.
  AudioDevice::close();
  EXPECT_FALSE(AudioDevice::get().isReal());
  EXPECT_EQ(AudioDevice::get().loadClip("Click"), click);
  EXPECT_EQ(AudioDevice::get().masterVolume(), 0.5f);
  AudioDevice::reset();
}
