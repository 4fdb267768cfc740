// Transforms, messages by name, scene loading by name and index, input and UI hit testing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TestScene.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Reflect.h"
#include "engine/ui/EventSystem.h"

using namespace gr;

namespace {
// One log shared by all Listeners, in call order, so a test can compare the whole vector and catch
// a missing, extra or misplaced call at once.
std::vector<std::string> g_heard;

class Listener : public Component {
 public:
  std::string id;
  void Ping() { g_heard.push_back(id + ".Ping"); }
  bool wantsPointerEvents() const override { return true; }
  void OnPointerDown(const PointerEventData&) override { g_heard.push_back(id + ".down"); }
  void OnPointerUp(const PointerEventData&) override { g_heard.push_back(id + ".up"); }
  void OnDrag(const PointerEventData&) override { g_heard.push_back(id + ".drag"); }
  void OnPointerClick(const PointerEventData&) override { g_heard.push_back(id + ".click"); }
};

// Kept outside SceneWaiter because the component is gone by the time the test looks. The start
// value of -1 fails the test's check for more than 0 if the coroutine never gets as far as its
// read.
float g_progressSeen = -1;

class SceneWaiter : public Component {
 public:
  bool done = false;
  void go(const std::string& scene) { StartCoroutine(wait(scene)); }
  // The name is taken by value so that the coroutine frame owns it. The reference go() receives is
  // bound to a temporary that ends with the calling statement, while the coroutine lives across
  // frames.
  Routine wait(std::string scene) {
    auto op = SceneManager::LoadSceneAsync(scene);
    // The test runs just two frames after go(), so both resumes and the read of the progress must
    // fit into them, ahead of the scene swap.
    co_await NextFrame();
    co_await NextFrame();
    g_progressSeen = op->progress;  // under way, not done
    co_await WaitFor(op);
    done = true;  // never reached: this object goes with its scene
  }
};
}  // namespace

// Registration ties the JSON to the class: "type" finds it by name, "id" fills the field, and
// "Ping" becomes callable through SendMessage. SceneWaiter has no fields to fill but still needs
// its entry to be created from a scene.
GR_REGISTER(Listener, [](TypeBuilder<Listener>& t) {
  GR_FIELDS(t, id);
  t.method("Ping", &Listener::Ping);
})
GR_REGISTER(SceneWaiter, [](TypeBuilder<SceneWaiter>&) {})

class EngineModel : public grtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The log is a global and outlives each test, so leftovers would break the exact comparisons.
    g_heard.clear();
  }
};

TEST_F(EngineModel, ParentingKeepsTheWorldPlaceOnlyWhenAsked) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "P", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    {"name": "C", "position": [1, 2, 3], "rotation": [30, 0, 0]}]})"));
  Transform& p = find("P")->transform();
  Transform& c = find("C")->transform();
  c.SetParent(&p, true);
  EXPECT_NEAR(glm::distance(c.position(), Vec3(1, 2, 3)), 0, 1e-4);
  EXPECT_NEAR(c.eulerAngles().x, 30, 1e-3);
  // Leaving the parent with the world place kept makes the local position (1, 2, 3) again, the
  // known start for the opposite case below.
  c.SetParent(nullptr, true);
  c.SetParent(&p, false);  // local values stay: the world place follows the parent
  EXPECT_NEAR(glm::distance(c.localPosition(), Vec3(1, 2, 3)), 0, 1e-4);
  // Worked through: (1, 2, 3) doubled is (2, 4, 6), the turn maps (x, y, z) to (z, y, -x), giving
  // (6, 4, -2), and P's own 10 on x is added last.
  EXPECT_NEAR(glm::distance(c.position(), Vec3(10 + 6, 4, -2)), 0, 1e-3);  // turned 90 about y, doubled
  // Euler degrees come back in [0, 360).
  c.setLocalEulerAngles(Vec3(-30, 370, 0));
  // -30 + 360 = 330, and 370 - 360 = 10 below. Local angles are read because c still hangs under
  // the turned P.
  EXPECT_NEAR(c.localEulerAngles().x, 330, 1e-3);
  EXPECT_NEAR(c.localEulerAngles().y, 10, 1e-3);
}

