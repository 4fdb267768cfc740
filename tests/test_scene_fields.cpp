// Scene fields of every kind: what a scene file may write for each, what it reads as, and the
// error line for a value of the wrong shape (the rest of the file still loads).
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "TestScene.h"
#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Reflect.h"

using namespace gr;

namespace {
// Pace gets value names further down and Raw gets none, so Pace reads a name or a number while Raw
// reads numbers only and shows as one. Raw's uint8_t base also sets its range, which is why 256 is
// refused.
enum class Pace { Slow, Fast };
enum class Raw : uint8_t { A, B };
}  // namespace
// The names follow the order of the enumerators, so the value 1 reads and shows as "Fast".
GR_ENUM_NAMES(Pace, "Slow", "Fast")

namespace {
// One member for each kind of field. The initial values are part of the test: a refused value has
// to leave them in place, so 128 for small still shows 0 and "Medium" for pace still shows Slow.
class FieldKinds : public Component {
 public:
  int8_t small = 0;
  uint64_t big = 0;
  int count = 0;
  float ratio = 0;
  bool flag = false;
  std::string text;
  Pace pace = Pace::Slow;
  Raw raw = Raw::A;
  Vec3 v{0, 0, 0};
  Quat rot{1, 0, 0, 0};
  // The case with the unknown colour "red" expects four ones here, so a default Color has to be
  // opaque white.
  Color tint;
  Ref<GameObject> go;
  TransformRef tr;
  Ref<FieldKinds> peer;
  TemplateRef tpl;
  std::vector<int> ints;
  std::vector<Ref<FieldKinds>> peers;
  JsonValue params;
  nlohmann::json data;
};
// Has no fields; it gives the peer cases an object that exists but lacks the component a
// Ref<FieldKinds> needs.
class PlainKind : public Component {};
}  // namespace

// The strings in FieldCase are looked up among these names. A member left out of the list has no
// FieldInfo, and its cases stop at the null check.
GR_REGISTER(FieldKinds, [](TypeBuilder<FieldKinds>& t) {
  GR_FIELDS(t, small, big, count, ratio, flag, text, pace, raw, v, rot, tint, go, tr, peer, tpl, ints, peers, params, data);
})
GR_REGISTER(PlainKind, [](TypeBuilder<PlainKind>&) {})

