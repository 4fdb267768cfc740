// The shipped scene data under assets/: every scene of the list and every template builds
// without an error, every level holds the pieces a level needs, wired, and every bottle of
// every level can be aimed at and broken from the spawn point with every gun, inside the gun's
// turning limits; and the scripts that write most of it still write exactly what is shipped.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "GameTest.h"
#include "content/GunRoster.h"
#include "core/PrefKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Audience.h"
#include "gameplay/DragInput.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerGunController.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Target.h"
#include "gameplay/Tutorial.h"
#include "hud/GameEnd.h"
#include "hud/GameFail.h"
#include "hud/INGameUI.h"
#include "hud/WatchVideoToContinueGame.h"
#include "ui/AceButton.h"

namespace fs = std::filesystem;
using namespace gr;

namespace {

std::vector<std::string> errorsIn(const std::vector<Log::Line>& lines) {
  std::vector<std::string> out;
  for (const Log::Line& l : lines)
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += "\n  " + x;
  return s;
}

bool isLevel(const std::string& scene) {
  for (const char* prefix : {"ForestLevel", "StreetLevel", "AirportLevel"})
    if (scene.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

class SceneDataTest : public grtest::GameTest {
 protected:
  std::vector<std::string> levels() {
    std::vector<std::string> out;
    for (const std::string& s : engine().sceneList())
      if (isLevel(s)) out.push_back(s);
    return out;
  }
  // Loads a level as a later level of the run (no instructions: play starts at once), with the
  // gun of that index, and lets the bottles count themselves in.
  void playLevel(const std::string& name, int gun) {
    PlayerPrefs::SetInt(PrefKeys::PlayerIndex, gun);
    Ace::GameRestart = true;
    ASSERT_TRUE(engine().loadSceneNow(name)) << name;
    frames(1);
    tapToStart();
    seconds(1.2);
  }
  PlayerGunController* gun() {
    GameObject* g = GameController::currentPlayer.get();
    return g ? g->GetComponent<PlayerGunController>() : nullptr;
  }
  std::vector<Target*> bottles() { return Component::FindObjectsOfType<Target>(true); }

  // Turns the gun so that the centre of its camera's view passes through `point` (the camera
  // sits off the gun's pivot, so this takes a few rounds to settle). Returns the gun's angles.
  Vec3 aimAt(PlayerGunController* g, Vec3 point) {
    Transform& t = g->transform();
    Camera* cam = g->gameObject()->GetComponentInChildren<Camera>();
    for (int i = 0; i < 8; ++i) {
      const Vec3 from = cam->transform().position();
      t.LookAt(t.position() + (point - from));
    }
    return t.eulerAngles();
  }
};

TEST_F(SceneDataTest, EverySceneOfTheListLoadsAndRunsWithoutAnError) {
  ASSERT_FALSE(engine().sceneList().empty());
  const auto& list = engine().sceneList();
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[0], "Splash") << "a run starts at the splash";
  EXPECT_EQ(list[1], "Startup") << "the splash loads build index 1";
  EXPECT_EQ(list[2], "MainMenu");
  EXPECT_TRUE(isLevel(list[3]));
  for (const std::string& name : engine().sceneList()) {
    SCOPED_TRACE(name);
    Log::clear();
    ASSERT_TRUE(engine().loadSceneNow(name));
    seconds(0.5);
    EXPECT_EQ(errorsIn(Log::lines()), std::vector<std::string>{}) << joined(errorsIn(Log::lines()));
  }
}

TEST_F(SceneDataTest, EveryTemplateBuildsWithoutAnError) {
  size_t count = 0;
  for (const auto& e : fs::directory_iterator(engine().assetPath("templates"))) {
    if (e.path().extension() != ".json") continue;
    const std::string name = e.path().stem().string();
    SCOPED_TRACE(name);
    ++count;
    Log::clear();
    ASSERT_TRUE(load(R"({"objects": [{"template": ")" + name + R"("}]})"));
    EXPECT_NE(scene()->Find(name), nullptr) << "a template's top object is named like its file";
    frames(2);
    EXPECT_EQ(errorsIn(Log::lines()), std::vector<std::string>{}) << joined(errorsIn(Log::lines()));
  }
  // every gun, the bullet, the bottle, the HUD, the tutorial, the sound
  EXPECT_GE(count, static_cast<size_t>(GunRoster::count()) + 5u);
}

TEST_F(SceneDataTest, EveryLevelHoldsAWiredLevel) {
  ASSERT_GE(levels().size(), 3u);
  for (const std::string& name : levels()) {
    SCOPED_TRACE(name);
    playLevel(name, 0);

    auto controllers = Component::FindObjectsOfType<GameController>(true);
    ASSERT_EQ(controllers.size(), 1u);
    // Every gun of the roster, gun i as the template Gun<i>.
    std::vector<std::string> players, roster;
    for (const TemplateRef& t : controllers[0]->Players) players.push_back(t.name);
    for (int i = 0; i < GunRoster::count(); ++i) roster.push_back(GunRoster::templateName(i));
    EXPECT_EQ(players, roster);
    EXPECT_NE(scene()->Find("spwanPoint"), nullptr);

    // The gun of the selection, at the spawn point, with the only camera.
    PlayerGunController* g = gun();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->gameObject()->tag, "Player");
    EXPECT_TRUE(g->GunPosition1 && g->ShootAnim && g->MuzzleFlash && g->BulletShell && g->playerCam);
    EXPECT_NE(g->BulletPool.get(), nullptr);
    const auto cams = Camera::allCameras();
    ASSERT_EQ(cams.size(), 1u);
    EXPECT_TRUE(cams[0]->gameObject()->transform().IsChildOf(&g->transform()));
    EXPECT_NE(cams[0]->tag().find("Player"), std::string::npos);

    PoolManager* pool = g->BulletPool.get();
    ASSERT_NE(pool, nullptr);
    EXPECT_NE(pool->gameObject()->name.find("BulletPool"), std::string::npos);
    EXPECT_FALSE(pool->ObjectTemplate.name.empty());

    // The HUD and its panels, started by the tutorial.
    INGameUI* ui = Component::FindObjectOfType<INGameUI>(true);
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->HUDMenu && ui->ResumeMenu && ui->GameEndMenu && ui->GameFailMenu && ui->CrossHair);
    EXPECT_TRUE(ui->SpeakerOn && ui->SpeakerOff);
    EXPECT_TRUE(ui->BulletText && ui->MissCountText && ui->TargetsCountText && ui->ScoreText && ui->TimeText);
    EXPECT_EQ(ui->GunControl.get(), g);
    EXPECT_TRUE(ui->HUDMenu->activeInHierarchy());
    EXPECT_TRUE(ui->CrossHair->activeInHierarchy());
    Tutorial* tut = Component::FindObjectOfType<Tutorial>(true);
    ASSERT_NE(tut, nullptr);
    EXPECT_TRUE(tut->HudMenu && tut->TutoContainer);
    auto* results = Component::FindObjectOfType<GameEnd>(true);
    auto* failed = Component::FindObjectOfType<GameFail>(true);
    auto* offer = Component::FindObjectOfType<WatchVideoToContinueGame>(true);
    ASSERT_TRUE(results && failed && offer);
    EXPECT_TRUE(results->finalScore && results->bestScore && results->ErnedCurrencyText && results->LevelTime);
    EXPECT_TRUE(results->buttonGroup && results->newSticker && results->GameOverMenu && results->NextButton);
    EXPECT_TRUE(results->MissedShotText && results->TargetHit && results->Container && !results->SlidingObject.empty());
    EXPECT_TRUE(failed->Message);
    EXPECT_TRUE(offer->fillmage && offer->counter && offer->gameEnd && offer->Watchvediomenu && offer->HUD);
    // A drag anywhere aims; the thumb's button takes its own presses.
    GameObject* shoot = nullptr;
    for (AceButton* b : Component::FindObjectsOfType<AceButton>())
      if (b->gameObject()->name == "Shoot") shoot = b->gameObject();
    ASSERT_NE(shoot, nullptr);
    const Rect r = shoot->GetComponent<RectTransform>()->screenRect();
    const Vec2 thumb(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_GT(thumb.x, Screen::width * 0.75f);
    EXPECT_LT(thumb.y, Screen::height * 0.4f);
    EXPECT_EQ(EventSystem::pressTarget(thumb), shoot);
    GameObject* centre = EventSystem::pressTarget(Vec2(Screen::width * 0.5f, Screen::height * 0.5f));
    ASSERT_NE(centre, nullptr);
    EXPECT_NE(centre->GetComponent<DragInput>(), nullptr) << centre->name;

    // Every command of the level has its button.
    for (const char* command : {"Shoot", "Pause", "Resume", "Restart", "MainMenu", "NextLevel", "WatchVideo", "SoundON", "SoundOFF"}) {
      bool found = false;
      for (AceButton* b : Component::FindObjectsOfType<AceButton>(true)) found |= b->gameObject()->name == command;
      EXPECT_TRUE(found) << "no button named " << command;
    }

    // 4 to 20 bottles, each with its mesh, its shards and a collider on its own object, counted.
    const auto all = bottles();
    EXPECT_GE(all.size(), 4u);
    EXPECT_LE(all.size(), 20u);
    for (Target* b : all) {
      EXPECT_TRUE(b->VisualMesh && b->chuncks) << b->gameObject()->name;
      EXPECT_NE(b->gameObject()->GetComponent<Collider>(), nullptr) << b->gameObject()->name;
    }
    EXPECT_EQ(Ace::TotalTargets, static_cast<int32_t>(all.size()));
    EXPECT_EQ(Ace::CurrentBullets, INGameUI::bulletsFor(static_cast<int32_t>(all.size())));

    // A cheering crowd, a light, the scene's look and the sound controller.
    auto* crowd = Component::FindObjectOfType<Audience>();
    ASSERT_NE(crowd, nullptr);
    const auto people = crowd->gameObject()->GetComponentsInChildren<Animation>();
    EXPECT_GE(people.size(), 4u);
    for (Animation* a : people) {
      for (const std::string& clip : crowd->names) EXPECT_TRUE(a->allClips().count(clip)) << clip;
      EXPECT_TRUE(a->isPlaying());
    }
    EXPECT_NE(Component::FindObjectOfType<Light>(), nullptr);
    EXPECT_NE(RenderSettings::current(), nullptr);
    EXPECT_NE(scene()->FindAny("SoundController"), nullptr);

    // "Next" goes to a level that exists, or back to the menu after the last one.
    std::string error;
    const std::string next = INGameUI::nextLevelName(name, error);
    EXPECT_TRUE(error.empty()) << error;
    if (name.back() == '1') {
      EXPECT_GE(engine().buildIndexOf(next), 0) << next;
    }
  }
}

// Every gun reaches every bottle: the centre of the view can be put on it inside the gun's
// limits, and nothing of the scenery stands in front of it.
TEST_F(SceneDataTest, EveryBottleIsInReachOfEveryGun) {
  for (const std::string& name : levels()) {
    for (int index = 0; index < GunRoster::count(); ++index) {
      SCOPED_TRACE(name + " with gun " + std::to_string(index));
      playLevel(name, index);
      PlayerGunController* g = gun();
      ASSERT_NE(g, nullptr);
      g->setEnabled(false);  // hold it where we point it
      Camera* cam = g->gameObject()->GetComponentInChildren<Camera>();
      ASSERT_NE(cam, nullptr);
      for (Target* b : bottles()) {
        auto* c = b->gameObject()->GetComponent<CapsuleCollider>();
        ASSERT_NE(c, nullptr) << b->gameObject()->name;
        const Vec3 centre = b->transform().TransformPoint(c->center);
        const Vec3 e = aimAt(g, centre);
        auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };  // Euler angles come in [0, 360)
        const float pitch = signedAngle(e.x), yaw = signedAngle(e.y);
        EXPECT_NEAR(signedAngle(e.z), 0, 0.01);
        EXPECT_EQ(PlayerGunController::ClampAngle(e.x, g->YRotationLimits.x, g->YRotationLimits.y), pitch)
            << b->gameObject()->name << " needs a pitch of " << pitch;
        EXPECT_EQ(PlayerGunController::ClampAngle(e.y, g->XRotationLimits.x, g->XRotationLimits.y), yaw)
            << b->gameObject()->name << " needs a yaw of " << yaw;
        RaycastHit hit;
        const Vec2 mid(static_cast<float>(Screen::width / 2), static_cast<float>(Screen::height / 2));
        ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(mid), hit, 10000.0f)) << b->gameObject()->name;
        EXPECT_EQ(hit.collider->gameObject(), b->gameObject())
            << b->gameObject()->name << " is hidden behind " << hit.collider->gameObject()->name;
      }
    }
  }
}

