// Scene dressing, built from scene data and run headless: procedural motion on the scene
// clock, the material randomisers, mesh combining and the gradient, and the object spawner
// with its pool, its list switch and its placement rules.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "GameTest.h"
#include "dressing/CombineChildren.h"
#include "dressing/ObjectRotate.h"
#include "dressing/Gradient.h"
#include "engine/render/UIGeometry.h"
#include "dressing/ObjectCreatorOnScene.h"
#include "dressing/SkyRotate.h"
#include "dressing/TrignometricMovement.h"
#include "dressing/TrignometricRotation.h"
#include "dressing/pingPongRotate.h"
#include "dressing/smoothRandomNoise.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/present/AdaptiveQuality.h"
#include "core/GameSettings.h"
#include "core/PrefKeys.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/scene/Camera.h"
#include "engine/assets/RuntimeMeshes.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/RectTransform.h"

using namespace gr;

class Motion : public grtest::GameTest {
 protected:
  // Loads a scene with a single object O, so a pointer from an earlier call is not to be used
  // after the next one. `at` is pasted as raw text after the position key, which lets a caller add
  // further keys behind the vector. EXPECT is used because a function that returns a value cannot
  // hold an ASSERT.
  GameObject* one(const std::string& comp, const std::string& at = "[1, 2, 3]") {
    EXPECT_TRUE(load(R"({"objects": [{"name": "O", "position": )" + at + R"(, "components": [)" + comp + "]}]}"));
    return find("O");
  }
};

// The y axis has a frequency and a distance as well, yet the height must stay exactly 2, since no
// movementMode is given and the default moves only x and z.
TEST_F(Motion, SineMovementKeepsToItsAxesAroundTheStart) {
  GameObject* o = one(R"({"type": "TrignometricMovement", "Frequency": [1, 2, 3], "Distance": [0.5, 0.5, 0.5]})");
  // Both starting values lie outside the path from 0.5 to 1.5, so the first frame replaces them.
  float minX = 9, maxX = -9;
  for (int i = 0; i < 400; ++i) {
    frames(1);
    const Vec3 p = o->transform().position();
    ASSERT_EQ(p.y, 2) << "horizontal motion never changes the height";
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    const float t = static_cast<float>(Time::timeSinceLevelLoad);
    // The place is worked out from the scene clock each time and not added up from frame to frame,
    // so an error cannot build up over the 400 frames.
    ASSERT_NEAR(p.z, 3 + 0.5f * std::sin(3 * t), 1e-4);
  }
  // x swings 0.5 to either side of its start at 1. At frequency 1 the low point comes after about
  // 4.7 seconds, so the loop has to run longer than that.
  EXPECT_NEAR(minX, 0.5f, 0.01f);
  EXPECT_NEAR(maxX, 1.5f, 0.01f);
  // This scene leaves Distance out. Its default must be zero, or the diagonal mode would move the
  // object off its start.
  o = one(R"({"type": "TrignometricMovement", "movementMode": "Diagonal", "Frequency": [1, 1, 1]})");
  seconds(1.3);
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3)) << "no distance, no motion";
}

TEST_F(Motion, SwingsTurnOneAxisAndKeepTheOthers) {
  // The second argument carries a rotation behind the position, so the object starts turned 40
  // degrees about y, which the swing about x must keep.
  GameObject* o = one(R"({"type": "TrignometricRotation", "selectedAxis": "X", "Angle": 30, "Speed": 1})", "[0, 0, 0], \"rotation\": [0, 40, 0]");
  float top = 0;
  for (int i = 0; i < 500; ++i) {
    frames(1);
    const Vec3 e = o->transform().localEulerAngles();
    // Euler angles are read back from 0 to 360, so a swing to -10 shows as 350. Taking off 360
    // restores the sign; otherwise the negative half would count as the highest angle.
    const float x = e.x > 180 ? e.x - 360 : e.x;
    top = std::max(top, x);
    ASSERT_NEAR(e.y, 40, 0.01);
  }
  EXPECT_NEAR(top, 30, 0.1);
  o = one(R"({"type": "TrignometricRotation", "Angle": 0})");
  seconds(2);
  EXPECT_NEAR(o->transform().localEulerAngles().z, 0, 1e-4);
}

