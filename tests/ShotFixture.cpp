/*
 * Gives each shooting test a throw-away asset folder and writes its scenes as JSON text. SetUp
 * fills the folder with a bullet template and restarts the engine on it. The builders each return
 * one object as a string, and loadObjects joins them into a scene. Names are pasted in unescaped,
 * so they must not hold quotes or backslashes.
 */
#include "ShotFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace grtest {

namespace {
const char* kBullet = R"({"object": {"name": "TestBullet", "components": [
  {"type": "playerBullet", "mask": 1, "BulletSpeed": 30, "radius": 0.3, "trailRender": "TestBullet"},
  {"type": "TrailRenderer", "enabled": false}]}})";

// The temporary stream closes at the end of its statement, so the file is complete on return.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}
}  // namespace

size_t SenderLog::count(const std::string& s) const {
  return static_cast<size_t>(std::count(senders.begin(), senders.end(), s));
}

void ShotTest::SetUp() {
  GameTest::SetUp();
  std::string tmpl = (fs::temp_directory_path() / "gr-shot-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so `dir` can only be taken from it
  // afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir = tmpl;
  write(fs::path(dir) / "scenes.json", R"({"scenes": []})");
  write(fs::path(dir) / "templates" / "TestBullet.json", kBullet);
  // This config starts from the defaults, so the seed is given again, the same one EngineTest
  // uses.
  gr::EngineConfig cfg;
  cfg.seed = 1234;
  cfg.assetDir = dir;
  gr::Engine::reset(cfg);
}

void ShotTest::TearDown() {
  GameTest::TearDown();
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the teardown.
  fs::remove_all(dir, ec);
}

bool ShotTest::loadObjects(const std::vector<std::string>& pieces) {
  std::string s = R"({"objects": [)";
  // A comma goes before each piece but the first, so an empty list still gives a valid empty
  // array.
  for (size_t i = 0; i < pieces.size(); ++i) s += (i ? "," : "") + pieces[i];
  return load(s + "]}");
}

std::string ShotTest::vec(gr::Vec3 v) {
  std::ostringstream o;
  o << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return o.str();
}

// The mesh and shard paths start with the bottle's own name, so they fit a bottle at the root of
// the scene. Without `visual` both the path and the child it names are left out.
std::string ShotTest::bottle(const std::string& name, gr::Vec3 pos, int shards, bool visual, float shardLifeTime) {
  std::string s = R"({"name": ")" + name + R"(", "position": )" + vec(pos) + R"(, "components": [
      {"type": "CapsuleCollider", "radius": 0.1, "height": 0.4},
      {"type": "Target", "ShardLifeTime": )" + std::to_string(shardLifeTime);
  if (visual) s += R"(, "VisualMesh": ")" + name + R"(/Visual")";
  s += R"(, "chuncks": ")" + name + R"(/Chuncks"}], "children": [)";
  if (visual) s += R"({"name": "Visual", "components": [{"type": "MeshRenderer", "mesh": "bottle"}]},)";
  s += R"({"name": "Chuncks", "active": false, "children": [)";
  for (int i = 0; i < shards; ++i) {
    // Spreads the shards evenly on a circle of radius 0.06, at heights that repeat every three.
    // Four shards stand at 0, 90, 180 and 270 degrees, at heights 0, 0.05, 0.1 and 0.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(shards, 1));
    s += std::string(i ? "," : "") + R"({"name": "Shard)" + std::to_string(i) + R"(", "position": )" +
         vec({0.06f * std::cos(a), 0.05f * static_cast<float>(i % 3), 0.06f * std::sin(a)}) +
         R"(, "components": [{"type": "MeshRenderer", "mesh": "shard", "meshParams": {"seed": )" + std::to_string(i) +
         R"(}}, {"type": "SphereCollider", "radius": 0.02}, {"type": "Rigidbody", "mass": 0.05}]})";
  }
  // Closes the shard list, "Chuncks", the bottle's children and the bottle, in that order.
  return s + "]}]}";
}

std::string ShotTest::wall(const std::string& name, gr::Vec3 pos, gr::Vec3 size) {
  return R"({"name": ")" + name + R"(", "position": )" + vec(pos) + R"(, "components": [{"type": "BoxCollider", "size": )" +
         vec(size) + "}]}";
}

// The template name must match the file SetUp writes under templates.
std::string ShotTest::pool(int size, const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "PoolManager", "NoOfObjectsToBeCreated": )" +
         std::to_string(size) + R"(, "ObjectTemplate": "TestBullet", "NameToAppend": "Bullet"}]})";
}

// `extra` follows the cadence number directly, so it must begin with a comma, as in `, "radius":
// 1`. The component paths are fixed to "Gun/...", so the gun belongs at the root.
std::string ShotTest::gun(gr::Vec3 pos, float cadence, const std::string& extra) {
  return R"({"name": "Gun", "tag": "Player", "position": )" + vec(pos) + R"(, "components": [
      {"type": "PlayerGunController", "GunPosition1": "Gun/Muzzle", "ShootAnim": "Gun", "MuzzleFlash": "Gun/Muzzle",
       "BulletShell": "Gun/Eject", "XRotationLimits": [-30, 30], "YRotationLimits": [-20, 20], "MouseSensitivity": 100,
       "timeBetweenEachFiring": )" + std::to_string(cadence) + extra + R"(},
      {"type": "Animator"}],
    "children": [
      {"name": "Cam", "components": [{"type": "Camera"}]},
      {"name": "Muzzle", "position": [0.2, -0.1, 0.5], "components": [{"type": "ParticleSystem"}]},
      {"name": "Eject", "position": [0.2, 0, 0.2], "components": [{"type": "ParticleSystem"}]}]})";
}

}  // namespace grtest
