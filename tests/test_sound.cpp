// The sound controller (one-shots by name, the repeat drop, the pool, loops, mute), the level
// music script, the background-music handler and the sound controller template.
#include <gtest/gtest.h>

#include <set>

#include "GameTest.h"
#include "audio/BgMusicHandler.h"
#include "audio/SoundController.h"
#include "audio/SoundScript.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/AudioSource.h"

using namespace gr;

namespace {

// A controller with a small one-shot table of its own (and no loop children).
const char* kOneShotScene = R"({"objects": [
  {"name": "SC", "components": [{"type": "SoundController", "SingleShotSounds": [
    {"name": "Shoot", "clip": "Shoot", "volume": 0.9},
    {"name": "Click", "clip": "Click", "volume": 0.6},
    {"name": "GameOver", "clip": "GameOver", "volume": 0.8},
    {"name": "BottleBreakSound", "clip": "BottleBreakSound", "volume": 0.7},
    {"name": "LevelFinish", "clip": "LevelFinish", "volume": 0.8},
    {"name": "LevelFinishNoClip"},
    {"name": "CoinSound", "clip": "Coin", "volume": 0.4}]}]}]})";

const char* kTemplateScene = R"({"objects": [{"template": "SoundController"}]})";

const std::vector<std::string> kLoopKeys = {
    "MainMenuBG",    "ForestLevelBG",  "ForestLevel_AmbientNoise", "StreetLevelBG", "StreetLevel_AmbientNoise",
    "AirportLevelBG", "AirportLevel_AmbientNoise", "BG_Music1", "BG_Music2", "BG_Music3", "BG_Music4", "BG_Music5"};

class Sound : public grtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AudioDevice::reset();
    AudioDevice::setLogging(true);
  }
  void TearDown() override {
    AudioDevice::setLogging(false);
    GameTest::TearDown();
  }
  // The clips started since the log was last cleared ("audio: play X" lines), in order.
  static std::vector<std::string> played() {
    std::vector<std::string> out;
    const std::string prefix = "audio: play ";
    for (const auto& l : Log::lines())
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
    return out;
  }
  // A one-shot request at scene time t, as any component raises it.
  static void shot(const std::string& name, double t) {
    Time::timeSinceLevelLoad = t;
    AceEvents::PlaySingleShotSound.raise(name);
  }
  SoundController* controller() { return Component::FindObjectOfType<SoundController>(); }
  // The loop children that are playing, in child order.
  std::vector<std::string> loopsPlaying() {
    std::vector<std::string> out;
    for (auto& ref : controller()->loopSounds)
      if (ref && ref->isPlaying()) out.push_back(ref->gameObject()->name);
    return out;
  }
};

}  // namespace

TEST_F(Sound, OneShotsPlayEveryEntryWhoseNameContainsTheRequest) {
  ASSERT_TRUE(load(kOneShotScene));
  SoundController* sc = controller();
  ASSERT_EQ(sc->audioSources.size(), 6u);  // an empty pool gets six sources

  struct Case {
    const char* request;
    std::vector<std::string> clips;
  } cases[] = {
      {"Shoot", {"Shoot"}},
      {"Level", {"LevelFinish"}},  // substring; the entry without a clip is skipped
      {"Nothing", {}},
      {"shoot", {}},  // case-sensitive
  };
  double t = 1;
  for (const Case& c : cases) {
    Log::clear();
    shot(c.request, t += 1);
    EXPECT_EQ(played(), c.clips) << c.request;
  }
  // Only the entry without a clip reports, naming the request; no match reports nothing.
  Log::clear();
  shot("Level", t += 1);
  EXPECT_TRUE(Log::contains("Audio clip was not attached to clipNamed : Level"));
  Log::clear();
  shot("Nothing", t += 1);
  EXPECT_TRUE(Log::lines().empty());
  // A sender that is not a name is ignored.
  Time::timeSinceLevelLoad = t += 1;
  AceEvents::PlaySingleShotSound.raise(int32_t(5));
  AceEvents::PlaySingleShotSound.raise();
  EXPECT_TRUE(played().empty());
}