TEST_F(Motion, APingPongSwingSnapsBackAtEachReversal) {
  GameObject* o = one(R"({"type": "pingPongRotate", "InvokeTime": [1, 1], "rotateSpeed": 20, "catchUpSpeed": 100})");
  // Both ends of InvokeTime are 1, which puts the reversal at one second. At 20 degrees a second
  // the angle is about 19.8 just before it.
  seconds(0.99);
  auto* p = o->GetComponent<pingPongRotate>();
  EXPECT_NEAR(p->rotar.z, 20, 1.0);
  seconds(0.05);
  // At 1.04 seconds the angle has started again from 0 and is running backwards, to about -0.8.
  // Without the snap it would still be above 19.
  EXPECT_LT(p->rotar.z, 1.0f) << "the reversal starts from 0";
  EXPECT_EQ(p->rotateSpeed, -20);
}

TEST_F(Motion, TheSkyTurnsAndWrapsPastAFullTurn) {
  // One object carries both components, and skyMaterial names that same object, so SkyRotate turns
  // the sky material of the RenderSettings beside it.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Look", "components": [{"type": "RenderSettings"}, {"type": "SkyRotate", "skyMaterial": "Look", "Speed": 90}]}]})"));
  auto* rs = get<RenderSettings>("Look");
  float last = 0;
  bool wrapped = false;
  // At 90 degrees a second a full turn takes four seconds, so the 300 frames must last longer than
  // that for the wrap to be seen.
  for (int i = 0; i < 300; ++i) {
    frames(1);
    const float r = rs->skyMaterial().GetFloat("_Rotation");
    ASSERT_LE(r, 360.0f);
    // The angle falls only at the wrap, and there it starts again at exactly 0: the part beyond
    // 360 is dropped, not carried over.
    if (r < last) {
      wrapped = true;
      EXPECT_EQ(r, 0);
    }
    last = r;
    EXPECT_EQ(rs->skyRotation, r);
  }
  EXPECT_TRUE(wrapped);
  // Switching the component off puts the material's rotation back to 0.
  get<SkyRotate>("Look")->setEnabled(false);
  EXPECT_EQ(rs->skyMaterial().GetFloat("_Rotation"), 0);
}

TEST_F(Motion, NoiseBobsAroundTheScaledStartHeightAndBreathesUiScale) {
  // The start height 1 times posMultipler 2 gives the centre 2, and the noise stays within 0.5 of
  // it.
  GameObject* o = one(R"({"type": "smoothRandomNoise", "posMultipler": 2})", "[0, 1, 0]");
  for (int i = 0; i < 200; ++i) {
    frames(1);
    ASSERT_NEAR(o->transform().localPosition().y, 2, 0.5 + 1e-4);
  }
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "U", "scale": [2, 2, 2], "components": [{"type": "RectTransform", "anchoredPosition": [0, 10]},
      {"type": "smoothRandomNoise", "useForUi": true, "useScaleAlso": true}]}]}]})"));
  for (int i = 0; i < 200; ++i) {
    frames(1);
    const float s = find("Canvas/U")->transform().localScale().x;
    // The start scale 2 is multiplied by a factor from 3/8 to 5/8, so it moves between 0.75 and
    // 1.25 and never comes back to 2. The anchored height keeps its own centre of 10 with a swing
    // of 0.25.
    ASSERT_GE(s, 2 * 3.0f / 8 - 1e-4);
    ASSERT_LE(s, 2 * 5.0f / 8 + 1e-4);
    ASSERT_NEAR(get<RectTransform>("Canvas/U")->anchoredPosition.y, 10, 0.25 + 1e-4);
  }
}

class Dressing : public grtest::GameTest {};

