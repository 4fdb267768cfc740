// The readers of scene field values: everything that looks inside the scene data.
#include "engine/ReflectCodecs.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"

namespace gr {

// The wording completes the "expected ..., got ..." errors below. Integers and decimals get
// separate names because readInteger refuses 1.0, and its message must show why.
const char* jsonKindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "a decimal number";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    default: return "something else";
  }
}

// Builds the colour in local storage and assigns `out` only at the end, so a malformed value
// leaves the field as it was.
bool parseColor(const nlohmann::json& j, Color& out, std::string& err) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 255, so the six-digit form is opaque.
      unsigned v[4] = {0, 0, 0, 255};
      // Length 7 gives three digit pairs, length 9 gives four. "#ff8000" becomes 255, 128, 0 with
      // alpha 255, which is stored as about (1, 0.502, 0, 1).
      for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const std::string byte = s.substr(1 + 2 * i, 2);
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
        // strtoul stops at the first character that is not a hex digit; for "0g" `end` points at
        // the 'g' instead of the terminator, and the colour is refused.
        if (!end || *end != '\0') {
          err = "bad colour \"" + s + "\"";
          return false;
        }
      }
      out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
      return true;
    }
    err = "bad colour \"" + s + "\" (use \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])";
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Array elements are stored as given, without the division by 255 used for hex strings. With
    // three elements alpha stays 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        err = "colour element " + std::to_string(i) + " is not a number";
        return false;
      }
      c[i] = j[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  err = std::string("expected a colour, got ") + jsonKindName(j);
  return false;
}

// Splits a reference into its object path and optional component kind without looking anything up.
// `component` is left untouched when none is named, so callers pass an empty string and test for
// that. Null is refused here; callers that allow it handle it first.
bool refPath(const nlohmann::json& j, std::string& path, std::string& component, std::string& err) {
  if (j.is_string()) {
    path = j.get<std::string>();
    return true;
  }
  if (j.is_object() && j.contains("object") && j["object"].is_string()) {
    path = j["object"].get<std::string>();
    if (j.contains("component")) {
      if (!j["component"].is_string()) {
        err = "\"component\" must be a kind name";
        return false;
      }
      component = j["component"].get<std::string>();
    }
    return true;
  }
  err = std::string("expected a reference (a path, or {\"object\": path}), got ") + jsonKindName(j);
  return false;
}

Component* findComponentByKind(GameObject* g, const std::string& kind) { return g->GetComponent(kind); }

// Null clears the reference. The name is stored without checking that such a template exists.
bool FieldCodec<TemplateRef>::read(TemplateRef& v, const nlohmann::json& j, BindContext&, std::string& err) {
  if (j.is_null()) return v.name.clear(), true;
  if (j.is_string()) return v.name = j.get<std::string>(), true;
  if (j.is_object() && j.contains("template") && j["template"].is_string())
    return v.name = j["template"].get<std::string>(), true;
  err = std::string("expected a template name, got ") + jsonKindName(j);
  return false;
}

namespace {
void logMissingComponent(const std::string& where, const std::string& path, const std::string& comp) {
  Log::error(where + ": object '" + path + "' has no " +
             (comp.empty() ? std::string("component of the needed kind") : "component '" + comp + "'"));
}
}  // namespace