TEST_F(EngineModel, MessagesByNameReachComponentsOrAWholeSubtree) {
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Root", "components": [{"type": "Listener", "id": "root"}], "children": [
      {"name": "Kid", "components": [{"type": "Listener", "id": "kid"}]},
      {"name": "Off", "active": false, "components": [{"type": "Listener", "id": "off"}]}]},
    {"name": "Plain"}]})"));
  find("Root")->SendMessage("Ping");
  // Kid stays silent: SendMessage stops at the object itself, while the broadcast below goes on to
  // the children, parent first.
  EXPECT_EQ(g_heard, std::vector<std::string>{"root.Ping"});
  g_heard.clear();
  find("Root")->BroadcastMessage("Ping");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"root.Ping", "kid.Ping"}));  // inactive ones are skipped
  find("Plain")->SendMessage("Ping");  // no receiver: nothing, unless one is required
  // Has to be checked before the next call, which logs this very text.
  EXPECT_FALSE(Log::contains("has no receiver"));
  find("Plain")->SendMessage("Ping", true);
  EXPECT_TRUE(Log::contains("SendMessage Ping has no receiver on 'Plain'", LogLevel::Error));
}

TEST_F(EngineModel, ScenesLoadByNameOrIndexAndAsynchronouslyWithProgress) {
  // The process id keeps test processes running side by side out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grscenes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  // The order in this list gives the build indices: First is 0, Second is 1.
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["First", "Second"]})";
  std::ofstream(dir / "scenes" / "First.json") << R"({"objects": [{"name": "W", "components": [{"type": "SceneWaiter"}]}]})";
  std::ofstream(dir / "scenes" / "Second.json") << R"({"objects": [{"name": "Two"}]})";
  EngineConfig cfg;
  cfg.assetDir = dir.string();
  Engine::reset(cfg);
  EXPECT_EQ(engine().buildIndexOf("Second"), 1);
  ASSERT_TRUE(engine().loadSceneNow("First"));
  frames(1);
  get<SceneWaiter>("W")->go("Second");
  EXPECT_EQ(scene()->name(), "First");  // asynchronous: not at once
  frames(2);
  EXPECT_GT(g_progressSeen, 0.0f);
  EXPECT_LT(g_progressSeen, 1.0f);
  EXPECT_EQ(scene()->name(), "Second");
  EXPECT_EQ(scene()->buildIndex(), 1);
  // True means the request was accepted; the scene itself is checked a frame later.
  EXPECT_TRUE(engine().loadScene(0));
  frames(1);
  EXPECT_EQ(scene()->name(), "First");
  EXPECT_FALSE(engine().loadScene(7));
  EXPECT_TRUE(Log::contains("build index 7"));
  std::filesystem::remove_all(dir);
}

TEST_F(EngineModel, PointerAndKeysOfAFrame) {
  ASSERT_TRUE(load(R"({"objects": []})"));
  Input::pointerDown({100, 100});
  Input::keyDown("space");
  // Input posted between frames shows up in the queries once a frame has run.
  frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown("space"));
  Input::pointerMove({130, 90});
  frames(1);
  // The "down" edge lasts one frame, while the held state of the key goes on until its release.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // The pointer went from (100, 100) to (130, 90), a step of (30, -10), and the axes report a
  // tenth of it: 3 and -1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
  EXPECT_TRUE(Input::GetKey("space"));
  EXPECT_FALSE(Input::GetKeyDown("space"));
  Input::pointerUp({130, 90});
  Input::keyUp("space");
  frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_EQ(Input::mousePosition(), Vec2(130, 90));
}

TEST_F(EngineModel, APressGoesToTheTopmostElementThatTakesTouches) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "Image"}, {"type": "Listener", "id": "back"}]},
    {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                       "anchoredPosition": [-20, 20], "sizeDelta": [200, 200]},
                                      {"type": "Image"}, {"type": "Listener", "id": "button"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                  {"type": "Text", "text": "GO"}]}]},
    {"name": "Glass", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                     {"type": "Image", "raycastTarget": false}]}]}]})"));
  Screen::width = 1280;
  Screen::height = 720;
  // At the reference size the scale is 1, so the button spans x 1060 to 1260 and y 20 to 220, and
  // this point is its centre. Label covers it too, yet the press resolves to Button.
  EXPECT_EQ(EventSystem::pressTarget({1160, 120}), find("Canvas/Button"));  // over the glass, which takes no touches
  EXPECT_EQ(EventSystem::pressTarget({400, 400}), find("Canvas/Back"));
  // Press, move and release are all posted before a single frame, which must deliver each of them
  // in order. The release is still over the button, so a click follows despite the drag.
  Input::pointerDown({1160, 120});
  Input::pointerMove({1150, 130});
  Input::pointerUp({1150, 130});
  frames(1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"button.down", "button.drag", "button.up", "button.click"}));
  // Half the screen size: the canvas scales, the button keeps its corner.
  Screen::width = 640;
  Screen::height = 360;
  // The scale is 640 / 1280 = 0.5, so the button now spans x 530 to 630 and y 10 to 110, with its
  // centre here.
  EXPECT_EQ(EventSystem::pressTarget({580, 60}), find("Canvas/Button"));
  // The screen size is static and would carry over into later tests.
  Screen::width = 1280;
  Screen::height = 720;
}