TEST_F(Sound, ARequestAsLongAsTheLastOneWithinATenthOfASecondIsDropped) {
  struct Case {
    const char* first;
    const char* second;
    double gap;
    bool secondPlays;
  } cases[] = {
      {"Shoot", "Shoot", 0.05, false},
      {"Shoot", "Shoot", 0.1, true},
      {"Shoot", "Click", 0.05, false},  // same length, different sound: dropped too
      {"Shoot", "GameOver", 0.05, true},
      {"Shoot", "BottleBreakSound", 0.0, true},
      {"Nothing", "Shoot", 0.05, true},  // lengths differ; an unmatched request still counts
      {"Click", "Shoo", 0.05, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(kOneShotScene));
    shot(c.first, 0.5);
    Log::clear();
    shot(c.second, 0.5 + c.gap);
    EXPECT_EQ(!played().empty(), c.secondPlays) << c.first << " then " << c.second << " after " << c.gap;
  }
  // A dropped request does not move the window: a third one 0.1 s after the first plays.
  ASSERT_TRUE(load(kOneShotScene));
  shot("Shoot", 0.5);
  shot("Shoot", 0.55);
  Log::clear();
  shot("Shoot", 0.6);
  EXPECT_EQ(played(), std::vector<std::string>{"Shoot"});
  // A fresh controller has no last name: a request at scene time 0 plays.
  ASSERT_TRUE(load(kOneShotScene));
  Log::clear();
  shot("Shoot", 0.0);
  EXPECT_EQ(played(), std::vector<std::string>{"Shoot"});
}

TEST_F(Sound, ThePoolTakesTheFirstIdleSourceAndOverlapsWhenAllAreBusy) {
  ASSERT_TRUE(load(kOneShotScene));
  SoundController* sc = controller();
  auto& pool = sc->audioSources;
  // Six sounds (spaced out so none is dropped) fill the six sources in order.
  for (int i = 0; i < 6; ++i) shot(i % 2 ? "Click" : "Shoot", 1.0 + i);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(pool[i]->isPlaying()) << i;
    EXPECT_FLOAT_EQ(pool[i]->volume, i % 2 ? 0.6f : 0.9f) << i;
  }
  // The seventh overlaps on the first source, at the volume that source already has.
  shot("GameOver", 10);
  EXPECT_EQ(AudioDevice::get().playingCount(), 7);
  EXPECT_FLOAT_EQ(pool[0]->volume, 0.9f);
  // Once the sounds have ended, the first source is idle again and takes the entry's volume.
  seconds(3);
  EXPECT_EQ(AudioDevice::get().playingCount(), 0);
  shot("GameOver", 20);
  EXPECT_TRUE(pool[0]->isPlaying());
  EXPECT_FLOAT_EQ(pool[0]->volume, 0.8f);
  EXPECT_FALSE(pool[1]->isPlaying());
  // A coin plays on the last source, which then takes the coin's volume, busy or not.
  shot("Coin", 21);
  EXPECT_EQ(played().back(), "Coin");
  EXPECT_TRUE(pool.back()->isPlaying());
  EXPECT_FLOAT_EQ(pool.back()->volume, 0.4f);
  EXPECT_FALSE(pool[1]->isPlaying());
}

TEST_F(Sound, StartUpCollectsTheLoopChildrenAndGrowsASmallPool) {
  // Loop sources: every source on the active descendants, depth first; not on the controller's
  // own object, not on inactive children. A pool of three grows by six; one of five does not.
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "SC", "components": [{"type": "AudioSource"},
      {"type": "SoundController", "audioSources": ["SC", "SC", "SC"]}], "children": [
      {"name": "A", "components": [{"type": "AudioSource", "clip": "ForestMusic"}]},
      {"name": "Off", "active": false, "components": [{"type": "AudioSource"}]},
      {"name": "C", "children": [{"name": "D", "components": [{"type": "AudioSource", "clip": "StreetMusic"}]}]}]},
    {"name": "SC5", "components": [{"type": "AudioSource"},
      {"type": "SoundController", "audioSources": ["SC5", "SC5", "SC5", "SC5", "SC5"]}]}]})"));
  auto* sc = get<SoundController>("SC");
  ASSERT_EQ(sc->loopSounds.size(), 2u);
  EXPECT_EQ(sc->loopSounds[0]->gameObject()->name, "A");
  EXPECT_EQ(sc->loopSounds[1]->gameObject()->name, "D");
  for (auto& s : sc->loopSounds) {
    EXPECT_FALSE(s->enabled());
    EXPECT_TRUE(s->loop);
  }
  EXPECT_EQ(sc->audioSources.size(), 9u);
  EXPECT_EQ(get<SoundController>("SC5")->audioSources.size(), 5u);

  // The authoring action renames the object and rebuilds the loop list the same way.
  find("Off")->SetActive(true);
  sc->callMethod("SetUpData");
  EXPECT_EQ(sc->gameObject()->name, "SoundController");
  ASSERT_EQ(sc->loopSounds.size(), 3u);
  EXPECT_EQ(sc->loopSounds[1]->gameObject()->name, "Off");
}

