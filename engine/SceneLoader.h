// Builds objects from scene and template data (JSON).
//
// A scene file:    {"objects": [ <object>, ... ]}
// A template file: {"object": <object>}
// An object:
//   {"name": "Gun", "tag": "Player", "layer": 8, "active": true,
//    "position": [0, 1, 0], "rotation": [0, 90, 0] (Euler degrees), "scale": [1, 1, 1],
//    "components": [{"type": "AceButton", "enabled": true, "SelectedButtonType": 12, ...}],
//    "children": [ <object>, ... ]}
// or a copy of a template, with values that differ from it:
//   {"template": "HUD", "name": "HUD", "position": [...], "active": false,
//    "overrides": {"Panel/Shoot": {"AceButton": {"DelayInAction": 0.5}}}}
//    ("" in overrides is the template's own top object; override references are paths in the
//    file that holds the copy).
// References are paths from the top of the file: "Canvas/HUD/Shoot".
//
// Every file is read under the limits below, and a scene is measured (its objects counted,
// through its templates) before anything of it is built: a file beyond a limit is refused whole
// with one error naming the file and the place inside it, and the running scene stays as it is.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace gr {

class BindContext;
class GameObject;
class Scene;
class Transform;

namespace SceneLoader {
// What one scene or template may hold. Far above anything the game ships (a level nests about
// a dozen deep, lists under a hundred entries and builds a few hundred objects), low enough that
// a broken or hostile file is refused before it can exhaust the stack, the memory or the
// player's patience.
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;
inline constexpr int kMaxNesting = 64;          // arrays and objects inside each other, in one file
inline constexpr size_t kMaxEntries = 10000;    // elements of one array, or members of one object
inline constexpr double kMaxMagnitude = 1e9;    // largest number, either sign: no length, count,
                                                // angle or pixel comes near it, and a float
                                                // still holds it with room for products
inline constexpr int kMaxTemplateDepth = 8;     // templates copied inside templates
inline constexpr size_t kMaxObjects = 20000;    // objects one scene builds, its templates' included

// Parses scene data under the limits on nesting, entries and numbers; false with `error` naming
// `where` and the place in it ("at objects[3].children[0].position[0]").
bool parse(const std::string& text, const std::string& where, nlohmann::json& out, std::string& error);
// Checks what a scene's "objects" (or a template's "object") would build: its objects counted
// through every template it copies, template cycles and depth. False with `error` naming the
// file and the place. Templates that cannot be read are left to the build, which logs and skips them.
bool checkScene(const nlohmann::json& objects, const std::string& file, std::string& error);
bool checkTemplate(const std::string& templateName, std::string& error);
// The parsed data of a file under the assets folder (cached); null with `error` set on failure.
// The file is read and parsed under the limits above.
const nlohmann::json* loadFile(const std::string& path, std::string& error);
void clearCache();
// Drops one file from the cache, and what was measured of it, so that its next use reads it
// again (a template that was just rewritten); the rest stays cached.
void forgetFile(const std::string& path);
// Builds one object (and its subtree) under `parent`; not live yet. Null if the entry is not an
// object at all.
GameObject* buildObject(Scene& scene, const nlohmann::json& j, Transform* parent, BindContext& ctx,
                        const std::string& parentPath);
// Builds a template's tree (not live); null with a logged error if the template is missing or
// beyond the limits.
GameObject* buildTemplate(Scene& scene, const std::string& templateName, Transform* parent);
std::string templatePath(const std::string& name);
}  // namespace SceneLoader

}  // namespace gr