TEST_F(Dressing, RandomTintsNeverUseTheLastColourAndRandomMaterialsComeFromTheList) {
  std::set<std::string> tints, picked;
  // Each seed gives one draw in a fresh engine, and the sets collect what came up. With two
  // possible results, 40 draws are enough to meet both, and the fixed seeds make the outcome
  // repeatable.
  for (int seed = 0; seed < 40; ++seed) {
    EngineConfig cfg;
    cfg.seed = static_cast<uint64_t>(seed);
    // The seed has to be in place before the scene is loaded, since the components draw their
    // picks from then on.
    Engine::reset(cfg);
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Red", "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "A", "color": "#ff0000"}]},
      {"name": "Green", "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "B", "color": "#00ff00"}]},
      {"name": "Tint", "components": [{"type": "MeterialcolorChange", "materials": ["A"], "Colors": ["#ff0000", "#00ff00", "#0000ff"]}]},
      {"name": "Pick", "components": [{"type": "MeshRenderer", "mesh": "crate"}, {"type": "MaterialRandomChanger", "materials": ["A", "B"]}]}]})"));
    frames(1);
    const Color c = MeshRenderer::findSharedMaterial("A")->GetColor("_TintColor");
    // The three offered colours are pure, so one channel tells them apart. Blue is the last in the
    // list; if it were ever picked it would enter the set and fail the comparison below.
    tints.insert(c.r > 0.5f ? "red" : c.g > 0.5f ? "green" : "blue");
    picked.insert(get<MeshRenderer>("Pick")->drawnMaterial().name);
  }
  EXPECT_EQ(tints, (std::set<std::string>{"red", "green"}));
  EXPECT_EQ(picked, (std::set<std::string>{"A", "B"}));
}

TEST_F(Dressing, ARandomTextureGoesToTheRenderersOwnMaterialOnly) {
  // Both entries of the list are the same texture, so the result does not depend on the draw. X
  // and Y start from one shared material W, and Y's empty slot shows that the change went to a
  // copy belonging to X.
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "X", "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "W"},
      {"type": "SetRandomTextureToMaterial", "render": "X", "Tex": ["wood", "wood"]}]},
    {"name": "Y", "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "W"}]}]})"));
  EXPECT_EQ(get<MeshRenderer>("X")->drawnMaterial().GetTexture("_mask3"), "wood");
  EXPECT_EQ(get<MeshRenderer>("Y")->drawnMaterial().GetTexture("_mask3"), "");
}

TEST_F(Dressing, CombiningMergesOneMeshPerMaterialInTheOrderMaterialsAreMet) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Static", "position": [5, 0, 0], "components": [{"type": "CombineChildren"}], "children": [
    {"name": "C1", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood"}]},
    {"name": "B1", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "barrel", "sharedMaterialName": "Oil"}]},
    {"name": "C2", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood"}]},
    {"name": "C3", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood"}]},
    {"name": "B2", "position": [4, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "barrel", "sharedMaterialName": "Oil"}]},
    {"name": "C4", "position": [5, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood"}]},
    {"name": "Own", "position": [6, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "crate", "sharedMaterialName": "Wood"}]}]}]})"));
  // This must come before the first frame, while the combining has not yet run. Asking for the
  // material gives the renderer its own copy, named "Wood (Instance)", and that takes it out of
  // the merge.
  get<MeshRenderer>("Static/Own")->material();  // a renderer with its own material is left alone
  frames(2);
  std::vector<std::string> drawn;
  // The merged sources are still in the scene with their renderers, so the list is cut down to
  // those that are active and enabled.
  for (MeshRenderer* r : scene()->FindObjectsOfType<MeshRenderer>())
    if (r->isActiveAndEnabled()) drawn.push_back(r->gameObject()->name + ":" + r->drawnMaterial().name);
  // Wood comes before Oil because C1 is met before B1, although wood and oil objects alternate
  // after that.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Own:Wood (Instance)", "Combined mesh:Wood", "Combined mesh:Oil"}));
  EXPECT_NE(find("Static/C1"), nullptr) << "the source objects stay";
  const Transform& combiner = find("Static")->transform();
  const MeshData crate = MeshLibrary::build("crate", nullptr);
  // The seven source children hold the places 0 to 6, so the first merged mesh, Wood, is child 7.
  MeshRenderer* wood = combiner.GetChild(7)->gameObject()->GetComponent<MeshRenderer>();
  const MeshData* merged = RuntimeMeshes::find(wood->meshParams.json()["id"].get<std::string>());
  ASSERT_NE(merged, nullptr);
  // The four crates C1 to C4 are in the mesh. Own is a crate too but kept its own material, so it
  // adds no triangles.
  EXPECT_EQ(merged->triangleCount(), 4 * crate.triangleCount());
  // In the combiner's frame: the crates stand at x = 0, 2, 3 and 5 within it.
  EXPECT_NEAR(merged->boundsMax.x, 5 + crate.boundsMax.x, 1e-4);
  // The combiner stands at x = 5 in the world. Had the vertices been merged in world space, this
  // lower edge would lie 5 farther along.
  EXPECT_NEAR(merged->boundsMin.x, crate.boundsMin.x, 1e-4);
  // The merged mesh goes with its scene.
  ASSERT_TRUE(load(R"({"objects": []})"));
  frames(1);
  EXPECT_EQ(RuntimeMeshes::count(), 0u);
}