TEST_F(Sound, LoopsStartAndStopByNameFragment) {
  ASSERT_TRUE(load(kTemplateScene, "Showcase"));
  EXPECT_TRUE(loopsPlaying().empty());
  AceEvents::PlayLoopSound.raise("ForestLevelBG");
  EXPECT_EQ(loopsPlaying(), std::vector<std::string>{"ForestLevelBG"});
  auto* forest = get<AudioSource>("SoundController/ForestLevelBG");
  EXPECT_TRUE(forest->enabled());
  // A second start restarts it from the beginning.
  seconds(1);
  AceEvents::PlayLoopSound.raise("ForestLevelBG");
  EXPECT_EQ(played().back(), "ForestMusic loop");
  EXPECT_EQ(AudioDevice::get().playingCount(), 1);

  // "BG" starts every loop whose name contains it.
  AceEvents::PlayLoopSound.raise("BG");
  EXPECT_EQ(loopsPlaying(), (std::vector<std::string>{"MainMenuBG", "ForestLevelBG", "StreetLevelBG", "AirportLevelBG",
                                                      "BG_Music1", "BG_Music2", "BG_Music3", "BG_Music4", "BG_Music5"}));
  AceEvents::StopLoopSound.raise("BG_Music");
  AceEvents::StopLoopSound.raise("NoSuchLoop");
  AceEvents::StopLoopSound.raise(int32_t(1));
  EXPECT_EQ(loopsPlaying(), (std::vector<std::string>{"MainMenuBG", "ForestLevelBG", "StreetLevelBG", "AirportLevelBG"}));
  EXPECT_FALSE(get<AudioSource>("SoundController/BG_Music1")->enabled());
  // Loops play on while the game is paused.
  Time::timeScale = 0;
  frames(30);
  EXPECT_EQ(loopsPlaying().size(), 4u);
}

TEST_F(Sound, MuteIsTheMasterVolumeAndOutlivesTheScene) {
  ASSERT_TRUE(load(kTemplateScene, "ForestLevel1"));
  AceEvents::MuteSound.raise();
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  // The next scene brings its own controller; the sound stays off until switched on.
  ASSERT_TRUE(load(kTemplateScene, "StreetLevel1"));
  frames(2);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  AceEvents::playSound.raise();
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  // The old controller left no subscription behind: one of each.
  for (Event* e : {&AceEvents::playSound, &AceEvents::MuteSound, &AceEvents::PlaySingleShotSound,
                   &AceEvents::PlayLoopSound, &AceEvents::StopLoopSound})
    EXPECT_EQ(e->subscriberCount(), 1u);
  find("SoundController")->SetActive(false);
  EXPECT_FALSE(AceEvents::PlayLoopSound.hasSubscribers());
}

