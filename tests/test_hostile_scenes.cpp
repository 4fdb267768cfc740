// Broken and hostile scene and template files: each is refused with one error naming the file
// and the place inside it, the running scene stays, and nothing crashes or hangs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Reflect.h"

namespace fs = std::filesystem;
using gr::Log;
using gr::LogLevel;

namespace {

// The separator goes between copies only, so repeat("1", 3, ",") gives "1,1,1" and the result can
// sit straight inside a JSON array. With n = 0 it is empty.
std::string repeat(const std::string& s, size_t n, const std::string& sep = "") {
  std::string out;
  out.reserve((s.size() + sep.size()) * n);
  for (size_t i = 0; i < n; ++i) out += (i ? sep : "") + s;
  return out;
}

// An asset folder of its own: a scene list naming "Good" and "Bad", and whatever templates a
// test writes.
class HostileScenes : public grtest::EngineTest {
 protected:
  // The folder and scenes.json have to be in place before restart(), which brings up an engine
  // reading from them. mkdtemp replaces the X's in the string it is given, so dir is taken from
  // tmpl only afterwards.
  void SetUp() override {
    EngineTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "gr-hostile-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    write("scenes.json", R"({"scenes": ["Good", "Bad"]})");
    write("scenes/Good.json", R"({"objects": [{"name": "Kept"}]})");
    restart();
  }
  // The base class finishes with the engine before its asset folder is deleted. The error_code
  // form of remove_all keeps a failed delete from throwing out of the teardown.
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Replaces the whole engine with one whose assets are this test's folder. Tests that rewrite
  // scenes.json call it again before looking at the scene list.
  void restart() {
    gr::EngineConfig cfg;
    cfg.assetDir = dir.string();
    gr::Engine::reset(cfg);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before a
  // loader can read it. An existing file is overwritten; its folder must already exist.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::binary) << text; }
  // The wrapper puts the template under "object", which is why places reported inside template
  // files start with "object.", as in object.children[0].template.
  void tmpl(const std::string& name, const std::string& object) { write("templates/" + name + ".json", "{\"object\": " + object + "}"); }

  // Loads Good, then Bad holding `objects`; true when Bad was refused and Good is still running.
  ::testing::AssertionResult refused(const std::string& objects, const std::string& errorPart) {
    // objects is pasted in unchecked as the inside of the array: several objects joined by commas,
    // or text that isn't valid JSON at all.
    write("scenes/Bad.json", "{\"objects\": [" + objects + "]}");
    gr::SceneLoader::clearCache();  // files are read once per run; these change between loads
    if (!engine().loadSceneNow("Good")) return ::testing::AssertionFailure() << "Good did not load";
    // Clearing after Good has loaded means the checks below can only match lines logged by the
    // load of Bad. Those lines stay in the log, so a test can look for more of them after this
    // returns.
    Log::clear();
    if (engine().loadSceneNow("Bad")) return ::testing::AssertionFailure() << "Bad loaded";
    // The name alone would not show that the old scene kept its contents, so its one object is
    // looked up too.
    if (!scene() || scene()->name() != "Good" || !find("Kept")) return ::testing::AssertionFailure() << "the running scene went";
    if (!Log::contains("Scene 'Bad' couldn't be loaded", LogLevel::Error)) return ::testing::AssertionFailure() << "no error line";
    if (!Log::contains(errorPart)) {
      auto f = ::testing::AssertionFailure() << "no line with \"" << errorPart << "\"; lines:";
      for (const auto& l : Log::lines()) f << "\n  " << l.text;
      return f;
    }
    return ::testing::AssertionSuccess();
  }

  fs::path dir;
};

TEST_F(HostileScenes, TemplatesThatContainThemselvesAreRefusedNamingTheLoop) {
  tmpl("Self", R"({"name": "S", "children": [{"template": "Self"}]})");
  EXPECT_TRUE(refused(R"({"template": "Self"})", "template 'Self' contains itself (Self > Self)"));
  // The loop closes in B, whose first child asks for A again. The error therefore gives the path A
  // > B > A and points into B's file, although the scene only named A.
  tmpl("A", R"({"name": "A", "children": [{"name": "x"}, {"template": "B"}]})");
  tmpl("B", R"({"name": "B", "components": [], "children": [{"template": "A"}]})");
  EXPECT_TRUE(refused(R"({"name": "ok"}, {"template": "A"})", "template 'A' contains itself (A > B > A)"));
  EXPECT_TRUE(Log::contains("templates/B.json', at object.children[0].template"));
  // A cycle holding a large array is refused just as fast as a small one.
  tmpl("Big", R"({"name": "Big", "components": [{"type": "Nothing", "data": [)" + repeat("1", 9000, ",") +
                  R"(]}], "children": [{"template": "Big"}]})");
  // The 9000 elements stay under the limit of 10000 for one array, so the loop is the reason for
  // the refusal and not the size.
  EXPECT_TRUE(refused(R"({"template": "Big"})", "template 'Big' contains itself"));
}

TEST_F(HostileScenes, ACycleMetAtRunTimeGivesNoObject) {
  tmpl("Self", R"({"name": "S", "children": [{"template": "Self"}]})");
  ASSERT_TRUE(engine().loadSceneNow("Good"));
  // Good refers to no template, so it loads, and the loop is first met here. The caller gets null
  // and must check for it.
  EXPECT_EQ(scene()->Instantiate(gr::TemplateRef{"Self"}, nullptr), nullptr);
  EXPECT_TRUE(Log::contains("Template 'Self' is refused", LogLevel::Error));
  EXPECT_TRUE(Log::contains("contains itself"));
}

TEST_F(HostileScenes, FilesBeyondALimitAreRefusedNamingThePlace) {
  struct Case {
    const char* what;
    std::string objects;
    std::string errorPart;
  };
  // Openers and closers balance, so depth is the only thing wrong. Each level adds an object and
  // an array, which passes the limit of 64 after about 32 levels.
  const std::string deepKids = repeat(R"({"name": "n", "children": [)", 20000) + repeat("]}", 20000);
  const std::string deepParams = R"({"name": "m", "components": [{"type": "MeshRenderer", "meshParams": )" +
                                 repeat("[", 100000) + repeat("]", 100000) + "}]}";
  // 1e400 doesn't fit a double and fails while being parsed, whereas -3e38 parses and is then
  // stopped by the range of 1e9. Places count from zero: components[10000] and k10000 are each the
  // 10001st entry, the first one over the limit.
  const std::vector<Case> cases = {
      {"a number beyond a double", R"({"name": "far", "position": [1e400, 0, 0]})", "number overflow parsing '1e400'"},
      {"a number beyond the range", R"({"name": "far", "position": [0, -3e38, 0]})",
       "the number -3e38 is out of range (at most 1e9 either way) at objects[0].position[1]"},
      {"a huge integer", R"({"name": "n", "layer": 123456789012})", "the number 123456789012 is out of range (at most 1e9 either way) at objects[0].layer"},
      {"children nested 20000 deep", deepKids, "nested deeper than 64 arrays and objects at objects[0].children[0].children[0]"},
      {"a value nested 100000 deep", deepParams, "nested deeper than 64"},
      {"a million component entries", R"({"name": "c", "components": [)" + repeat("{}", 1000000, ",") + "]}",
       "more than 10000 elements in one array at objects[0].components[10000]"},
      {"an object of 20000 members", "{" + [] {
         // Every member ends in a comma because "name" follows the last one, which keeps the
         // object valid JSON.
         std::string s;
         for (int i = 0; i < 20000; ++i) s += "\"k" + std::to_string(i) + "\": 1,";
         return s;
       }() + R"("name": "x"})",
       "more than 10000 members in one object at objects[0].k10000"},
      {"broken syntax", R"({"name": "x",,})", "syntax error"},
  };
  for (const Case& c : cases) EXPECT_TRUE(refused(c.objects, c.errorPart)) << c.what;
}

TEST_F(HostileScenes, TooManyObjectsOrTemplatesTooDeepAreRefused) {
  tmpl("Crowd", R"({"name": "C", "children": [)" + repeat(R"({"name": "p"})", 99, ",") + "]}");
  // 300 copies of 100 objects, as a scene pasted into itself over and over would have.
  EXPECT_TRUE(refused(repeat(R"({"template": "Crowd"})", 300, ","), "builds more than 20000 objects"));
  // Each Crowd is 1 + 99 = 100 objects, so copies 0 to 199 make exactly 20000, which is still
  // allowed. The copy at index 200 is the first to go over.
  EXPECT_TRUE(Log::contains("scenes/Bad.json', at objects[200]"));
  // T0 to T11 each hold the next one and T12 ends the chain, so starting at T0 nests 13 templates
  // and starting at T6 nests 7, either side of the limit of 8.
  for (int i = 0; i < 12; ++i) tmpl("T" + std::to_string(i), R"({"name": "t", "children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})");
  tmpl("T12", R"({"name": "leaf"})");
  EXPECT_TRUE(refused(R"({"template": "T0"})", "templates nest deeper than 8"));
  // The first few of that chain are fine on their own.
  EXPECT_FALSE(refused(R"({"template": "T6"})", ""));
  // refused() is also false when a check other than the load fails, so the running scene's name
  // proves that Bad really loaded.
  EXPECT_EQ(scene()->name(), "Bad");
}

// One bad entry costs the whole list: "Good" is valid, yet it is dropped along with the number.
TEST_F(HostileScenes, ARefusedSceneListLeavesNoScenes) {
  write("scenes.json", R"({"scenes": ["Good", 1e400]})");
  restart();
  EXPECT_TRUE(engine().sceneList().empty());
  EXPECT_TRUE(Log::contains("scenes.json' is refused: "));
  write("scenes.json", R"({"scenes": ["Good"]})");
  fs::remove_all(dir / "scenes");
  fs::create_directories(dir / "scenes" / "Good.json");  // a folder where the file should be
  restart();
  EXPECT_FALSE(engine().loadSceneNow("Good"));
  EXPECT_TRUE(Log::contains("is a folder, not a file"));
}

TEST_F(HostileScenes, BigScenesWithTemplatesNestedAFewDeepLoad) {
  // Like a menu of many panels or a scene of 45 levels: thousands of objects, templates four deep.
  tmpl("Row", R"({"name": "Row", "children": [{"name": "Label"}, {"name": "Icon"}]})");
  tmpl("Panel", R"({"name": "Panel", "children": [)" + repeat(R"({"template": "Row"})", 10, ",") + "]}");
  tmpl("Menu", R"({"name": "Menu", "children": [)" + repeat(R"({"template": "Panel"})", 8, ",") + "]}");
  tmpl("Level", R"({"name": "Level", "children": [{"template": "Menu"}, )" + repeat(R"({"name": "Bottle", "position": [1.5, 2, -3]})", 30, ",") + "]}");
  // Bad is used here only because the scene list names it; this scene is meant to load.
  write("scenes/Bad.json", R"({"objects": [)" + repeat(R"({"template": "Level"})", 45, ",") + "]}");
  ASSERT_TRUE(engine().loadSceneNow("Bad"));
  EXPECT_EQ(scene()->name(), "Bad");
  // A Row is 3 objects, a Panel 1 + 10 * 3 = 31, a Menu 1 + 8 * 31 = 249 and a Level 1 + 249 + 30
  // = 280. The 45 levels make 12600, under the limit of 20000. A template reference adds no object
  // of its own.
  EXPECT_EQ(scene()->objectCount(), 45u * (1 + 1 + 8 * (1 + 10 * 3) + 30));
}

}  // namespace
