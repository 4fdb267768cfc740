/*
 * Leads from the opening screen to the main menu by one of two ways, depending on the stored
 * privacy consent. With consent, the start-up coroutine schedules the load itself; without it, the
 * menu waits until WaitforLoad stores the consent and loads the scene.
 */
#include "menus/LoadingScript.h"

#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"

using namespace gr;

namespace {
bool accepted() { return PlayerPrefs::GetInt(PrefKeys::PrivacyPolicy, 0) == 1; }
}  // namespace

void LoadingScript::Start() { StartCoroutine(startUp()); }

Routine LoadingScript::startUp() {
  if (accepted()) {
    if (GameObject* p = Privacy.get()) p->SetActive(false);
    Invoke("loadMainMenue", 0.2f);
  }
  // This wait runs on both ways, but a scheduled load is due after 0.2 s, well before it ends.
  co_await WaitForSeconds(2);
  if (GameObject* o = loadingScreen.get()) o->SetActive(false);
}

void LoadingScript::Update() {
  if (!accepted()) return;
  GameObject* bar = loading.get();
  if (!bar) return;
  Vec3 s = bar->transform().localScale();
  // Scaling by the frame time makes the bar grow 2 units a second at any frame rate, so 0.2 s adds
  // 0.4.
  s.x += 2 * Time::deltaTime;
  bar->transform().setLocalScale(s);
}

void LoadingScript::WaitforLoad() {
  if (PlayerPrefs::GetInt(PrefKeys::PrivacyPolicy, 0) != 0) return;
  PlayerPrefs::SetInt(PrefKeys::PrivacyPolicy, 1);
  SceneManager::LoadScene("MainMenu");
}

void LoadingScript::PolicyLink() { Platform::OpenURL(Settings::get("PrivacyPolicyUrl")); }

void LoadingScript::loadMainMenue() { SceneManager::LoadScene("MainMenu"); }

GR_REGISTER(LoadingScript, [](TypeBuilder<LoadingScript>& t) {
  GR_FIELDS(t, loading, Privacy, loadingScreen);
  t.method("WaitforLoad", &LoadingScript::WaitforLoad);
  t.method("PolicyLink", &LoadingScript::PolicyLink);
  t.method("loadMainMenue", &LoadingScript::loadMainMenue);
})
