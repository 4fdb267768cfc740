/*
 * Turns JSON scene and template text into game objects in two passes, so that data beyond a limit
 * fails before any object is built from it. Text goes through parse, where LimitedSax stops at the
 * first broken limit, and parsed files are kept in a cache by path. Measure then walks the
 * entries, following template copies, and remembers what each template builds. buildObject and
 * buildTemplate call each other to create the tree, with a BindContext carrying the current place
 * for errors and the path index. buildObject does no measuring, so a scene's entries need
 * checkScene first, while buildTemplate runs its own check.
 */
#include "engine/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>
#include <vector>

#include "engine/BindContext.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/TextFile.h"

namespace gr {
namespace {
using nlohmann::json;
using SceneLoader::kMaxEntries;
using SceneLoader::kMaxMagnitude;
using SceneLoader::kMaxNesting;
using SceneLoader::kMaxObjects;
using SceneLoader::kMaxTemplateDepth;

// Parsed files by path. A std::map leaves its nodes in place as others are added, so pointers from
// loadFile stay good while nested templates load; they end when clearCache or forgetFile drops the
// entry. No lock guards this map or measuredTemplates, so use both from one thread at a time.
std::map<std::string, json>& cache() {
  static std::map<std::string, json> c;
  return c;
}

// What a template builds, once measured: its objects (its own templates' included) and how many
// templates deep it goes (1 for a template that copies none).
struct Measured {
  size_t objects = 0;
  int height = 0;
};
std::map<std::string, Measured>& measuredTemplates() {  // by file
  static std::map<std::string, Measured> m;
  return m;
}

// A place inside a parsed file: keys and indices from the top.
using PathPart = std::variant<std::string, size_t>;
// Keys are joined with dots and indices put in brackets: "objects", 3, "children" gives
// objects[3].children.
std::string formatPath(const std::vector<PathPart>& parts) {
  std::string out;
  for (const PathPart& p : parts) {
    if (const std::string* k = std::get_if<std::string>(&p))
      out += (out.empty() ? "" : ".") + *k;
    else
      out += "[" + std::to_string(std::get<size_t>(p)) + "]";
  }
  return out.empty() ? "the top" : out;
}

// Builds the document through nlohmann's own DOM builder while holding each limit; the first
// broken limit stops the parse.
class LimitedSax {
 public:
  explicit LimitedSax(json& root) : dom_(root, false) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool b) { return value() && dom_.boolean(b); }
  bool number_integer(json::number_integer_t v) {
    // The checks run left to right: value() counts the element first, so an out-of-range message
    // points at this very number, and the DOM builder gets it only when both pass. 1000000000 is
    // accepted, 1000000001 refused.
    return value() && (inRange(static_cast<double>(v)) || outOfRange(std::to_string(v))) && dom_.number_integer(v);
  }
  bool number_unsigned(json::number_unsigned_t v) {
    return value() && (inRange(static_cast<double>(v)) || outOfRange(std::to_string(v))) && dom_.number_unsigned(v);
  }
  bool number_float(json::number_float_t v, const json::string_t& text) {
    return value() && (inRange(v) || outOfRange(text)) && dom_.number_float(v, text);
  }
  bool string(json::string_t& v) { return value() && dom_.string(v); }
  bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return value() && open(false) && dom_.start_object(n); }
  bool key(json::string_t& k) {
    // The parser reports a key only inside an open object, so depth_ is at least 1 here. The key
    // is stored before the count is tested, so that the message names the member that went over.
    Level& l = levels_[depth_ - 1];
    l.key = k;
    if (++l.count > kMaxEntries) return fail("more than " + std::to_string(kMaxEntries) + " members in one object");
    return dom_.key(k);
  }
  // Only depth_ marks the level closed; its slot stays in levels_ for the next container at this
  // depth.
  bool end_object() { return --depth_, dom_.end_object(); }
  bool start_array(std::size_t n) { return value() && open(true) && dom_.start_array(n); }
  bool end_array() { return --depth_, dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    if (error.empty()) error = std::string(e.what()) + " (byte " + std::to_string(position) + ", " + where() + ")";
    return false;
  }

