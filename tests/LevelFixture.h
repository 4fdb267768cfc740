// Level scenes for tests: a throw-away assets folder holding a scene list, level scenes made of
// a controller, a spawn point, a default camera, the tutorial, the HUD and bottles, plus the HUD
// and gun templates. The guns carry the real gun component (with no bullet pool) and a stand-in
// trigger that spends a bullet per shot without physics and, like the last bullet, ends the
// level when the bullets are gone with bottles left.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameTest.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/Target.h"
#include "hud/INGameUI.h"

namespace grtest {

class StandInGun : public Ace {
 public:
  // A shot that misses, while the gun component on this object is enabled.
  void fire();
};

// Records every raise of an event, by sender text.
struct EventLog {
  std::vector<std::string> senders;
  void on(const gr::Variant& s, const gr::EventArgs*) { senders.push_back(s.toString()); }
  size_t count(const std::string& s) const;
};

struct LevelOptions {
  int bottles = 3;
  bool hudInScene = true;   // a copy of the HUD template in the scene file (else the controller makes one)
  bool gunInScene = false;  // an object tagged "Player" already in the scene
  bool soundInScene = false;  // a sound controller at the end of the scene file
  bool startCue = false;      // the tutorial has a "Tap to start" cue
};

class LevelTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A level scene's JSON.
  static std::string levelJson(const LevelOptions& o);
  // Writes these scenes (in build order) and the test templates, and restarts the engine on them.
  void useScenes(const std::vector<std::pair<std::string, std::string>>& scenes);
  // Loads a level now.
  void startLevel(const std::string& name);

  INGameUI* hud();
  PlayerGunController* gun();
  StandInGun* trigger();
  std::vector<Target*> bottles();
  bool active(const std::string& path) {
    gr::GameObject* g = find(path);
    return g && g->activeInHierarchy();
  }
  // Runs frames until the scene's own clock reaches `t` seconds.
  void until(double t);

  std::string dir;
  int sceneLoads = 0;
  EventLog gameEnds;
};

}  // namespace grtest
