#include "audio/SoundController.h"

#include <nlohmann/json.hpp>

#include "core/AceEvents.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {

// Fewer loop sources than this in the scene data means "not set up": collect the children.
constexpr size_t kMinLoopSources = 4;
// A pool of this many sources or fewer gets kPoolGrowth more.
constexpr size_t kMinPoolSources = 4;
constexpr int kPoolGrowth = 6;
// A one-shot whose name is as long as the last accepted one and comes within this many seconds
// of it is dropped. The test compares lengths, not text: a "Click" right after a "Shoot" (both
// five characters) is dropped too. It keeps a burst of identical requests (a repeated
// "GameOver", a double tap) from stacking.
constexpr float kRepeatWindow = 0.1f;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

void SoundController::collectLoopChildren(std::vector<gr::Ref<gr::AudioSource>>& out) const {
  // Depth-first in child order; the controller's own object is not a loop channel.
  for (gr::AudioSource* s : gameObject()->GetComponentsInChildren<gr::AudioSource>())
    if (s->gameObject() != gameObject()) out.emplace_back(s);
}

void SoundController::Awake() {
  if (loopSounds.size() < kMinLoopSources) {
    loopSounds.clear();
    collectLoopChildren(loopSounds);
  }
  if (audioSources.size() <= kMinPoolSources) {
    // Six more whatever the list held: a pool of three becomes nine.
    for (int i = 0; i < kPoolGrowth; ++i) audioSources.emplace_back(gameObject()->AddComponent<gr::AudioSource>());
  }
  for (auto& ref : loopSounds) {
    if (gr::AudioSource* s = ref.get()) {
      s->setEnabled(false);
      s->loop = true;
      // The music volume turns the tracks down; a place's ambience is heard with the effects.
      if (s->group.empty() && s->gameObject()->name.find("Ambient") == std::string::npos) s->group = kMusicGroup;
    }
  }
}

void SoundController::OnEnable() {
  AceEvents::playSound.add(this, &SoundController::StartMusic);
  AceEvents::MuteSound.add(this, &SoundController::StopMusic);
  AceEvents::PlaySingleShotSound.add(this, &SoundController::playSingleShotSoundFromName);
  AceEvents::PlayLoopSound.add(this, &SoundController::playLoopSoundFromName);
  AceEvents::StopLoopSound.add(this, &SoundController::stopLoopSoundFromName);
  // The main menu's music starts from here, straight away, not through the hub.
  if (gr::Scene* scene = gr::Scene::active(); scene && contains(scene->name(), "MainMenu"))
    playLoopSoundFromName(gr::Variant("MainMenuBG"), nullptr);
}

void SoundController::OnDisable() {
  // Sounds already playing go on.
  AceEvents::playSound.remove(this, &SoundController::StartMusic);
  AceEvents::MuteSound.remove(this, &SoundController::StopMusic);
  AceEvents::PlaySingleShotSound.remove(this, &SoundController::playSingleShotSoundFromName);
  AceEvents::PlayLoopSound.remove(this, &SoundController::playLoopSoundFromName);
  AceEvents::StopLoopSound.remove(this, &SoundController::stopLoopSoundFromName);
}

void SoundController::StartMusic(const gr::Variant&, const gr::EventArgs*) { gr::AudioListener::setVolume(1.0f); }
void SoundController::StopMusic(const gr::Variant&, const gr::EventArgs*) { gr::AudioListener::setVolume(0.0f); }

void SoundController::playSingleShotSoundFromName(const gr::Variant& sender, const gr::EventArgs*) {
  if (!sender.isString()) return;  // a caller error: only names are understood
  const std::string& name = sender.asString();
  const float now = static_cast<float>(gr::Time::timeSinceLevelLoad);
  if (now - lastSingleShotTime < kRepeatWindow && lastClipName && lastClipName->size() == name.size()) return;
  lastSingleShotTime = now;
  lastClipName = name;

  // Every matching entry plays; the walk does not stop at the first.
  for (const SoundsAndName& entry : SingleShotSounds) {
    if (!contains(entry.name, name)) continue;
    if (entry.clip.empty()) {
      gr::Log::warning("Audio clip was not attached to clipNamed : " + name);
      continue;
    }
    if (contains(name, "Coin")) {
      if (audioSources.empty()) continue;
      if (gr::AudioSource* coin = audioSources.back().get()) {
        coin->PlayOneShot(entry.clip);
        coin->volume = entry.volume;
      }
    } else {
      PlaySingleSoundFromAuidoSourceList(entry.clip, entry.volume);
    }
  }
}

void SoundController::PlaySingleSoundFromAuidoSourceList(const std::string& clip, float volume) {
  gr::AudioSource* first = nullptr;
  for (auto& ref : audioSources) {
    gr::AudioSource* s = ref.get();
    if (!s) continue;
    if (!first) first = s;
    if (!s->isPlaying()) {
      s->volume = volume;
      s->PlayOneShot(clip);
      return;
    }
  }
  // Every source busy: overlap on the first one, at the volume it has.
  if (first) first->PlayOneShot(clip);
}

void SoundController::playLoopSoundFromName(const gr::Variant& sender, const gr::EventArgs*) {
  if (!sender.isString()) return;
  const std::string& name = sender.asString();
  for (auto& ref : loopSounds) {
    gr::AudioSource* s = ref.get();
    if (!s || !contains(s->gameObject()->name, name)) continue;
    s->setEnabled(true);
    s->Play();  // from the beginning, also when it was already playing
  }
}

void SoundController::stopLoopSoundFromName(const gr::Variant& sender, const gr::EventArgs*) {
  if (!sender.isString()) return;
  const std::string& name = sender.asString();
  for (auto& ref : loopSounds) {
    gr::AudioSource* s = ref.get();
    if (!s || !contains(s->gameObject()->name, name)) continue;
    s->Stop();
    s->setEnabled(false);
  }
}

void SoundController::StopSounds() {}

void SoundController::SetUpData() {
  gameObject()->name = "SoundController";
  loopSounds.clear();
  collectLoopChildren(loopSounds);
  for (auto& ref : loopSounds)
    if (gr::AudioSource* s = ref.get()) s->loop = true;
}

bool gr::FieldCodec<SoundsAndName>::read(SoundsAndName& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = std::string("expected an object {\"name\", \"clip\", \"volume\"}, got ") + jsonKindName(j);
    return false;
  }
  v = SoundsAndName{};
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string e;
    bool ok;
    if (it.key() == "name")
      ok = FieldCodec<std::string>::read(v.name, it.value(), ctx, e);
    else if (it.key() == "clip")
      ok = FieldCodec<std::string>::read(v.clip, it.value(), ctx, e);
    else if (it.key() == "volume")
      ok = FieldCodec<float>::read(v.volume, it.value(), ctx, e);
    else {
      ok = false;
      e = "unknown key (expected \"name\", \"clip\" or \"volume\")";
    }
    if (!ok) {
      err = "\"" + it.key() + "\": " + e;
      return false;
    }
  }
  return true;
}

GR_REGISTER(SoundController, [](gr::TypeBuilder<SoundController>& t) {
  GR_FIELDS(t, audioSources, loopSounds, SingleShotSounds, lastSingleShotTime);
  t.method("StopSounds", &SoundController::StopSounds);
  t.method("SetUpData", &SoundController::SetUpData);
})