TEST_F(Dressing, AGradientShadesFromBottomToTop) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "G", "components": [{"type": "Gradient"}]}]})"));
  // Top, bottom and middle, at heights 10, 0 and 5. The middle one gets half of white: 127.5
  // rounds up to 128, which is 0x80 in each colour channel, while alpha stays full.
  std::vector<UIVertex> v = {{{0, 10}, {0, 0}, 0}, {{0, 0}, {0, 0}, 0}, {{0, 5}, {0, 0}, 0}};
  get<Gradient>("G")->ModifyVertices(v);
  EXPECT_EQ(v[0].rgba, 0xffffffffu);
  EXPECT_EQ(v[1].rgba, 0xff000000u);
  EXPECT_EQ(v[2].rgba, 0xff808080u);
  // Both vertices have the same height, so there is no span to divide by.
  std::vector<UIVertex> flat = {{{0, 3}, {0, 0}, 0}, {{1, 3}, {0, 0}, 0}};
  get<Gradient>("G")->ModifyVertices(flat);
  EXPECT_EQ(flat[0].rgba, 0xff000000u) << "one height: the bottom colour";
}

TEST_F(Dressing, AGradientBesideAnImageShadesThatImageAloneAndFadesWithIt) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "G", "components": [{"type": "Gradient", "topColor": "#ffffff", "bottomColor": "#000000"}]}]})"));
  UIDraw plain;
  plain.rect = {0, 0, 10, 10};
  plain.color = {0.2f, 0.4f, 0.6f, 1};
  UIDraw shaded = plain;
  // The second image covers the heights 20 to 30, so its gradient has to be measured over its own
  // rectangle and not over the whole batch.
  shaded.rect = {0, 20, 10, 10};
  shaded.modifier = get<Gradient>("G");
  for (const float fade : {1.0f, 0.5f}) {
    SCOPED_TRACE(fade);
    shaded.fade = fade;
    UIBatcher b;
    b.clear(1);
    b.addImage(plain, 0);
    b.addImage(shaded, 0);
    // Each image becomes two triangles of three vertices: 0 to 5 are the plain image and 6 to 11
    // the shaded one.
    ASSERT_EQ(b.vertices().size(), 12u);
    // Half of 255 is 127.5, rounded up to 128.
    const uint32_t alpha = fade < 1 ? 128u : 255u;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(b.vertices()[i].rgba, packColor(plain.color)) << "the plain image keeps its colour";
    for (size_t i = 6; i < 12; ++i) {
      const UIVertex& v = b.vertices()[i];
      // The corners lie at 20 or 30, so 25 tells bottom from top. The shift binds tighter than the
      // bar, so alpha goes into the high byte: at half fade the top is 0x80ffffff and the bottom
      // 0x80000000. The image's own colour is replaced, its fade is kept.
      EXPECT_EQ(v.rgba, (v.position.y > 25 ? 0x00ffffffu : 0u) | alpha << 24) << "at " << v.position.y;
    }
  }
}

