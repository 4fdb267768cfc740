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
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace gr {

class BindContext;
class GameObject;
class Scene;
class Transform;

namespace SceneLoader {
// The parsed data of a file under the assets folder (cached); null with `error` set on failure.
const nlohmann::json* loadFile(const std::string& path, std::string& error);
void clearCache();
// Builds one object (and its subtree) under `parent`; not live yet. Null if the entry is not an
// object at all.
GameObject* buildObject(Scene& scene, const nlohmann::json& j, Transform* parent, BindContext& ctx,
                        const std::string& parentPath);
// Builds a template's tree (not live); null with a logged error if the template is missing.
GameObject* buildTemplate(Scene& scene, const std::string& templateName, Transform* parent);
std::string templatePath(const std::string& name);
}  // namespace SceneLoader

}  // namespace gr
