// The registry of component kinds: how scene files name a component, which of its fields they
// may set (bound by name) and which of its methods may be called by name (delayed calls and
// messages). A component kind is registered once, in its source file:
//
//   GR_REGISTER(AceButton, [](gr::TypeBuilder<AceButton>& t) {
//     t.base<Ace>();                        // inherit the fields and methods of a base kind
//     GR_FIELDS(t, SelectedButtonType, DelayInAction);  // named in scene data as in C++
//     t.method("ButtonAction", &AceButton::ButtonAction);
//   })
//
// A member whose name in scene data differs from its C++ name is registered by both names:
//
//     t.field("imageType", &Image::type);  // "type" names the component kind
//
// Field kinds understood in scene files: bool, integers, floats, strings, Vec2/3/4 and Color
// (arrays; colours also "#rrggbb" or "#rrggbbaa"), enumerations (a number, or a name when the
// enum has a name table, see GR_ENUM_NAMES), references to scene objects (Ref<GameObject>,
// TransformRef: a path "Root/Child" from the top of the file, or {"object": path}), to components
// (Ref<T>: {"object": path, "component": "Kind"}, or just the path for the first T on it), to
// templates (TemplateRef: the template's name), and std::vector of any of these.
// Scene data kept as written (JsonValue: mesh or texture parameters, clips) is read as it stands.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"

namespace gr {

class Component;
class GameObject;
class Transform;
class BindContext;

// Maps objects of a copied tree to their copies, so references inside the tree follow it.
struct CloneMap {
  std::map<const Object*, Object*> map;
  template <class T>
  T* remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(p);
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

struct FieldInfo {
  std::string name;
  // Reads a value from scene data; false with `error` set when it is malformed.
  std::function<bool(Component*, const nlohmann::json&, BindContext&, std::string& error)> read;
  std::function<void(Component* dst, const Component* src, const CloneMap&)> copy;
  std::function<std::string(const Component*)> show;  // for dumps and error lines
  std::function<std::string()> kind;                   // what the component reference calls its kind
};

struct MethodInfo {
  std::string name;
  std::function<void(Component*)> call;
};

struct TypeInfo {
  std::string name;
  std::string file;  // the source file that registers it, as the compiler was given it
  std::optional<std::type_index> baseType;  // resolved to a registered kind when first needed
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Runs while a scene or template is built, right after this component's fields are read and
  // before the object's children and references: a component may add child objects here
  // (not live yet) that the rest of the file can then refer to by path.
  std::function<void(Component*)> onBuilt;

  const TypeInfo* base() const;
  const FieldInfo* field(const std::string& n) const;
  const MethodInfo* method(const std::string& n) const;
  bool isA(const std::string& kind) const;
  // Every field of this kind and its bases, base fields first.
  std::vector<const FieldInfo*> allFields() const;
};

class Registry {
 public:
  static const TypeInfo* find(const std::string& name);
  static TypeInfo& define(const std::string& name, std::type_index type);
  static std::string nameOf(std::type_index type);
  static std::vector<std::string> names();
  static std::unique_ptr<Component> create(const std::string& name);
};

// A C++ type's name as written, without the engine's or an anonymous namespace ("AceButton::Mode").
std::string typeNameOf(const std::type_info& t);

// A reference to a template (a data file under assets/templates/).
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// A reference to a scene object's transform (scene fields of "transform" kind).
class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(GameObject* g) : go_(g) {}
  TransformRef(Transform* t);
  Transform* get() const;
  Transform* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  GameObject* gameObject() const { return go_.get(); }