// The spawner, with five small templates in a folder of its own.
class Spawner : public grtest::GameTest {
 protected:
  // The process id is part of the name, so test processes running side by side do not share or
  // delete each other's templates.
  std::filesystem::path dir;
  // The folder is filled before Engine::reset is given its path as the asset folder. The fixed
  // seed makes the spawner's picks the same in each run.
  void SetUp() override {
    GameTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("grspawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes.json") << R"({"scenes": []})";
    for (int i = 0; i < 5; ++i)
      std::ofstream(dir / "templates" / ("T" + std::to_string(i) + ".json"))
          << R"({"object": {"name": "T)" << i << R"(", "children": [{"name": "End", "position": [0, 0, 4]}]}})";
    EngineConfig cfg;
    cfg.assetDir = dir.string();
    cfg.seed = 5;
    Engine::reset(cfg);
  }
  // The files are removed last, after the base fixture has finished with the engine that points at
  // them.
  void TearDown() override {
    GameTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // `fields` is pasted behind a comma that is already there, so it must hold at least one field
  // and must not begin with a comma. The object tagged Player is the owner the spawner looks for,
  // and Head, its parent, is the chain head that moves on.
  ObjectCreatorOnScene* spawner(const std::string& fields) {
    EXPECT_TRUE(load(R"({"objects": [{"name": "Owner", "tag": "Player"},
      {"name": "Head", "children": [{"name": "Cars", "components": [{"type": "ObjectCreatorOnScene",
        "EasyObjects": ["T0", "T1", "T2", "T3", "T4"], "HardObjects": ["T0"], "DistanceToStopCreating": 1000, )" +
                     fields + "}]}]}]}"));
    return get<ObjectCreatorOnScene>("Head/Cars");
  }
  // An emptied reference is written as "gone", so a destroyed copy shows up in the comparison
  // instead of being read through null.
  std::vector<std::string> names(const std::vector<Ref<GameObject>>& list) {
    std::vector<std::string> out;
    for (auto& g : list) out.push_back(g ? g->name : "gone");
    return out;
  }
};

TEST_F(Spawner, APoolCopiesAllButTheLastTemplateAndThenReusesInTurn) {
  ObjectCreatorOnScene* s = spawner(R"("CreateObjectsOnStartCount": 6, "OffsetPosition_Z": 10)");
  frames(1);
  ASSERT_EQ(s->poolList.size(), 4u);
  // Six placements from four copies: the fifth and sixth reused the first two.
  EXPECT_EQ(names(s->poolList), (std::vector<std::string>{"Cars_3", "Cars_4", "Cars_5", "Cars_6"}));
  EXPECT_EQ(s->CreatedObjCount, 6);
  // Six placements of 10 each bring the head to 60.
  EXPECT_NEAR(find("Head")->transform().position().z, 60, 1e-4) << "the chain head moved on with each placement";
  EXPECT_NEAR(find("Cars_6")->transform().position().z, 60, 1e-4);
}

TEST_F(Spawner, NewCopiesBeyondTheLimitAreDestroyedLater) {
  ObjectCreatorOnScene* s = spawner(R"("SelectedGenType": "NewObjectEveryTime", "CreateObjectsOnStartCount": 4)");
  frames(1);
  // Four copies were made and DestroyCountLimit is left at its default. The oldest has already
  // left the list for its delayed destruction and three remain.
  EXPECT_EQ(s->DestroyList.size(), 3u);
  ASSERT_NE(find("Cars_1"), nullptr);
  // The two checks lie on either side of four seconds: Cars_1 is still there after 3.9 and gone
  // after 4.1, while Cars_2 stays.
  seconds(3.9);
  EXPECT_NE(find("Cars_1"), nullptr);
  seconds(0.2);
  EXPECT_EQ(find("Cars_1"), nullptr);
  EXPECT_NE(find("Cars_2"), nullptr);
}

TEST_F(Spawner, PlacingFromTheOwnerPushesACloseOneFartherAndAddsTwoSideCopies) {
  ObjectCreatorOnScene* s = spawner(R"("currentSelection": "FromPlayer", "SelectedGenType": "NewObjectEveryTime", "OffsetPosition_Z": 5, "DestroyCountLimit": 10)");
  frames(1);
  s->CreateObject();
  ASSERT_NE(find("Cars_1"), nullptr);
  // The owner stands at the origin and the offset is only 5, which counts as too close, so the
  // copy is pushed 100 farther, to 105.
  EXPECT_NEAR(find("Cars_1")->transform().position().z, 105, 1e-4);
  int sides = 0;
  for (GameObject* r : scene()->roots())
    if (r->name.rfind("T", 0) == 0 && std::fabs(std::fabs(r->transform().position().x) - 90) < 1e-4) ++sides;
  EXPECT_EQ(sides, 2);
  EXPECT_EQ(s->CreatedObjCount, 1);
}

TEST_F(Spawner, TheSwitchMixesTheEasyTemplatesIntoTheHardList) {
  ObjectCreatorOnScene* s = spawner(R"("SwitchObjectTime": 2, "CanStartCreatingObjectsAtStart": false)");
  seconds(2.1);
  EXPECT_TRUE(Log::contains("Switched to Hard objects"));
  // A multiset, because T0 stands in both lists and must be counted twice: one hard and five easy
  // templates make six. The mixed order is left open.
  std::multiset<std::string> all;
  for (auto& t : s->AllObjects) all.insert(t.name);
  EXPECT_EQ(all, (std::multiset<std::string>{"T0", "T0", "T1", "T2", "T3", "T4"}));
  EXPECT_TRUE(s->EasyObjects.empty());
  EXPECT_EQ(s->instantiationCount, 0);
}

TEST_F(Spawner, WithoutAnOwnerNothingIsMadeAndTheErrorSaysWhich) {
  // No object has the Player tag here and only two templates are given, so both errors are due.
  // The second ends in ObjectName, which tells several spawners apart.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Cars", "components": [{"type": "ObjectCreatorOnScene", "ObjectName": "Cars",
    "EasyObjects": ["T0", "T1"], "CreateObjectsOnStartCount": 3}]}]})"));
  frames(2);
  EXPECT_TRUE(Log::contains("All Object Array Lenth Must be > 5", LogLevel::Error));
  EXPECT_TRUE(Log::contains("UNABLE TO FIND PLAYER FOR OBJECT CREATORCars", LogLevel::Error));
  EXPECT_EQ(get<ObjectCreatorOnScene>("Cars")->CreatedObjCount, 0);
}

