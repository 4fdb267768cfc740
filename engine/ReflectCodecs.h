// How each kind of field is read from scene data, copied when an object is copied, and shown.
//
// Everything that looks inside the scene data lives in ReflectCodecs.cpp, so a component that
// registers its fields compiles without the JSON library: the kinds that take a type (integers,
// enumerations, component references, lists) hand the typed part to small out-of-line helpers.
// A component with a field kind of its own declares a FieldCodec for it (read, copy, show) and
// defines its read next to the component, where it may include <nlohmann/json.hpp>.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/BindContext.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Reflect.h"  // declares FieldCodec; includes this file back at the right point

namespace gr {

class Component;
class JsonValue;
const char* jsonKindName(const nlohmann::json& j);
bool parseColor(const nlohmann::json& j, Color& out, std::string& err);
Component* findComponentByKind(GameObject* g, const std::string& kind);
// References: a path string, {"object": path} or {"object": path, "component": kind}; null.
bool refPath(const nlohmann::json& j, std::string& path, std::string& component, std::string& err);

// The typed parts of the codecs below, done once for every type.
namespace codec {
// An integer of scene data within [lo, hi]; it comes back in `value` or, when it does not fit
// a signed 64-bit number, in `big`.
struct Integer {
  long double lo = 0, hi = 0;
  bool isBig = false;
  int64_t value = 0;
  uint64_t big = 0;
  template <class T>
  static Integer rangeOf() {
    return {static_cast<long double>(std::numeric_limits<T>::min()), static_cast<long double>(std::numeric_limits<T>::max())};
  }
  template <class T>
  T as() const {
    return isBig ? static_cast<T>(big) : static_cast<T>(value);
  }
};
bool readInteger(const nlohmann::json& j, Integer& v, std::string& err);
bool readNumber(const nlohmann::json& j, long double& v, std::string& err);
std::string showNumber(long double v);
// An enumeration: a number, or a name of `names` (its index) when the enum has a name table.
bool readEnum(const nlohmann::json& j, const std::vector<std::string>* names, Integer& v, std::string& err);
// A reference to a component: null, or an object path whose component is resolved once the
// whole file is built: the one named by kind, else `first(object)`. `set` takes the component
// (null for a null reference) and says whether it is of the wanted kind; a wrong or missing one
// is an authoring error logged with the field's location.
bool readComponentRef(const nlohmann::json& j, BindContext& ctx, std::string& err, Component* (*first)(GameObject*),
                      std::function<bool(Component*)> set);
// A list: `resize(n)` makes room, then `element(i, value, err)` reads each element in place.
bool readList(const nlohmann::json& j, std::string& err, const std::function<void(size_t)>& resize,
              const std::function<bool(size_t, const nlohmann::json&, std::string&)>& element);
}  // namespace codec

template <>
struct FieldCodec<bool> {
  static bool read(bool& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(bool& d, const bool& s, const CloneMap&) { d = s; }
  static std::string show(bool v) { return v ? "true" : "false"; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(T& v, const nlohmann::json& j, BindContext&, std::string& err) {
    codec::Integer x = codec::Integer::rangeOf<T>();
    if (!codec::readInteger(j, x, err)) return false;
    v = x.as<T>();
    return true;
  }
  static void copy(T& d, const T& s, const CloneMap&) { d = s; }
  static std::string show(T v) { return std::to_string(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool read(T& v, const nlohmann::json& j, BindContext&, std::string& err) {
    long double x = 0;
    if (!codec::readNumber(j, x, err)) return false;
    v = static_cast<T>(x);
    return true;
  }
  static void copy(T& d, const T& s, const CloneMap&) { d = s; }
  static std::string show(T v) { return codec::showNumber(v); }
};

template <>
struct FieldCodec<std::string> {
  static bool read(std::string& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
  static std::string show(const std::string& v) { return "\"" + v + "\""; }
};

// Scene data kept as written (parameters, clips): JsonValue in the engine's components; a
// component that includes the JSON library may also hold an nlohmann::json.
template <>
struct FieldCodec<nlohmann::json> {
  static bool read(nlohmann::json& v, const nlohmann::json& j, BindContext&, std::string&);
  static void copy(nlohmann::json& d, const nlohmann::json& s, const CloneMap&);
  static std::string show(const nlohmann::json& v);
};
template <>
struct FieldCodec<JsonValue> {
  static bool read(JsonValue& v, const nlohmann::json& j, BindContext&, std::string&);
  static void copy(JsonValue& d, const JsonValue& s, const CloneMap&);
  static std::string show(const JsonValue& v);
};

template <>
struct FieldCodec<Vec2> {
  static bool read(Vec2& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
  static std::string show(Vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
};
template <>
struct FieldCodec<Vec3> {
  static bool read(Vec3& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
  static std::string show(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
  }
};
template <>
struct FieldCodec<Vec4> {
  static bool read(Vec4& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(Vec4& d, const Vec4& s, const CloneMap&) { d = s; }
  static std::string show(Vec4 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ", " + std::to_string(v.w) + ")";
  }
};
template <>
struct FieldCodec<Quat> {  // written as Euler degrees
  static bool read(Quat& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
  static std::string show(Quat q) { return FieldCodec<Vec3>::show(quatToEuler(q)); }
};
template <>
struct FieldCodec<Color> {
  static bool read(Color& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
  static std::string show(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static bool read(E& v, const nlohmann::json& j, BindContext&, std::string& err) {
    codec::Integer x = codec::Integer::rangeOf<U>();
    if (!codec::readEnum(j, enumNames<E>(), x, err)) return false;
    v = static_cast<E>(x.as<U>());
    return true;
  }
  static void copy(E& d, const E& s, const CloneMap&) { d = s; }
  static std::string show(E v) {
    if (const auto* names = enumNames<E>()) {
      const auto i = static_cast<size_t>(v);
      if (i < names->size()) return (*names)[i];
    }
    return std::to_string(static_cast<long long>(v));
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static bool read(Ref<GameObject>& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CloneMap& m) { d.reset(m.remap(s.get())); }
  static std::string show(const Ref<GameObject>& v) { return v ? v->name : "none"; }
};

template <>
struct FieldCodec<TransformRef> {
  static bool read(TransformRef& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(TransformRef& d, const TransformRef& s, const CloneMap& m) { d = TransformRef(m.remap(s.gameObject())); }
  static std::string show(const TransformRef& v) { return v ? v.gameObject()->name : "none"; }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool read(Ref<T>& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    return codec::readComponentRef(
        j, ctx, err, [](GameObject* g) -> Component* { return g->GetComponent<T>(); },
        [&v](Component* c) {
          T* t = dynamic_cast<T*>(c);
          if (c && !t) return false;
          v.reset(t);
          return true;
        });
  }
  static void copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) { d.reset(m.remap(s.get())); }
  static std::string show(const Ref<T>& v) { return v ? v->gameObject()->name : "none"; }
};

template <>
struct FieldCodec<TemplateRef> {
  static bool read(TemplateRef& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(TemplateRef& d, const TemplateRef& s, const CloneMap&) { d = s; }
  static std::string show(const TemplateRef& v) { return v.name.empty() ? "none" : v.name; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool read(std::vector<T>& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    // Elements are bound in place, so references resolved later land in the right slot.
    return codec::readList(
        j, err,
        [&v](size_t n) {
          v.clear();
          v.resize(n);
        },
        [&v, &ctx](size_t i, const nlohmann::json& e, std::string& why) { return FieldCodec<T>::read(v[i], e, ctx, why); });
  }
  static void copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& m) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = s[i];
        d[i] = b;
      } else {
        FieldCodec<T>::copy(d[i], s[i], m);
      }
    }
  }
  static std::string show(const std::vector<T>& v) { return "[" + std::to_string(v.size()) + " items]"; }
};

// The name of a field's kind in the component reference (docs/components.md).
template <class F>
struct KindParts {
  static constexpr bool isRef = false, isList = false;
};
template <class T>
struct KindParts<Ref<T>> {
  static constexpr bool isRef = true, isList = false;
  using Inner = T;
};
template <class T>
struct KindParts<std::vector<T>> {
  static constexpr bool isRef = false, isList = true;
  using Inner = T;
};
template <class F>
std::string fieldKindName() {
  if constexpr (std::is_same_v<F, bool>) {
    return "bool";
  } else if constexpr (std::is_integral_v<F>) {
    return std::is_signed_v<F> ? "integer" : "whole number";
  } else if constexpr (std::is_floating_point_v<F>) {
    return "number";
  } else if constexpr (std::is_same_v<F, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<F, nlohmann::json> || std::is_same_v<F, JsonValue>) {
    return "data (kept as written)";
  } else if constexpr (std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> || std::is_same_v<F, Vec4>) {
    return "Vec" + std::to_string(sizeof(F) / sizeof(float));
  } else if constexpr (std::is_same_v<F, Quat>) {
    return "rotation (Euler degrees)";
  } else if constexpr (std::is_same_v<F, Color>) {
    return "colour";
  } else if constexpr (std::is_enum_v<F>) {
    std::string out = "enum " + typeNameOf(typeid(F));
    if (const auto* names = enumNames<F>()) {
      out += ": ";
      for (size_t i = 0; i < names->size(); ++i) out += (i ? ", " : "") + (*names)[i];
    }
    return out;
  } else if constexpr (std::is_same_v<F, Ref<GameObject>>) {
    return "object";
  } else if constexpr (std::is_same_v<F, TransformRef>) {
    return "transform";
  } else if constexpr (std::is_same_v<F, TemplateRef>) {
    return "template";
  } else if constexpr (KindParts<F>::isRef) {
    if constexpr (std::is_same_v<typename KindParts<F>::Inner, Component>) return "any component";
    const std::string kind = Registry::nameOf(typeid(typename KindParts<F>::Inner));
    return "component " + (kind.empty() ? typeNameOf(typeid(typename KindParts<F>::Inner)) : kind);
  } else if constexpr (KindParts<F>::isList) {
    return "list of " + fieldKindName<typename KindParts<F>::Inner>();
  } else {
    return typeNameOf(typeid(F));
  }
}

}  // namespace gr