// A bottle on a moving holder stays in reach and in sight wherever the holder is: checked with
// the first gun at moments spread over its motion.
TEST_F(SceneDataTest, EveryBottleOnAMovingHolderStaysInReachAsItMoves) {
  for (const std::string& name : levels()) {
    SCOPED_TRACE(name);
    playLevel(name, 0);
    PlayerGunController* g = gun();
    ASSERT_NE(g, nullptr);
    g->setEnabled(false);
    Camera* cam = g->gameObject()->GetComponentInChildren<Camera>();
    for (int moment = 0; moment < 6; ++moment) {
      seconds(1.37);
      for (Target* b : bottles()) {
        const Transform* holder = b->transform().parent();
        if (!holder || holder->gameObject()->name.find("Holder") == std::string::npos) continue;
        const Vec3 e = aimAt(g, b->transform().TransformPoint(b->gameObject()->GetComponent<CapsuleCollider>()->center));
        EXPECT_EQ(PlayerGunController::ClampAngle(e.x, g->YRotationLimits.x, g->YRotationLimits.y), e.x > 180 ? e.x - 360 : e.x);
        EXPECT_EQ(PlayerGunController::ClampAngle(e.y, g->XRotationLimits.x, g->XRotationLimits.y), e.y > 180 ? e.y - 360 : e.y);
        RaycastHit hit;
        const Vec2 mid(static_cast<float>(Screen::width / 2), static_cast<float>(Screen::height / 2));
        ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(mid), hit, 10000.0f));
        EXPECT_EQ(hit.collider->gameObject(), b->gameObject())
            << b->gameObject()->name << " on " << holder->gameObject()->name << " is hidden behind " << hit.collider->gameObject()->name;
      }
    }
  }
}