  std::string error;

 private:
  struct Level {
    bool array = false;
    // Members or elements begun so far, the current one included, so an array's current index is
    // count - 1.
    size_t count = 0;
    std::string key;
  };
  // Every value, container or not, counts as one entry of the array it is in.
  bool value() {
    // The top value and the members of objects pass uncounted, as key() has already counted the
    // member.
    if (depth_ == 0 || !levels_[depth_ - 1].array) return true;
    if (++levels_[depth_ - 1].count > kMaxEntries) return fail("more than " + std::to_string(kMaxEntries) + " elements in one array");
    return true;
  }
  bool open(bool array) {
    // Tested before the level is opened: with 64 open the 65th is refused, and where() still
    // describes the container around it.
    if (static_cast<int>(depth_) >= kMaxNesting)
      return fail("nested deeper than " + std::to_string(kMaxNesting) + " arrays and objects");
    // Grow first and take the reference afterwards, since emplace_back may move the levels.
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& l = levels_[depth_++];  // reused, so a key's text keeps its buffer
    l.array = array;
    l.count = 0;
    return true;
  }
  static bool inRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }
  bool outOfRange(const std::string& text) { return fail("the number " + text + " is out of range (at most 1e9 either way)"); }
  bool fail(const std::string& why) {
    error = why + " at " + where();
    return false;
  }
  // Follows the open levels from the top; one with nothing begun adds no part. For {"objects":
  // [{"position": [0, 2e9 the levels hold key objects, count 1, key position and count 2, which
  // gives objects[0].position[1].
  std::string where() const {
    std::vector<PathPart> parts;
    for (size_t d = 0; d < depth_; ++d) {
      const Level& l = levels_[d];
      if (l.array && l.count > 0)
        parts.emplace_back(l.count - 1);
      else if (!l.array && l.count > 0)
        parts.emplace_back(l.key);
    }
    return formatPath(parts);
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Level> levels_;  // the first depth_ are open
  size_t depth_ = 0;
};

// Counts what a file's entries build, following templates; holds the template limits.
class Measure {
 public:
  std::string error;

  // `entry` is one object entry of `file`; adds what it builds to `objects` and raises `height`
  // to the template depth below it.
  bool object(const json& entry, const std::string& file, size_t& objects, int& height) {
    if (!entry.is_object()) return true;  // the build logs it and skips it
    objects = addCapped(objects, 1);
    if (auto t = entry.find("template"); t != entry.end() && t->is_string()) {
      path_.emplace_back(std::string("template"));
      Measured m;
      const bool ok = copy(t->get<std::string>(), file, m);
      path_.pop_back();
      if (!ok) return false;
      objects = addCapped(objects, m.objects - 1);  // the copy's top object is this entry
      // Object counts add up across siblings, but depth takes the deepest one.
      height = std::max(height, m.height);
    }
    if (auto c = entry.find("children"); c != entry.end() && c->is_array()) {
      path_.emplace_back(std::string("children"));
      for (size_t i = 0; i < c->size(); ++i) {
        path_.emplace_back(i);
        const bool ok = object((*c)[i], file, objects, height);
        path_.pop_back();
        if (!ok) return false;
      }
      path_.pop_back();
    }
    if (objects > kMaxObjects)
      return fail(file, "builds more than " + std::to_string(kMaxObjects) + " objects");
    return true;
  }

  bool list(const json& entries, const std::string& file, size_t& objects, int& height) {
    path_.emplace_back(std::string("objects"));
    for (size_t i = 0; i < entries.size(); ++i) {
      path_.emplace_back(i);
      const bool ok = object(entries[i], file, objects, height);
      path_.pop_back();
      if (!ok) return false;
    }
    path_.pop_back();
    return true;
  }