// The quality decision, for devices of several shapes and memories.
class Quality : public grtest::GameTest {
 protected:
  // A first scene with the decision and a level camera that applies it.
  void decide(int w, int h, int memoryMB) {
    // Display size and memory are set before the load, because the decision is taken while the
    // scene starts. The memory function holds its number by value, as the backend keeps it after
    // this call has returned.
    Platform::displayWidth = w;
    Platform::displayHeight = h;
    Platform::backend().systemMemoryMB = [memoryMB] { return memoryMB; };
    ASSERT_TRUE(load(R"({"objects": [{"name": "Decide", "components": [{"type": "AceResolutionManager"}]},
      {"name": "Cam", "components": [{"type": "Camera"}, {"type": "QualityManager", "Effects": [{"object": "Fx", "component": "ObjectRotate"}]}]},
      {"name": "Fx", "components": [{"type": "ObjectRotate"}]}]})"));
    frames(1);
  }
};

TEST_F(Quality, TheScreenAndMemoryDecideResolutionAndEffects) {
  // A longer side above 1300 is drawn at two thirds, 1920 becoming 1280, and any other at four
  // fifths, 1280 becoming 1024. Quality 1 needs both that size and at least 2048 MB.
  struct Case {
    int w, h, memory;
    const char* render;
    int quality;
  } cases[] = {
      {1080, 1920, 3072, "720x1280", 1},   // a large portrait phone
      {1080, 1920, 1536, "720x1280", 0},   // the same with too little memory
      {720, 1280, 4096, "576x1024", 0},    // 1280 is not above 1300
      {1300, 700, 4096, "1040x560", 0},    // exactly 1300 does not count as large
      {1920, 1080, 2048, "1280x720", 1},   // 2048 MB is enough
      {1920, 1080, 2047, "1280x720", 0},   // 2047 MB is not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.memory) + " MB");
    // The decision holds for the whole run, so each case must clear it or the first result would
    // stand for the rest. The record and the log are emptied too, so each case sees only its own
    // entries.
    gr::StaticResets::resetAll();
    Platform::resetRecord();
    Log::clear();
    decide(c.w, c.h, c.memory);
    EXPECT_EQ(Platform::resolutionSwitches, std::vector<std::string>{c.render});
    EXPECT_EQ(Platform::qualityLevel, c.quality);
    EXPECT_EQ(AceEvents::isEffectsEnabled, c.quality == 1);
    EXPECT_TRUE(Log::contains("Current QualitySetting level is " + std::to_string(c.quality)));
    auto* cam = get<Camera>("Cam");
    EXPECT_EQ(cam->farClipPlane, c.quality ? 4000.0f : 1000.0f);
    EXPECT_EQ(cam->allowHDR, c.quality == 1);
    EXPECT_EQ(get<ObjectRotate>("Fx")->enabled(), c.quality == 1);
  }
}