TEST_F(Sound, TheMainMenuStartsItsMusicAndLevelsStartTheirEnvironment) {
  struct Case {
    const char* scene;
    std::vector<std::string> loops;
  } cases[] = {
      {"MainMenu", {"MainMenuBG"}},
      {"ForestLevel3", {"ForestLevelBG", "ForestLevel_AmbientNoise"}},
      {"StreetLevel1", {"StreetLevelBG", "StreetLevel_AmbientNoise"}},
      {"AirportLevel12", {"AirportLevelBG", "AirportLevel_AmbientNoise"}},
      {"Loading", {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(kTemplateScene, c.scene));
    frames(1);  // the level script starts with the scene's first frame
    EXPECT_EQ(loopsPlaying(), c.loops) << c.scene;
    EXPECT_EQ(get<SoundScript>("SoundController")->LevelName, c.scene);
  }
  // In the main menu the controller started the music on its own: a later request restarts it.
  Log::clear();
  ASSERT_TRUE(load(kTemplateScene, "MainMenu"));
  EXPECT_EQ(played(), std::vector<std::string>{"MainMenuMusic loop"});
  Log::clear();
  AceEvents::PlayLoopSound.raise("MainMenuBG");
  EXPECT_EQ(played(), std::vector<std::string>{"MainMenuMusic loop"});
  EXPECT_EQ(AudioDevice::get().playingCount(), 1);
}

TEST_F(Sound, TheTemplatePlaysEveryNameTheGameAsksFor) {
  ASSERT_TRUE(load(kTemplateScene, "Showcase"));
  struct Case {
    const char* request;
    const char* clip;
  } cases[] = {{"Click", "Click"},           {"Shoot", "Shoot"},     {"BottleBreakSound", "BottleBreakSound"},
               {"LevelFinish", "LevelFinish"}, {"GameEnd", "GameEnd"}, {"GameOver", "GameOver"},
               {"Coin", "Coin"}};
  double t = 1;
  for (const Case& c : cases) {
    Log::clear();
    shot(c.request, t += 1);
    EXPECT_EQ(played(), std::vector<std::string>{c.clip}) << c.request;
  }
  for (const std::string& key : kLoopKeys) {
    AceEvents::PlayLoopSound.raise(key);
    EXPECT_TRUE(get<AudioSource>("SoundController/" + key)->isPlaying()) << key;
    AceEvents::StopLoopSound.raise(key);
  }
  EXPECT_FALSE(Log::contains("audio: no clip named"));
  EXPECT_TRUE(loopsPlaying().empty());
}

TEST_F(Sound, BackgroundMusicPicksOneOfFiveTracksAndChangesAtMostEveryTwentySeconds) {
  ASSERT_TRUE(load(R"({"objects": [{"template": "SoundController"},
    {"name": "Music", "components": [{"type": "BgMusicHandler"}]}]})", "Showcase"));
  frames(1);
  auto onlyTrack = [&] {
    auto p = loopsPlaying();
    return p.size() == 1 && p[0].rfind("BG_Music", 0) == 0 ? p[0] : std::string("none");
  };
  const std::string first = onlyTrack();
  EXPECT_NE(first, "none");

  // Within 20 s of the last choice (0 at first) nothing changes.
  Log::clear();
  Time::timeSinceLevelLoad = 19.9;
  BgMusicHandler::PlayOneBg();
  EXPECT_TRUE(played().empty());
  // After that every track is stopped and one is started.
  Time::timeSinceLevelLoad = 25;
  find("Music")->SendMessage("PlayOneBg", true);
  EXPECT_NE(onlyTrack(), "none");
  EXPECT_EQ(BgMusicHandler::lastTime, 25.0f);
  // Stopped, the next change comes at once.
  BgMusicHandler::StopAllBG();
  EXPECT_TRUE(loopsPlaying().empty());
  EXPECT_TRUE(BgMusicHandler::noBg);
  Time::timeSinceLevelLoad = 26;
  BgMusicHandler::PlayOneBg();
  EXPECT_NE(onlyTrack(), "none");
  EXPECT_FALSE(BgMusicHandler::noBg);

  // lastTime outlives the scene while the new scene's clock starts at 0, so the next change
  // waits until 20 s after the old value.
  ASSERT_TRUE(load(R"({"objects": [{"template": "SoundController"}]})", "Showcase"));
  Log::clear();
  Time::timeSinceLevelLoad = 40;
  BgMusicHandler::PlayOneBg();
  EXPECT_TRUE(played().empty());
  Time::timeSinceLevelLoad = 46;
  BgMusicHandler::PlayOneBg();
  EXPECT_EQ(loopsPlaying().size(), 1u);

  // All five tracks can be drawn.
  std::set<std::string> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(BgMusicHandler::randomTrack());
  EXPECT_EQ(drawn, (std::set<std::string>{"BG_Music1", "BG_Music2", "BG_Music3", "BG_Music4", "BG_Music5"}));
}

TEST_F(Sound, AMalformedTableEntryIsReportedWithItsPlace) {
  load(R"({"objects": [{"name": "SC", "components": [{"type": "SoundController", "SingleShotSounds": [
    {"name": "Shoot", "clip": "Shoot"}, {"name": "Click", "clp": "Click"}]}]}]})");
  EXPECT_TRUE(Log::contains("SingleShotSounds", LogLevel::Error));
  EXPECT_TRUE(Log::contains("element 1: \"clp\": unknown key", LogLevel::Error));
}