// Played for real: aim at each bottle still standing and fire. A bullet breaks every bottle it
// sweeps past, so one shot may take a neighbour too. A bottle on a still stand breaks with the
// first shot; one on a moving holder may take a few (the bullet flies to where it was), and
// the level is won with the bullets it grants.
TEST_F(SceneDataTest, EveryLevelIsWonByShootingEachBottleInTurn) {
  int gunIndex = 0;
  for (const std::string& name : levels()) {
    SCOPED_TRACE(name);
    Log::clear();
    playLevel(name, gunIndex);
    gunIndex = (gunIndex + 3) % GunRoster::count();  // a different gun each level
    PlayerGunController* g = gun();
    ASSERT_NE(g, nullptr);
    const auto all = bottles();
    const int32_t granted = Ace::CurrentBullets;
    int32_t shots = 0;
    for (Target* b : all) {
      const GameObject* holder = b->transform().parent() ? b->transform().parent()->gameObject() : nullptr;
      const bool moving = holder && holder->name.find("Holder") != std::string::npos;
      auto* c = b->gameObject()->GetComponent<CapsuleCollider>();
      for (int attempt = 0; attempt < (moving ? 4 : 1) && b->enabled(); ++attempt) {
        seconds(g->timeBetweenEachFiring + 0.05);
        aimAt(g, b->transform().TransformPoint(c->center));
        g->Fire();
        ++shots;
        for (int i = 0; i < 90 && b->enabled(); ++i) frames(1);
      }
      EXPECT_FALSE(b->enabled()) << b->gameObject()->name << " did not break" << (moving ? " on its moving holder" : "");
    }
    EXPECT_EQ(Ace::TargetDestroyed, static_cast<int32_t>(all.size()));
    EXPECT_LE(shots, granted);
    seconds(2.5);
    INGameUI* ui = Component::FindObjectOfType<INGameUI>(true);
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(Ace::GameWon);
    EXPECT_TRUE(ui->GameEndMenu->activeInHierarchy());
    EXPECT_FALSE(ui->GameFailMenu->activeInHierarchy());
    EXPECT_EQ(errorsIn(Log::lines()), std::vector<std::string>{}) << joined(errorsIn(Log::lines()));
  }
}