TEST_F(Quality, TheDecisionIsMadeOncePerRunAndTheLastRequestSetsTheFrameRate) {
  decide(1920, 1080, 4096);
  EXPECT_EQ(Platform::targetFrameRate, 40) << "the level camera asked last";
  // Taken anew, this device would give 576x1024 and quality 0. The single recorded switch and the
  // level of 1 show that the first decision stands.
  decide(720, 1280, 1024);  // a later scene changes nothing but the frame rate
  EXPECT_EQ(Platform::resolutionSwitches.size(), 1u);
  EXPECT_EQ(Platform::qualityLevel, 1);
  // Switching the object off and on makes it ask for its frame rate again. It is now the last to
  // ask, so 30 replaces the camera's 40.
  find("Decide")->SetActive(false);
  find("Decide")->SetActive(true);
  EXPECT_EQ(Platform::targetFrameRate, 30);
  // The request holds on battery only; on mains the display's rate rules.
  Platform::backend().onBattery = [] { return true; };
  EXPECT_EQ(Platform::frameRateCap(), 30);
  Platform::backend().onBattery = [] { return false; };
  // 0 means that no cap applies.
  EXPECT_EQ(Platform::frameRateCap(), 0);
}

TEST_F(Quality, TheQualitySettingOverridesTheDevice) {
  // Both the small screen and the 1024 MB would give quality 0 here, so a level of 1 can only come
  // from the setting.
  Settings::set("Quality", "1");
  decide(720, 1280, 1024);
  EXPECT_EQ(Platform::qualityLevel, 1);
  EXPECT_EQ(Platform::resolutionSwitches, std::vector<std::string>{"576x1024"}) << "the resolution still follows the screen";
  gr::StaticResets::resetAll();
  Settings::set("Quality", "high");
  // The text "high" is refused with an error and the device decides instead. This one is large and
  // has enough memory, so the level is 1 again.
  decide(1920, 1080, 4096);
  EXPECT_EQ(Platform::qualityLevel, 1);
  EXPECT_TRUE(Log::contains("The setting Quality must be 0, 1 or auto, got \"high\"", LogLevel::Error));
  Settings::reload();
}

TEST_F(Quality, TheDecisionStartsTheAdaptiveQualityWithThePlayersGraphicsSetting) {
  // The steps are the drawing scale, the multisampling count and the shadow size, with 0 for off.
  // 720 of 1080 lines is about 0.67, so Auto takes the 0.6 step below it, while Low uses the two
  // thirds exactly.
  struct Case {
    int memory, graphics;
    AdaptiveQuality::Mode mode;
    QualitySteps steps;  // for a 1920x1080 target
  } cases[] = {
      {4096, 0, AdaptiveQuality::Mode::Auto, {0.6f, 4, 1024}},  // 720p of 1080p: the best step not larger
      {1024, 0, AdaptiveQuality::Mode::Auto, {0.6f, 0, 0}},     // under 2 GB the effects stay off
      {4096, 1, AdaptiveQuality::Mode::Low, {2.0f / 3.0f, 0, 0}},
      {4096, 2, AdaptiveQuality::Mode::High, {1.0f, 4, 1024}},
      {4096, 7, AdaptiveQuality::Mode::Auto, {0.6f, 4, 1024}},  // an unknown value is Auto
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.memory) + " MB, Graphics " + std::to_string(c.graphics));
    gr::StaticResets::resetAll();
    // The saved choice and the target size must both be set after the reset and before the
    // decision, which reads them when it starts the adaptive quality.
    PlayerPrefs::SetInt(PrefKeys::Graphics, c.graphics);
    AdaptiveQuality::get().setTarget(1920, 1080);
    decide(1920, 1080, c.memory);
    EXPECT_EQ(AdaptiveQuality::get().mode(), c.mode);
    EXPECT_EQ(AdaptiveQuality::get().steps(), c.steps) << AdaptiveQuality::get().steps().text();
  }
  // The settings panel's choice applies at once.
  GameSettings::setGraphics(GameSettings::High);
  // The last case ended in Auto at scale 0.6, and no frame runs in between, so the full scale
  // comes from the call itself.
  EXPECT_EQ(AdaptiveQuality::get().steps(), (QualitySteps{1.0f, 4, 1024}));
  EXPECT_TRUE(Log::contains("Quality: High, scale 1.00, 4x multisampling, shadows 1024"));
}
