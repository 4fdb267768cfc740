#include "engine/SceneLoader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/BindContext.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"

namespace gr {
namespace {
std::map<std::string, nlohmann::json>& cache() {
  static std::map<std::string, nlohmann::json> c;
  return c;
}

void readTransform(GameObject* g, const nlohmann::json& j, BindContext& ctx) {
  std::string err;
  auto vec = [&](const char* key, auto apply) {
    if (!j.contains(key)) return;
    ctx.field = key;
    Vec3 v;
    if (FieldCodec<Vec3>::read(v, j[key], ctx, err))
      apply(v);
    else
      ctx.error(err);
    ctx.field.clear();
  };
  vec("position", [&](Vec3 v) { g->transform().setLocalPosition(v); });
  vec("rotation", [&](Vec3 v) { g->transform().setLocalEulerAngles(v); });
  vec("scale", [&](Vec3 v) { g->transform().setLocalScale(v); });
  if (j.contains("tag")) {
    if (j["tag"].is_string())
      g->tag = j["tag"].get<std::string>();
    else
      ctx.field = "tag", ctx.error("expected a string"), ctx.field.clear();
  }
  if (j.contains("layer")) {
    if (j["layer"].is_number_integer() && j["layer"].get<int>() >= 0 && j["layer"].get<int>() < 32)
      g->layer = j["layer"].get<int>();
    else
      ctx.field = "layer", ctx.error("expected an integer from 0 to 31"), ctx.field.clear();
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean())
      g->activeSelfRaw() = j["active"].get<bool>();
    else
      ctx.field = "active", ctx.error("expected true or false"), ctx.field.clear();
  }
}

void readFields(Component* c, const nlohmann::json& fields, BindContext& ctx, bool componentEntry) {
  const TypeInfo* t = c->type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& key = it.key();
    if (componentEntry && (key == "type" || key == "enabled")) continue;
    ctx.field = key;
    const FieldInfo* f = t ? t->field(key) : nullptr;
    if (!f) {
      ctx.error("no such field");
      continue;
    }
    std::string err;
    if (!f->read(c, it.value(), ctx, err)) ctx.error(err);
  }
  ctx.field.clear();
}

void readEnabled(Component* c, const nlohmann::json& e, BindContext& ctx) {
  if (!e.contains("enabled")) return;
  if (e["enabled"].is_boolean())
    c->enabledRaw() = e["enabled"].get<bool>();
  else
    ctx.field = "enabled", ctx.error("expected true or false"), ctx.field.clear();
}

void applyOverrides(GameObject* root, const nlohmann::json& ov, BindContext& ctx) {
  if (!ov.is_object()) {
    ctx.field = "overrides";
    ctx.error("expected an object of paths");
    ctx.field.clear();
    return;
  }
  const std::string base = ctx.objectPath;
  for (auto it = ov.begin(); it != ov.end(); ++it) {
    GameObject* target = it.key().empty() ? root : nullptr;
    if (!target) {
      Transform* t = root->transform().Find(it.key());
      target = t ? t->gameObject() : nullptr;
    }
    ctx.objectPath = base + (it.key().empty() ? "" : "/" + it.key());
    if (!target) {
      ctx.error("override names no object inside the template");
      continue;
    }
    if (!it.value().is_object()) {
      ctx.error("override must map component kinds to field values");
      continue;
    }
    for (auto c = it.value().begin(); c != it.value().end(); ++c) {
      ctx.component = c.key();
      if (c.key() == "GameObject") {  // the object's own values: name, tag, active, position...
        readTransform(target, c.value(), ctx);
        continue;
      }
      Component* comp = target->GetComponent(c.key());
      if (!comp) {
        ctx.error("no such component on the template's object");
        continue;
      }
      if (!c.value().is_object()) {
        ctx.error("expected an object of field values");
        continue;
      }
      readEnabled(comp, c.value(), ctx);
      readFields(comp, c.value(), ctx, true);
    }
    ctx.component.clear();
  }
  ctx.objectPath = base;
}

void indexTree(GameObject* g, const std::string& path, BindContext& ctx) {
  ctx.byPath.emplace(path, g);
  for (Transform* c : g->transform().children()) indexTree(c->gameObject(), path + "/" + c->gameObject()->name, ctx);
}
}  // namespace