namespace {

// One row of the table. The value is pasted into the scene as raw JSON, so a string has to bring
// its own quotes, as in "\"Fast\"".
struct FieldCase {
  const char* field;
  const char* value;  // as written in the scene file
  // Numbers inside vectors and colours show six decimals: the alpha byte 80 in hex is 128, and 128
  // / 255 shows as 0.501961.
  const char* shown;  // the field as it reads afterwards (not checked when null)
  // Searched for right behind the place of the field, so it has to start where the message starts
  // but may stop early, as the peers row does.
  const char* error;  // the end of the error line, or "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field << ": " << c.value; }

// "Subject" is the object under test; "Peer" carries another FieldKinds, "Plain" a PlainKind.
std::string sceneWith(const FieldCase& c) {
  // The raw string stops just after the opening quote of the field name, and the next piece closes
  // it. The field count with the value 3 gives {"type": "FieldKinds", "count": 3}.
  return std::string(R"({"objects": [{"name": "Peer", "components": [{"type": "FieldKinds"}]},
    {"name": "Plain", "components": [{"type": "PlainKind"}]},
    {"name": "Subject", "components": [{"type": "FieldKinds", ")") +
         c.field + "\": " + c.value + "}]}]}";
}

// EngineTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class SceneFields : public grtest::EngineTest, public ::testing::WithParamInterface<FieldCase> {};

// Loading has to succeed for refused values too. The field is then found by name and read through
// show(), so one body serves every kind without knowing the member's type.
TEST_P(SceneFields, AValueReadsAsWrittenOrIsRejectedWithItsPlace) {
  const FieldCase& c = GetParam();
  ASSERT_TRUE(load(sceneWith(c), "Fields"));
  auto* subject = get<FieldKinds>("Subject");
  ASSERT_NE(subject, nullptr);
  const FieldInfo* f = subject->type()->field(c.field);
  ASSERT_NE(f, nullptr);
  if (c.shown) {
    EXPECT_EQ(f->show(subject), c.shown);
  }
  // The place every message has to name. <Fields> is the name handed to load() above, so the two
  // have to change together.
  const std::string where = std::string("file '<Fields>', object 'Subject', component 'FieldKinds', field '") + c.field + "': ";
  // A row without an error looks only for error lines that mention a field, so an unrelated error
  // in the log does not fail it.
  if (*c.error)
    EXPECT_TRUE(Log::contains(where + c.error, LogLevel::Error)) << "no error line ending in: " << c.error;
  else
    EXPECT_FALSE(Log::contains("field '", LogLevel::Error)) << "an unexpected error line";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneFields,
    ::testing::Values(
        FieldCase{"small", "-128", "-128", ""},
        FieldCase{"small", "128", "0", "integer 128 out of range"},
        FieldCase{"small", "1.5", "0", "expected an integer, got a decimal number"},
        FieldCase{"big", "1000000000", "1000000000", ""},  // the largest number a scene file may hold
        FieldCase{"big", "-1", "0", "integer -1 out of range"},
        FieldCase{"count", "\"3\"", "0", "expected an integer, got a string"},
        FieldCase{"ratio", "2", "2", ""},
        FieldCase{"ratio", "0.25", "0.25", ""},
        FieldCase{"ratio", "true", "0", "expected a number, got a boolean"},
        FieldCase{"flag", "1", "true", ""},
        FieldCase{"flag", "2", "false", "expected true or false, got an integer"},
        FieldCase{"text", "null", "\"\"", ""},
        FieldCase{"text", "[]", "\"\"", "expected a string, got an array"},
        FieldCase{"pace", "\"Fast\"", "Fast", ""},
        FieldCase{"pace", "1", "Fast", ""},
        FieldCase{"pace", "\"Medium\"", "Slow", "no value named \"Medium\""},
        FieldCase{"raw", "1", "1", ""},
        FieldCase{"raw", "256", "0", "integer 256 out of range"},
        FieldCase{"raw", "\"B\"", "0", "expected a number for this enumeration, got a string"},
        FieldCase{"v", "[1, 2.5, -3]", "(1.000000, 2.500000, -3.000000)", ""},
        FieldCase{"v", "[1, 2]", "(0.000000, 0.000000, 0.000000)", "expected an array of 3 numbers, got an array of 2"},
        FieldCase{"v", "[1, \"2\", 3]", nullptr, "element 1 is not a number"},
        FieldCase{"rot", "[0, 90]", nullptr, "expected an array of 3 numbers, got an array of 2"},
        FieldCase{"tint", "\"#ff000080\"", "(1.000000, 0.000000, 0.000000, 0.501961)", ""},
        FieldCase{"tint", "\"red\"", "(1.000000, 1.000000, 1.000000, 1.000000)", "bad colour \"red\""},
        FieldCase{"go", "\"Plain\"", "Plain", ""},
        FieldCase{"go", "\"Nowhere\"", "none", "no object at path 'Nowhere'"},
        FieldCase{"tr", "{\"object\": \"Peer\"}", "Peer", ""},
        FieldCase{"tr", "7", "none", "expected a reference (a path, or {\"object\": path}), got an integer"},
        FieldCase{"peer", "\"Peer\"", "Peer", ""},
        FieldCase{"peer", "{\"object\": \"Peer\", \"component\": \"FieldKinds\"}", "Peer", ""},
        FieldCase{"peer", "null", "none", ""},
        FieldCase{"peer", "\"Plain\"", "none", "object 'Plain' has no component of the needed kind"},
        FieldCase{"peer", "{\"object\": \"Plain\", \"component\": \"Nope\"}", "none", "object 'Plain' has no component 'Nope'"},
        FieldCase{"tpl", "\"Bottle\"", "Bottle", ""},
        FieldCase{"tpl", "5", "none", "expected a template name, got an integer"},
        FieldCase{"ints", "[1, 2, 3]", "[3 items]", ""},
        FieldCase{"ints", "[1, \"x\"]", nullptr, "element 1: expected an integer, got a string"},
        FieldCase{"ints", "{}", "[0 items]", "expected an array, got an object"},
        FieldCase{"peers", "[\"Peer\", 3]", nullptr, "element 1: expected a reference"},
        FieldCase{"params", "{\"height\": 0.75}", "{\"height\":0.75}", ""},
        FieldCase{"data", "[1, \"a\"]", "[1,\"a\"]", ""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.field) + "_" + std::to_string(info.index); });
// clang-format on

class SceneFieldCopies : public grtest::EngineTest {};

// Subject lists itself among its peers, which gives the copy one reference leading out of the
// copied tree and one leading back into it.
TEST_F(SceneFieldCopies, ListsOfReferencesResolveInPlaceAndCopiesKeepParameters) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Peer", "components": [{"type": "FieldKinds"}]},
    {"name": "Subject", "components": [{"type": "FieldKinds", "peers": ["Peer", "Subject", null],
      "params": {"seed": 3, "parts": ["a", "b"]}, "data": {"k": true}}]}]})"));
  auto* subject = get<FieldKinds>("Subject");
  ASSERT_NE(subject, nullptr);
  // The null entry keeps its slot: three entries are written and three are read, the last one
  // empty.
  ASSERT_EQ(subject->peers.size(), 3u);
  EXPECT_EQ(subject->peers[0].get(), get<FieldKinds>("Peer"));
  EXPECT_EQ(subject->peers[1].get(), subject);
  EXPECT_EQ(subject->peers[2].get(), nullptr);

  GameObject* copy = scene()->Instantiate(find("Subject"));
  auto* c = copy->GetComponent<FieldKinds>();
  // dump() writes compact text with the keys sorted, so "parts" comes before "seed" although the
  // scene file has them the other way round.
  EXPECT_EQ(c->params.dump(), R"({"parts":["a","b"],"seed":3})");
  EXPECT_EQ(c->data.dump(), R"({"k":true})");
  // Peer lies outside the copied tree, so the copy goes on pointing at the original Peer.
  EXPECT_EQ(c->peers[0].get(), get<FieldKinds>("Peer"));
  EXPECT_EQ(c->peers[1].get(), c);  // inside the copied tree: follows the copy
  // The copy owns its parameters.
  subject->params = {{"seed", 4}};
  EXPECT_EQ(c->params.dump(), R"({"parts":["a","b"],"seed":3})");
  EXPECT_EQ(subject->params.dump(), R"({"seed":4})");
  EXPECT_TRUE(JsonValue().is_null());
}

}  // namespace
