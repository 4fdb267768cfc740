/*
 * Keeps the process-wide table of component kinds and answers lookups by name or C++ type. The
 * registration macros fill it through define during static initialisation; later, create builds
 * components by name. A kind stores its base only as a C++ type, so inherited lookups go from type
 * to name to TypeInfo at each step up the chain.
 */
#include "engine/Reflect.h"

#include <cxxabi.h>
#include <cstdlib>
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
// A function-local static is built on first use, so registrations in other source files can run in
// any order during static initialisation.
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
  // emplace leaves an existing entry alone: a type defined under two names keeps the first here,
  // though both names are findable.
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
  // Set only after construction, so a component's constructor cannot rely on type_.
  c->type_ = t;
  return c;
}

const TypeInfo* TypeInfo::base() const {
  if (!baseType) return nullptr;
  return Registry::find(Registry::nameOf(*baseType));
}

// The search starts at the most derived kind, so its field hides a base field of the same name;
// allFields lists both.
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

std::string typeNameOf(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : t.name();
  // __cxa_demangle returns a malloc'd buffer, or null on failure, which free accepts.
  std::free(d);
  for (const std::string drop : {"gr::", "(anonymous namespace)::"})
    for (size_t at; (at = out.find(drop)) != std::string::npos;) out.erase(at, drop.size());
  return out;
}

TransformRef::TransformRef(Transform* t) : go_(t ? t->gameObject() : nullptr) {}
Transform* TransformRef::get() const {
  GameObject* g = go_.get();
  return g ? &g->transform() : nullptr;
}

}  // namespace gr