namespace SceneLoader {

const nlohmann::json* loadFile(const std::string& path, std::string& error) {
  auto it = cache().find(path);
  if (it != cache().end()) return &it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open file '" + path + "'";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    auto [pos, ok] = cache().emplace(path, nlohmann::json::parse(ss.str()));
    return &pos->second;
  } catch (const nlohmann::json::parse_error& e) {
    error = "file '" + path + "' is not valid JSON: " + e.what();
    return nullptr;
  }
}

void clearCache() { cache().clear(); }

std::string templatePath(const std::string& name) { return Engine::get().assetPath("templates/" + name + ".json"); }

GameObject* buildObject(Scene& scene, const nlohmann::json& j, Transform* parent, BindContext& ctx,
                        const std::string& parentPath) {
  if (!j.is_object()) {
    ctx.objectPath = parentPath;
    ctx.error(std::string("an object entry must be a JSON object, got ") + jsonKindName(j));
    return nullptr;
  }
  std::string name = "GameObject";
  if (j.contains("name")) {
    if (j["name"].is_string())
      name = j["name"].get<std::string>();
    else
      ctx.objectPath = parentPath, ctx.field = "name", ctx.error("expected a string"), ctx.field.clear();
  }
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.objectPath = path;
  ctx.component.clear();

  GameObject* g = nullptr;
  if (j.contains("template")) {
    if (!j["template"].is_string()) {
      ctx.field = "template";
      ctx.error("expected a template name");
      ctx.field.clear();
      return nullptr;
    }
    g = buildTemplate(scene, j["template"].get<std::string>(), parent);
    if (!g) {
      ctx.error("template '" + j["template"].get<std::string>() + "' could not be built");
      return nullptr;
    }
    if (j.contains("name")) g->name = name;
    readTransform(g, j, ctx);
    indexTree(g, path, ctx);
    if (j.contains("overrides")) applyOverrides(g, j["overrides"], ctx);
  } else {
    g = scene.newObject(name);
    if (parent) g->transform().SetParent(parent, false);
    readTransform(g, j, ctx);
    ctx.byPath.emplace(path, g);
  }

  if (j.contains("components")) {
    const auto& comps = j["components"];
    if (!comps.is_array()) {
      ctx.field = "components";
      ctx.error("expected an array of components");
      ctx.field.clear();
    } else {
      for (const auto& e : comps) {
        ctx.objectPath = path;
        ctx.component.clear();
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) {
          ctx.error("a component entry needs a \"type\" naming its kind");
          continue;
        }
        const std::string kind = e["type"].get<std::string>();
        ctx.component = kind;
        auto c = Registry::create(kind);
        if (!c) {
          ctx.error("no component kind named '" + kind + "'");
          continue;
        }
        Component* raw = g->addComponent(std::move(c));
        readEnabled(raw, e, ctx);
        readFields(raw, e, ctx, true);
        if (raw->type() && raw->type()->onBuilt) {
          const size_t before = g->transform().childCount();
          raw->type()->onBuilt(raw);
          // What it added can be referred to like any other child.
          for (size_t k = before; k < static_cast<size_t>(g->transform().childCount()); ++k) {
            GameObject* kid = g->transform().GetChild(static_cast<int>(k))->gameObject();
            indexTree(kid, path + "/" + kid->name, ctx);
          }
        }
      }
      ctx.component.clear();
    }
  }
  if (j.contains("children")) {
    const auto& kids = j["children"];
    if (!kids.is_array()) {
      ctx.field = "children";
      ctx.error("expected an array of objects");
      ctx.field.clear();
    } else {
      for (const auto& k : kids) buildObject(scene, k, &g->transform(), ctx, path);
    }
  }
  ctx.objectPath = path;
  return g;
}

GameObject* buildTemplate(Scene& scene, const std::string& templateName, Transform* parent) {
  const std::string file = templatePath(templateName);
  std::string err;
  const nlohmann::json* data = loadFile(file, err);
  if (!data) {
    Log::error("Template '" + templateName + "': " + err);
    return nullptr;
  }
  const nlohmann::json& root = data->contains("object") ? (*data)["object"] : *data;
  BindContext ctx;
  ctx.file = file;
  GameObject* g = buildObject(scene, root, parent, ctx, "");
  ctx.resolveDeferred();
  return g;
}

}  // namespace SceneLoader
}  // namespace gr