 private:
  Ref<GameObject> go_;
};

// Optional name tables for enumerations used in scene files.
template <class E>
const std::vector<std::string>* enumNames() {
  return nullptr;
}
#define GR_ENUM_NAMES(E, ...)                                   \
  template <>                                                   \
  inline const std::vector<std::string>* gr::enumNames<E>() {   \
    static const std::vector<std::string> names{__VA_ARGS__};   \
    return &names;                                              \
  }

// Codec of one field kind; specialised in ReflectCodecs.h (their readers in ReflectCodecs.cpp).
template <class T, class Enable = void>
struct FieldCodec;
// The name of a field kind in the component reference; defined with the codecs.
template <class F>
std::string fieldKindName();

template <class T>
class TypeBuilder {
 public:
  using Kind = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class B>
  TypeBuilder& base();
  template <class F, class C>
  TypeBuilder& field(const char* name, F C::*member);
  template <class C>
  TypeBuilder& onBuilt(void (C::*m)()) {
    info_.onBuilt = [m](Component* c) { (static_cast<C*>(static_cast<T*>(c))->*m)(); };
    return *this;
  }
  template <class C>
  TypeBuilder& method(const char* name, void (C::*m)()) {
    info_.methods.push_back({name, [m](Component* c) { (static_cast<C*>(static_cast<T*>(c))->*m)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Registers members of the builder's kind as fields named in scene data exactly as in C++,
// in the order given: GR_FIELDS(t, speed, target) is t.field("speed", &Kind::speed) and
// t.field("target", &Kind::target). A member whose data name differs uses t.field itself.
template <class Builder>
using BuilderKind = typename std::remove_reference_t<Builder>::Kind;
#define GR_FIELDS(t, ...) __VA_OPT__(GR_FIELDS_EXPAND(GR_FIELDS_ONE(t, __VA_ARGS__)))
#define GR_FIELDS_ONE(t, m, ...) \
  (t).field(#m, &::gr::BuilderKind<decltype(t)>::m) __VA_OPT__(; GR_FIELDS_AGAIN GR_FIELDS_PARENS(t, __VA_ARGS__))
#define GR_FIELDS_AGAIN() GR_FIELDS_ONE
#define GR_FIELDS_PARENS ()
// Rescans the list up to 256 times, one member a scan (no kind has nearly that many fields).
#define GR_FIELDS_EXPAND(...) GR_FIELDS_EXPAND4(GR_FIELDS_EXPAND4(GR_FIELDS_EXPAND4(GR_FIELDS_EXPAND4(__VA_ARGS__))))
#define GR_FIELDS_EXPAND4(...) GR_FIELDS_EXPAND3(GR_FIELDS_EXPAND3(GR_FIELDS_EXPAND3(GR_FIELDS_EXPAND3(__VA_ARGS__))))
#define GR_FIELDS_EXPAND3(...) GR_FIELDS_EXPAND2(GR_FIELDS_EXPAND2(GR_FIELDS_EXPAND2(GR_FIELDS_EXPAND2(__VA_ARGS__))))
#define GR_FIELDS_EXPAND2(...) GR_FIELDS_EXPAND1(GR_FIELDS_EXPAND1(GR_FIELDS_EXPAND1(GR_FIELDS_EXPAND1(__VA_ARGS__))))
#define GR_FIELDS_EXPAND1(...) __VA_ARGS__

template <class T>
std::function<std::unique_ptr<Component>()> creatorFor() {
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return {};
  else
    return []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
}

// Registers kind T under its own name; use it once, in T's source file, in the namespace where
// T is declared.
#define GR_REGISTER(T, ...) GR_REGISTER_IMPL(T, true, __VA_ARGS__)
// The same for an abstract kind (no instances made from scene files).
#define GR_REGISTER_ABSTRACT(T, ...) GR_REGISTER_IMPL(T, false, __VA_ARGS__)
#define GR_REGISTER_IMPL(T, concrete, ...)                                                  \
  namespace {                                                                              \
  const bool gr_registered_##T = [] {                                                      \
    ::gr::TypeInfo& info = ::gr::Registry::define(#T, typeid(T));                          \
    info.file = __FILE__;                                                                  \
    if (concrete) info.create = ::gr::creatorFor<T>();                                     \
    ::gr::TypeBuilder<T> builder(info);                                                    \
    std::function<void(::gr::TypeBuilder<T>&)> body = __VA_ARGS__;                         \
    body(builder);                                                                         \
    return true;                                                                           \
  }();                                                                                     \
  }

}  // namespace gr

#include "engine/ReflectCodecs.h"

namespace gr {
template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  info_.baseType = std::type_index(typeid(B));
  return *this;
}

template <class T>
template <class F, class C>
TypeBuilder<T>& TypeBuilder<T>::field(const char* name, F C::*member) {
  static_assert(std::is_base_of_v<C, T>);
  FieldInfo f;
  f.name = name;
  f.read = [member](Component* c, const nlohmann::json& j, BindContext& ctx, std::string& err) {
    C* obj = static_cast<C*>(static_cast<T*>(c));
    return FieldCodec<F>::read(obj->*member, j, ctx, err);
  };
  f.copy = [member](Component* d, const Component* s, const CloneMap& m) {
    C* dst = static_cast<C*>(static_cast<T*>(d));
    const C* src = static_cast<const C*>(static_cast<const T*>(s));
    FieldCodec<F>::copy(dst->*member, src->*member, m);
  };
  f.show = [member](const Component* c) {
    const C* obj = static_cast<const C*>(static_cast<const T*>(c));
    return FieldCodec<F>::show(obj->*member);
  };
  f.kind = [] { return fieldKindName<F>(); };
  info_.fields.push_back(std::move(f));
  return *this;
}
}  // namespace gr
