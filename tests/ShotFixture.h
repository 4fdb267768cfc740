// Scenes for the shooting tests: a throw-away assets folder with a test bullet template, and
// JSON pieces for bottles (with shards), walls, the bullet pool and a gun with its camera,
// muzzle, animator and particles. The bullet flies 30 units a second and sweeps a 0.3 sphere,
// so at 60 frames a second it moves 0.5 a frame inside a 0.9 sweep: nothing is skipped.
#pragma once
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Math.h"

namespace grtest {

// Records the senders of every raise of an event.
struct SenderLog {
  std::vector<std::string> senders;
  void on(const gr::Variant& s, const gr::EventArgs*) { senders.push_back(s.toString()); }
  size_t count(const std::string& s) const;
};

class ShotTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // {"objects": [pieces...]}
  bool loadObjects(const std::vector<std::string>& pieces);
  static std::string vec(gr::Vec3 v);
  // A bottle with a capsule collider, a "Visual" bottle mesh and `shards` pieces in "Chuncks".
  static std::string bottle(const std::string& name, gr::Vec3 pos, int shards = 4, bool visual = true,
                            float shardLifeTime = 4.0f);
  static std::string wall(const std::string& name, gr::Vec3 pos, gr::Vec3 size = {4, 2, 0.2f});
  static std::string pool(int size = 30, const std::string& name = "BulletPool");
  // A gun at `pos` looking along +z: camera "Gun/Cam", muzzle "Gun/Muzzle" (0.2 right, 0.1 down).
  static std::string gun(gr::Vec3 pos, float cadence = 0.0f, const std::string& extra = "");

  std::string dir;
};

}  // namespace grtest
