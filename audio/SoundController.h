// Plays the game's sounds by name. One per scene that makes sound; nothing calls it directly:
// components raise the sound events of AceEvents with the sound's name as sender.
//  - One-shots come from the table SingleShotSounds and play on a small pool of sources on
//    this object (the last source doubles as the coin channel).
//  - Loops (music, ambience) sit on child objects, one source each; the child's name is the
//    loop's key. The music loops play in the "music" volume group, the ambience with the
//    effects.
//  - The mute switch is the program-wide master volume (AudioListener): 1 on, 0 muted. It is
//    not saved, so every launch starts with sound on, and it holds across scenes.
// Names are matched by "contains", case-sensitively, on purpose: a request for "Level" plays
// every one-shot whose name contains "Level", and "BG" starts every loop with "BG" in its name.
// Needs the engine's AudioSource (engine/scene/AudioSource.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "engine/scene/AudioSource.h"

// One entry of the one-shot table, written in scene data as
// {"name": "Shoot", "clip": "Shoot", "volume": 0.8}.
struct SoundsAndName {
  std::string name;  // key: a request matches when this contains the requested name
  std::string clip;  // the sound (a synthesised clip's name); may be empty
  float volume = 0.5f;
};

class SoundController : public gr::Component {
 public:
  // The volume group of the music loops (every other source plays in the effects' group, "").
  static constexpr const char* kMusicGroup = GameSettings::kMusicGroup;
  std::vector<gr::Ref<gr::AudioSource>> audioSources;  // one-shot pool; last = coin channel
  std::vector<gr::Ref<gr::AudioSource>> loopSounds;    // loop channels, keyed by object name
  std::vector<SoundsAndName> SingleShotSounds;         // the one-shot table
  float lastSingleShotTime = 0;                        // scene time of the last accepted one-shot
  std::optional<std::string> lastClipName;             // its requested name; none at first

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Handlers of the five sound events (the argument record is ignored).
  void StartMusic(const gr::Variant& sender, const gr::EventArgs* args);
  void StopMusic(const gr::Variant& sender, const gr::EventArgs* args);
  void playSingleShotSoundFromName(const gr::Variant& sender, const gr::EventArgs* args);
  void playLoopSoundFromName(const gr::Variant& sender, const gr::EventArgs* args);
  void stopLoopSoundFromName(const gr::Variant& sender, const gr::EventArgs* args);

  // Plays a clip once on the first idle pool source at `volume`; with every source busy, on the
  // first one at whatever volume it has (the sounds overlap).
  void PlaySingleSoundFromAuidoSourceList(const std::string& clip, float volume);
  // Does nothing (kept for scenes and tools that call it).
  void StopSounds();
  // For scene authors: names this object "SoundController" and rebuilds loopSounds from the
  // audio sources of the active descendants, each set to loop.
  void SetUpData();

 private:
  void collectLoopChildren(std::vector<gr::Ref<gr::AudioSource>>& out) const;
};

// Reads a table entry from scene data; unknown keys are errors, so a typo is not silently lost.
template <>
struct gr::FieldCodec<SoundsAndName> {
  static bool read(SoundsAndName& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(SoundsAndName& d, const SoundsAndName& s, const CloneMap&) { d = s; }
  static std::string show(const SoundsAndName& v) { return "\"" + v.name + "\""; }
};