namespace codec {

// The caller fills lo and hi with the limits of the target type, as Integer::rangeOf does, so that
// the narrowing in Integer::as cannot lose digits. For a uint8_t field, 300 exceeds hi = 255 and
// is an error rather than 44.
bool readInteger(const nlohmann::json& j, Integer& v, std::string& err) {
  if (!j.is_number_integer() && !j.is_number_unsigned()) {
    err = std::string("expected an integer, got ") + jsonKindName(j);
    return false;
  }
  // Only values above the int64_t maximum take the unsigned path; reading them as int64_t would
  // turn them negative and spoil the range test.
  v.isBig = j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  const long double x = v.isBig ? static_cast<long double>(j.get<uint64_t>()) : static_cast<long double>(j.get<int64_t>());
  if (x < v.lo || x > v.hi) {
    err = "integer " + j.dump() + " out of range";
    return false;
  }
  if (v.isBig)
    v.big = j.get<uint64_t>();
  else
    v.value = j.get<int64_t>();
  return true;
}

// Integers are accepted too, so a float field may be written as 1.
bool readNumber(const nlohmann::json& j, long double& v, std::string& err) {
  if (j.is_number()) return v = j.get<long double>(), true;
  err = std::string("expected a number, got ") + jsonKindName(j);
  return false;
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 0.5 shows as
// "0.5", 1234567 as "1.23457e+06".
std::string showNumber(long double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// A name's value is its position in the table, so a table must list the enumerators in order from
// 0 without gaps. Numbers are checked against the underlying type's range only, not against the
// table.
bool readEnum(const nlohmann::json& j, const std::vector<std::string>* names, Integer& v, std::string& err) {
  if (!j.is_string()) return readInteger(j, v, err);
  if (!names) {
    err = "expected a number for this enumeration, got a string";
    return false;
  }
  const std::string& name = j.get_ref<const std::string&>();
  for (size_t i = 0; i < names->size(); ++i)
    if ((*names)[i] == name) {
      v.isBig = false;
      v.value = static_cast<int64_t>(i);
      return true;
    }
  err = "no value named \"" + name + "\"";
  return false;
}

bool readComponentRef(const nlohmann::json& j, BindContext& ctx, std::string& err, Component* (*first)(GameObject*),
                      std::function<bool(Component*)> set) {
  if (j.is_null()) return set(nullptr), true;
  std::string path, comp;
  if (!refPath(j, path, comp, err)) return false;
  // The lambda runs after this call has returned, so it owns copies of the path and kind, and
  // takes ctx.where() now, while the context still describes this field. What `set` refers to must
  // stay at the same address until then.
  ctx.deferObject(path, [set = std::move(set), first, comp, path, where = ctx.where()](GameObject* g) {
    Component* c = comp.empty() ? first(g) : findComponentByKind(g, comp);
    // `set` returns false when a component found by its kind name is not of the field's type, so
    // that case is logged like a missing one.
    if (!c || !set(c)) logMissingComponent(where, path, comp);
  });
  return true;
}

bool readList(const nlohmann::json& j, std::string& err, const std::function<void(size_t)>& resize,
              const std::function<bool(size_t, const nlohmann::json&, std::string&)>& element) {
  if (!j.is_array()) {
    err = std::string("expected an array, got ") + jsonKindName(j);
    return false;
  }
  // Sized once, before any element is read: element readers may keep references to their slots for
  // later resolution, and a later reallocation would leave those dangling.
  resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    std::string e;
    if (!element(i, j[i], e)) {
      // Prefixes build up from the inside out: a bad number in a list of Vec2 reads "element 2:
      // element 0 is not a number".
      err = "element " + std::to_string(i) + ": " + e;
      return false;
    }
  }
  return true;
}

}  // namespace codec

namespace {
// Writes N consecutive floats from `out`, so callers passing &v.x rely on the vector's members
// being adjacent and in order. Elements before a bad one have already been written when it fails.
template <int N>
bool readFloats(float* out, const nlohmann::json& j, std::string& err) {
  if (!j.is_array() || j.size() != N) {
    err = "expected an array of " + std::to_string(N) + " numbers, got " +
          (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(jsonKindName(j)));
    return false;
  }
  for (int i = 0; i < N; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      err = "element " + std::to_string(i) + " is not a number";
      return false;
    }
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

// An object reference: null clears it, a path is resolved once the whole file is built.
bool readObjectRef(const nlohmann::json& j, BindContext& ctx, std::string& err, const std::function<void(GameObject*)>& set) {
  if (j.is_null()) return set(nullptr), true;
  std::string path, comp;
  // refPath needs somewhere to put a component kind; an object reference makes no use of it.
  if (!refPath(j, path, comp, err)) return false;
  ctx.deferObject(path, set);
  return true;
}
}  // namespace

bool FieldCodec<bool>::read(bool& v, const nlohmann::json& j, BindContext&, std::string& err) {
  if (j.is_boolean()) return v = j.get<bool>(), true;
  // The integers 0 and 1 also count as booleans; 2 or 1.0 is an error.
  if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) return v = j.get<int64_t>() == 1, true;
  err = std::string("expected true or false, got ") + jsonKindName(j);
  return false;
}

bool FieldCodec<std::string>::read(std::string& v, const nlohmann::json& j, BindContext&, std::string& err) {
  if (j.is_string()) return v = j.get<std::string>(), true;
  if (j.is_null()) return v.clear(), true;
  err = std::string("expected a string, got ") + jsonKindName(j);
  return false;
}

bool FieldCodec<nlohmann::json>::read(nlohmann::json& v, const nlohmann::json& j, BindContext&, std::string&) {
  return v = j, true;
}
void FieldCodec<nlohmann::json>::copy(nlohmann::json& d, const nlohmann::json& s, const CloneMap&) { d = s; }
std::string FieldCodec<nlohmann::json>::show(const nlohmann::json& v) { return v.dump(); }

bool FieldCodec<JsonValue>::read(JsonValue& v, const nlohmann::json& j, BindContext&, std::string&) { return v = j, true; }
void FieldCodec<JsonValue>::copy(JsonValue& d, const JsonValue& s, const CloneMap&) { d = s; }
std::string FieldCodec<JsonValue>::show(const JsonValue& v) { return v.dump(); }

bool FieldCodec<Vec2>::read(Vec2& v, const nlohmann::json& j, BindContext&, std::string& err) {
  return readFloats<2>(&v.x, j, err);
}
bool FieldCodec<Vec3>::read(Vec3& v, const nlohmann::json& j, BindContext&, std::string& err) {
  return readFloats<3>(&v.x, j, err);
}
bool FieldCodec<Vec4>::read(Vec4& v, const nlohmann::json& j, BindContext&, std::string& err) {
  return readFloats<4>(&v.x, j, err);
}
// Reads into a temporary because three Euler angles must be converted together; on failure the
// rotation is unchanged.
bool FieldCodec<Quat>::read(Quat& v, const nlohmann::json& j, BindContext&, std::string& err) {
  Vec3 e;
  if (!readFloats<3>(&e.x, j, err)) return false;
  v = eulerToQuat(e);
  return true;
}
bool FieldCodec<Color>::read(Color& v, const nlohmann::json& j, BindContext&, std::string& err) { return parseColor(j, v, err); }

bool FieldCodec<Ref<GameObject>>::read(Ref<GameObject>& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  // The setter holds the field by reference, so the owning component must neither move nor be
  // destroyed before deferred references are resolved.
  return readObjectRef(j, ctx, err, [&v](GameObject* g) { v.reset(g); });
}
bool FieldCodec<TransformRef>::read(TransformRef& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  return readObjectRef(j, ctx, err, [&v](GameObject* g) { v = TransformRef(g); });
}

}  // namespace gr
