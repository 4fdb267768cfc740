#include "engine/Reflect.h"

#include <map>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace gr {
namespace {
struct RegistryState {
  std::map<std::string, std::unique_ptr<TypeInfo>> byName;
  std::unordered_map<std::type_index, std::string> byType;
};
RegistryState& reg() {
  static RegistryState s;
  return s;
}
}  // namespace

TypeInfo& Registry::define(const std::string& name, std::type_index type) {
  auto& slot = reg().byName[name];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
  }
  reg().byType.emplace(type, name);
  return *slot;
}

const TypeInfo* Registry::find(const std::string& name) {
  auto it = reg().byName.find(name);
  return it == reg().byName.end() ? nullptr : it->second.get();
}

std::string Registry::nameOf(std::type_index type) {
  auto it = reg().byType.find(type);
  return it == reg().byType.end() ? std::string() : it->second;
}

std::vector<std::string> Registry::names() {
  std::vector<std::string> out;
  for (auto& [n, t] : reg().byName) out.push_back(n);
  return out;
}

std::unique_ptr<Component> Registry::create(const std::string& name) {
  const TypeInfo* t = find(name);
  if (!t || !t->create) return nullptr;
  auto c = t->create();
  c->type_ = t;
  return c;
}

const TypeInfo* TypeInfo::base() const {
  if (!baseType) return nullptr;
  return Registry::find(Registry::nameOf(*baseType));
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const MethodInfo& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

bool TypeInfo::isA(const std::string& kind) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t->name == kind) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const FieldInfo*> out;
  if (const TypeInfo* b = base()) out = b->allFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

TransformRef::TransformRef(Transform* t) : go_(t ? t->gameObject() : nullptr) {}
Transform* TransformRef::get() const {
  GameObject* g = go_.get();
  return g ? &g->transform() : nullptr;
}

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

bool parseColor(const nlohmann::json& j, Color& out, std::string& err) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned v[4] = {0, 0, 0, 255};
      for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const std::string byte = s.substr(1 + 2 * i, 2);
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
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

void logMissingComponent(const std::string& where, const std::string& path, const std::string& comp) {
  Log::error(where + ": object '" + path + "' has no " + (comp.empty() ? std::string("component of the needed kind") : "component '" + comp + "'"));
}

bool FieldCodec<TemplateRef>::read(TemplateRef& v, const nlohmann::json& j, BindContext&, std::string& err) {
  if (j.is_null()) return v.name.clear(), true;
  if (j.is_string()) return v.name = j.get<std::string>(), true;
  if (j.is_object() && j.contains("template") && j["template"].is_string()) return v.name = j["template"].get<std::string>(), true;
  err = std::string("expected a template name, got ") + jsonKindName(j);
  return false;
}

}  // namespace gr
