// The component reference (docs/components.md) is written from the registry: each kind with its
// fields, their kinds and starting values, and its methods; the file in the tree must match it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Component.h"
#include "engine/ComponentReference.h"
#include "engine/Reflect.h"

using namespace gr;

namespace {
enum class DocMode { Calm, Wild };
}  // namespace
GR_ENUM_NAMES(DocMode, "Calm", "Wild")

namespace {
class DocBase : public Component {
 public:
  virtual void Spin() = 0;
  bool loud = true;
};
class DocSample : public DocBase {
 public:
  void Spin() override {}
  void Stop() {}
  float speed = 1.5f;
  DocMode mode = DocMode::Wild;
  Vec3 offset{0, 2.25f, -1};
  std::string label = "a|b";
  Ref<DocSample> partner;
  std::vector<TemplateRef> spawns;
  int hidden = 7;
};
}  // namespace

GR_REGISTER_ABSTRACT(DocBase, [](TypeBuilder<DocBase>& t) { GR_FIELDS(t, loud); })
GR_REGISTER(DocSample, [](TypeBuilder<DocSample>& t) {
  t.base<DocBase>();
  GR_FIELDS(t, speed, mode, offset, label, partner, spawns);
  t.field("count", &DocSample::hidden);  // a data name of its own
  t.method("Stop", &DocSample::Stop);
})

namespace {
// The part of the reference about one kind, from its heading to the next.
std::string sectionOf(const std::string& reference, const std::string& kind) {
  const size_t at = reference.find("\n### " + kind + "\n");
  if (at == std::string::npos) return "";
  return reference.substr(at, reference.find("\n### ", at + 1) - at);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the reference writer; its exit code, with what it printed in `out`.
int runWriter(const std::string& args, std::string& out) {
  out.clear();
  FILE* p = popen((std::string(GLASSRANGE_COMPONENTS_DOC) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(ComponentReference, AKindListsItsFieldsWithTheirKindsAndStartingValuesAndItsMethods) {
  const std::string ref = componentReference(GLASSRANGE_SOURCE_DIR);
  const std::string sample = sectionOf(ref, "DocSample");
  ASSERT_FALSE(sample.empty()) << ref.substr(0, 2000);
  for (const char* row : {"`tests/test_component_reference.cpp`; extends [DocBase](#docbase).",
                          "| `speed` | number | `1.5` |", "| `mode` | enum DocMode: Calm, Wild | `Wild` |",
                          "| `offset` | Vec3 | `(0, 2.25, -1)` |", "| `label` | string | `\"a\\|b\"` |",
                          "| `partner` | component DocSample | `none` |", "| `spawns` | list of template | `[]` |",
                          "| `count` | integer | `7` |", "Methods: `Stop`."})
    EXPECT_NE(sample.find(row), std::string::npos) << row << "\n" << sample;
  EXPECT_EQ(sample.find("loud"), std::string::npos) << "a base kind's fields are listed with the base only";

  // An abstract kind shows the starting values of a kind that extends it.
  const std::string base = sectionOf(ref, "DocBase");
  EXPECT_NE(base.find("abstract"), std::string::npos) << base;
  EXPECT_NE(base.find("extended by [DocSample](#docsample)"), std::string::npos) << base;
  EXPECT_NE(base.find("| `loud` | bool | `true` |"), std::string::npos) << base;
}

TEST(ComponentReference, TheFileInTheTreeAgreesWithTheRegistry) {
  std::string out;
  EXPECT_EQ(runWriter(std::string("--check ") + GLASSRANGE_SOURCE_DIR + "/docs/components.md", out), 0) << out;
}

TEST(ComponentReference, AStaleFileIsNamedAtItsFirstWrongLineWithTheCommandThatWritesItAgain) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gr-components-doc-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "components.md").string();
  const std::string good = readFile(std::string(GLASSRANGE_SOURCE_DIR) + "/docs/components.md");
  const std::string marker = kComponentReferenceMarker;
  ASSERT_NE(good.find(marker), std::string::npos);

  // A kind's row is gone (a field added to the code since the file was written).
  std::string stale = good;
  const size_t row = stale.find("\n| `", stale.find(marker));
  ASSERT_NE(row, std::string::npos);
  const size_t line = static_cast<size_t>(std::count(stale.begin(), stale.begin() + static_cast<long>(row), '\n')) + 2;
  stale.erase(row, stale.find('\n', row + 1) - row);
  std::ofstream(file, std::ios::binary) << stale;
  std::string out;
  EXPECT_EQ(runWriter("--check " + file, out), 1) << out;
  EXPECT_NE(out.find(file + ":" + std::to_string(line) + ": the reference and the registry disagree"), std::string::npos) << out;
  EXPECT_NE(out.find("cmake --build build --target components-doc"), std::string::npos) << out;

  // Writing it again keeps the introduction and brings back the rest.
  const std::string intro = "# My own introduction\n\n" + marker + "\n";
  std::ofstream(file, std::ios::binary) << intro << "whatever was here\n";
  EXPECT_EQ(runWriter("--write " + file, out), 0) << out;
  EXPECT_EQ(readFile(file), intro + good.substr(good.find(marker) + marker.size() + 1));
  EXPECT_EQ(runWriter("--check " + file, out), 0) << out;

  // A file without the marker is refused, named, and left as it was.
  std::ofstream(file, std::ios::binary) << "# no marker\n";
  EXPECT_EQ(runWriter("--write " + file, out), 2) << out;
  EXPECT_NE(out.find(file + ": no line"), std::string::npos) << out;
  EXPECT_EQ(readFile(file), "# no marker\n");
  std::filesystem::remove_all(dir);
}