namespace {

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first line where two texts part, numbered from 1, with both versions.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
    if (!ga && !gb) return "the line ends differ";
    if (!ga || !gb || la != lb)
      return "line " + std::to_string(n) + "\n  assets/:  " + (ga ? la : "(end of file)") + "\n  scripts:  " + (gb ? lb : "(end of file)");
  }
}

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// The levels, guns, HUD and Showroom are written by the scripts in tools/scenegen. Written again
// into a fresh folder they must be the files under assets/ byte for byte, so that neither an
// edit of a script left unrun nor a hand edit of its output goes unnoticed.
TEST(SceneScripts, WriteTheGeneratedScenesAndTemplatesExactlyAsTheAssetsHoldThem) {
  const fs::path assets = GLASSRANGE_ASSET_DIR;
  const fs::path script = assets.parent_path() / "tools" / "scenegen" / "make_all.py";
  ASSERT_TRUE(fs::exists(script)) << script;
  const fs::path out = fs::temp_directory_path() / ("glassrange-scenegen-" + std::to_string(::getpid()));
  fs::remove_all(out);

  std::string printed;
  const std::string cmd = "python3 " + shellQuoted(script.string()) + " --out " + shellQuoted(out.string()) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr) << cmd;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) printed.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << printed;

  std::set<std::string> written;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(out))
    if (e.is_regular_file()) written.insert(fs::relative(e.path(), out).generic_string());
  for (const char* must : {"scenes/ForestLevel1.json", "scenes/Showroom.json", "templates/Gun0.json", "templates/HUD.json"})
    EXPECT_EQ(written.count(must), 1u) << must << " is not written by the scripts\n" << printed;
  for (const std::string& rel : written) {
    const fs::path shipped = assets / rel;
    if (!fs::exists(shipped)) {
      ADD_FAILURE() << "the scripts write " << rel << ", which assets/ lacks";
      continue;
    }
    const std::string want = readBytes(out / rel), have = readBytes(shipped);
    EXPECT_TRUE(have == want) << "assets/" << rel << " is not what tools/scenegen writes, at "
                              << firstDifference(have, want)
                              << "\nMake the change in the scripts and run python3 tools/scenegen/make_all.py.";
  }
  fs::remove_all(out);
}
