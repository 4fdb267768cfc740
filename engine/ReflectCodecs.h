// How each kind of field is read from scene data, copied when an object is copied, and shown.
#pragma once
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/BindContext.h"
#include "engine/Reflect.h"  // declares FieldCodec; includes this file back at the right point
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace gr {

class Component;
const char* jsonKindName(const nlohmann::json& j);
bool parseColor(const nlohmann::json& j, Color& out, std::string& err);
Component* findComponentByKind(GameObject* g, const std::string& kind);

template <>
struct FieldCodec<bool> {
  static bool read(bool& v, const nlohmann::json& j, BindContext&, std::string& err) {
    if (j.is_boolean()) return v = j.get<bool>(), true;
    if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) return v = j.get<int64_t>() == 1, true;
    err = std::string("expected true or false, got ") + jsonKindName(j);
    return false;
  }
  static void copy(bool& d, const bool& s, const CloneMap&) { d = s; }
  static std::string show(bool v) { return v ? "true" : "false"; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(T& v, const nlohmann::json& j, BindContext&, std::string& err) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      const auto x = j.is_number_unsigned() ? static_cast<long double>(j.get<uint64_t>()) : static_cast<long double>(j.get<int64_t>());
      if (x < static_cast<long double>(std::numeric_limits<T>::min()) || x > static_cast<long double>(std::numeric_limits<T>::max())) {
        err = "integer " + j.dump() + " out of range";
        return false;
      }
      v = static_cast<T>(j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>()) : static_cast<T>(j.get<int64_t>()));
      return true;
    }
    err = std::string("expected an integer, got ") + jsonKindName(j);
    return false;
  }
  static void copy(T& d, const T& s, const CloneMap&) { d = s; }
  static std::string show(T v) { return std::to_string(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool read(T& v, const nlohmann::json& j, BindContext&, std::string& err) {
    if (j.is_number()) return v = j.get<T>(), true;
    err = std::string("expected a number, got ") + jsonKindName(j);
    return false;
  }
  static void copy(T& d, const T& s, const CloneMap&) { d = s; }
  static std::string show(T v) {
    std::ostringstream o;
    o << v;
    return o.str();
  }
};

template <>
struct FieldCodec<std::string> {
  static bool read(std::string& v, const nlohmann::json& j, BindContext&, std::string& err) {
    if (j.is_string()) return v = j.get<std::string>(), true;
    if (j.is_null()) return v.clear(), true;
    err = std::string("expected a string, got ") + jsonKindName(j);
    return false;
  }
  static void copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
  static std::string show(const std::string& v) { return "\"" + v + "\""; }
};

template <>
struct FieldCodec<nlohmann::json> {
  static bool read(nlohmann::json& v, const nlohmann::json& j, BindContext&, std::string&) { return v = j, true; }
  static void copy(nlohmann::json& d, const nlohmann::json& s, const CloneMap&) { d = s; }
  static std::string show(const nlohmann::json& v) { return v.dump(); }
};

template <int N>
bool readFloats(float* out, const nlohmann::json& j, std::string& err) {
  if (!j.is_array() || j.size() != N) {
    err = "expected an array of " + std::to_string(N) + " numbers, got " + (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(jsonKindName(j)));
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

template <>
struct FieldCodec<Vec2> {
  static bool read(Vec2& v, const nlohmann::json& j, BindContext&, std::string& err) { return readFloats<2>(&v.x, j, err); }
  static void copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
  static std::string show(Vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
};
template <>
struct FieldCodec<Vec3> {
  static bool read(Vec3& v, const nlohmann::json& j, BindContext&, std::string& err) { return readFloats<3>(&v.x, j, err); }
  static void copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
  static std::string show(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
  }
};
template <>
struct FieldCodec<Vec4> {
  static bool read(Vec4& v, const nlohmann::json& j, BindContext&, std::string& err) { return readFloats<4>(&v.x, j, err); }
  static void copy(Vec4& d, const Vec4& s, const CloneMap&) { d = s; }
  static std::string show(Vec4 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ", " + std::to_string(v.w) + ")"; }
};
template <>
struct FieldCodec<Quat> {  // written as Euler degrees
  static bool read(Quat& v, const nlohmann::json& j, BindContext&, std::string& err) {
    Vec3 e;
    if (!readFloats<3>(&e.x, j, err)) return false;
    v = eulerToQuat(e);
    return true;
  }
  static void copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
  static std::string show(Quat q) { return FieldCodec<Vec3>::show(quatToEuler(q)); }
};
template <>
struct FieldCodec<Color> {
  static bool read(Color& v, const nlohmann::json& j, BindContext&, std::string& err) { return parseColor(j, v, err); }
  static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
  static std::string show(Color c) { return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")"; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static bool read(E& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    if (j.is_string()) {
      if (const auto* names = enumNames<E>()) {
        for (size_t i = 0; i < names->size(); ++i)
          if ((*names)[i] == j.get<std::string>()) return v = static_cast<E>(i), true;
        err = "no value named \"" + j.get<std::string>() + "\"";
        return false;
      }
      err = "expected a number for this enumeration, got a string";
      return false;
    }
    U u{};
    if (!FieldCodec<U>::read(u, j, ctx, err)) return false;
    v = static_cast<E>(u);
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

// References: a path string, {"object": path} or {"object": path, "component": kind}; null.
bool refPath(const nlohmann::json& j, std::string& path, std::string& component, std::string& err);

template <>
struct FieldCodec<Ref<GameObject>> {
  static bool read(Ref<GameObject>& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    std::string path, comp;
    if (j.is_null()) return v.reset(), true;
    if (!refPath(j, path, comp, err)) return false;
    ctx.deferObject(path, [&v](GameObject* g) { v.reset(g); });
    return true;
  }
  static void copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CloneMap& m) { d.reset(m.remap(s.get())); }
  static std::string show(const Ref<GameObject>& v) { return v ? v->name : "none"; }
};

template <>
struct FieldCodec<TransformRef> {
  static bool read(TransformRef& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    std::string path, comp;
    if (j.is_null()) return v = TransformRef(), true;
    if (!refPath(j, path, comp, err)) return false;
    ctx.deferObject(path, [&v](GameObject* g) { v = TransformRef(g); });
    return true;
  }
  static void copy(TransformRef& d, const TransformRef& s, const CloneMap& m) { d = TransformRef(m.remap(s.gameObject())); }
  static std::string show(const TransformRef& v) { return v ? v.gameObject()->name : "none"; }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool read(Ref<T>& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    std::string path, comp;
    if (j.is_null()) return v.reset(), true;
    if (!refPath(j, path, comp, err)) return false;
    const std::string where = ctx.where();
    ctx.deferObject(path, [&v, comp, where, path](GameObject* g) {
      Component* c = comp.empty() ? static_cast<Component*>(g->GetComponent<T>()) : findComponentByKind(g, comp);
      T* t = dynamic_cast<T*>(c);
      if (!t) {
        reportMissingComponent(where, path, comp);
        return;
      }
      v.reset(t);
    });
    return true;
  }
  static void copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) { d.reset(m.remap(s.get())); }
  static std::string show(const Ref<T>& v) { return v ? v->gameObject()->name : "none"; }
  static void reportMissingComponent(const std::string& where, const std::string& path, const std::string& comp);
};
void logMissingComponent(const std::string& where, const std::string& path, const std::string& comp);
template <class T>
void FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::reportMissingComponent(
    const std::string& where, const std::string& path, const std::string& comp) {
  logMissingComponent(where, path, comp);
}

template <>
struct FieldCodec<TemplateRef> {
  static bool read(TemplateRef& v, const nlohmann::json& j, BindContext&, std::string& err);
  static void copy(TemplateRef& d, const TemplateRef& s, const CloneMap&) { d = s; }
  static std::string show(const TemplateRef& v) { return v.name.empty() ? "none" : v.name; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool read(std::vector<T>& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = std::string("expected an array, got ") + jsonKindName(j);
      return false;
    }
    // Elements are bound in place, so references resolved later land in the right slot.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e;
      if (!FieldCodec<T>::read(v[i], j[i], ctx, e)) {
        err = "element " + std::to_string(i) + ": " + e;
        return false;
      }
    }
    return true;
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

}  // namespace gr