  // What one copy of the template builds, measured once per file.
  bool copy(const std::string& name, const std::string& fromFile, Measured& out) {
    const std::string file = SceneLoader::templatePath(name);
    // chain_ holds the templates being measured, compared by file. If A copies B and B copies A,
    // the second A is found here and the loop reads A > B > A. The recursion below would not end
    // without this test.
    for (const auto& [n, f] : chain_) {
      if (f != file) continue;
      std::string loop;
      for (const auto& link : chain_) loop += link.first + " > ";
      return fail(fromFile, "template '" + name + "' contains itself (" + loop + name + ")");
    }
    if (auto it = measuredTemplates().find(file); it != measuredTemplates().end()) {
      out = it->second;
    } else {
      std::string err;
      const json* data = SceneLoader::loadFile(file, err);
      if (!data) {  // left to the build, which logs it and skips this copy
        // One object and one level: the entry stays counted and m.objects - 1 adds nothing. The
        // result is not stored, so a file that can be read later is measured then.
        out = {1, 1};
        return true;
      }
      // Keeps the recursion itself bounded: with eight templates open, a ninth is not entered.
      if (static_cast<int>(chain_.size()) >= kMaxTemplateDepth)
        return fail(fromFile, "templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " (at '" + name + "')");
      const json& root = data->contains("object") ? (*data)["object"] : *data;
      chain_.emplace_back(name, file);
      std::vector<PathPart> outer;
      // Errors inside the template name its own file, so their path has to start anew there; the
      // outer path is put back after the walk.
      outer.swap(path_);
      if (data->contains("object")) path_.emplace_back(std::string("object"));
      Measured m;
      const bool ok = object(root, file, m.objects, m.height);
      path_.swap(outer);
      chain_.pop_back();
      if (!ok) return false;
      // A root that is not an object counts as 0. Raising it to 1 keeps m.objects - 1 in object()
      // from wrapping round to a huge size_t.
      m.objects = std::max<size_t>(m.objects, 1);
      m.height += 1;
      measuredTemplates().emplace(file, m);
      out = m;
    }
    // A stored height does not tell where the copy sits, so the templates open around it are
    // added. With two open, a template of height 6 just fits (2 + 6 = 8) and one of height 7 is
    // refused.
    if (static_cast<int>(chain_.size()) + out.height > kMaxTemplateDepth)
      return fail(fromFile, "templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " (at '" + name + "')");
    return true;
  }

 private:
  // Saturates at one above the limit, which is enough to fail the test and keeps the sum from
  // overflowing when templates multiply: 15000 + 15000 gives 20001.
  static size_t addCapped(size_t a, size_t b) { return std::min(a + std::min(b, kMaxObjects + 1), kMaxObjects + 1); }
  bool fail(const std::string& file, const std::string& why) {
    // The place is written out at once, because path_ is only partly unwound after a failure. Use
    // a new Measure for the next check.
    if (error.empty()) error = "file '" + file + "', at " + formatPath(path_) + ": " + why;
    return false;
  }

  std::vector<std::pair<std::string, std::string>> chain_;  // templates being measured: name, file
  std::vector<PathPart> path_;                              // the place in the innermost file
};

// Applies the plain values of an object entry or of a "GameObject" override. An absent key leaves
// the current value, which is how a template copy keeps what its entry does not mention; a bad
// value is reported and leaves it too.
void readTransform(GameObject* g, const nlohmann::json& j, BindContext& ctx) {
  std::string err;
  auto vec = [&](const char* key, auto apply) {
    if (!j.contains(key)) return;
    // Names the key while its value is read, and is cleared afterwards so that a later error is
    // not put down to it.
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
    // For parsed data get<int> cannot wrap a huge number into 0..31, as the parser refuses
    // anything beyond 1e9.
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

// Hands each key to the registered field of that name. An unknown key or a bad value is reported
// and the remaining keys still apply. With componentEntry set, "type" and "enabled" are passed
// over, since they are not registered fields but belong to the entry itself.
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

// Keys are paths below root, and errors show them from the top of the file: with base
// "Canvas/HUD", the key "Panel/Shoot" is reported as "Canvas/HUD/Panel/Shoot". A bad override is
// skipped and the others still apply.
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

// On failure `out` is null again, so the part built before the parse stopped does not reach the
// caller.
bool parse(const std::string& text, const std::string& where, json& out, std::string& error) {
  out = json();
  LimitedSax sax(out);
  if (json::sax_parse(text, &sax) && sax.error.empty()) return true;
  error = "file '" + where + "' is refused: " + (sax.error.empty() ? std::string("not valid JSON") : sax.error);
  out = json();
  return false;
}

// `objects` must be an array: indexing any other non-empty value by number makes the JSON library
// throw. One count runs through the whole list, so the object limit holds for the scene
// altogether.
bool checkScene(const json& objects, const std::string& file, std::string& error) {
  Measure m;
  size_t count = 0;
  int height = 0;
  if (m.list(objects, file, count, height)) return true;
  error = m.error;
  return false;
}

bool checkTemplate(const std::string& templateName, std::string& error) {
  Measure m;
  Measured out;
  if (m.copy(templateName, templatePath(templateName), out)) return true;
  error = m.error;
  return false;
}

// Only a successful parse is cached, so a file that failed is read again on the next request.
const json* loadFile(const std::string& path, std::string& error) {
  auto it = cache().find(path);
  if (it != cache().end()) return &it->second;
  std::string text;
  if (!readTextFile(path, kMaxFileBytes, text, error)) return nullptr;
  json data;
  if (!parse(text, path, data, error)) return nullptr;
  return &cache().emplace(path, std::move(data)).first->second;
}

void clearCache() {
  cache().clear();
  measuredTemplates().clear();
}

void forgetFile(const std::string& path) {
  cache().erase(path);
  measuredTemplates().erase(path);
}

std::string templatePath(const std::string& name) { return Engine::get().assetPath("templates/" + name + ".json"); }

// Makes the object or template copy first, then adds components, then children, so those of a
// copy's entry come on top of what the template has. Bad parts are reported and skipped, but a
// template that cannot be built drops the whole entry, children included. Deferred references are
// left to the caller, which must resolve them once the tree is complete, as buildTemplate does.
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
    // The template indexed its objects in its own context, with paths from its own top. They are
    // entered again under this file's paths, before the overrides are read, so that references in
    // this file can reach into the copy.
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
          // Marks where new children begin, on the rule that onBuilt appends them: with 2 before
          // and 4 after, those at 2 and 3 are indexed. The fields have been read by now, but
          // deferred references are still open.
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
      // The result is not needed: a child that failed has been reported, and its siblings still
      // build.
      for (const auto& k : kids) buildObject(scene, k, &g->transform(), ctx, path);
    }
  }
  // Building the children moved this to their paths; it is put back for whatever the caller
  // reports next.
  ctx.objectPath = path;
  return g;
}

// Recurses through buildObject for templates inside this one. The check before the build is what
// makes that end, since it refuses cycles and too much depth.
GameObject* buildTemplate(Scene& scene, const std::string& templateName, Transform* parent) {
  const std::string file = templatePath(templateName);
  std::string err;
  const nlohmann::json* data = loadFile(file, err);
  if (!data) {
    Log::error("Template '" + templateName + "': " + err);
    return nullptr;
  }
  // Measured once per file; the copies inside it then find their own measures at once.
  if (!checkTemplate(templateName, err)) {
    Log::error("Template '" + templateName + "' is refused: " + err);
    return nullptr;
  }
  const nlohmann::json& root = data->contains("object") ? (*data)["object"] : *data;
  // Each copy has its own context, so its paths start at the template's top object and two copies
  // of one template do not mix. Its references are resolved before the caller applies overrides.
  BindContext ctx;
  ctx.file = file;
  GameObject* g = buildObject(scene, root, parent, ctx, "");
  ctx.resolveDeferred();
  return g;
}

}  // namespace SceneLoader
}  // namespace gr
