/*
 * Turns descriptions of meshes, textures, materials and render targets into renderer objects,
 * keeping each result so that repeated requests reuse it. Meshes and textures are looked up by a
 * text key and built on the first request; a material resolves its textures through the same
 * texture cache and is rebuilt when its version number moves. Named targets are kept by name and
 * follow the size asked for. Failures are kept as well, so a broken asset costs one attempt rather
 * than one per request.
 */
#include "engine/present/PresenterCache.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/assets/TextureGen.h"
#include "engine/image/Picture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Renderers.h"

namespace gr {

namespace {

// Empty text and the text "null" both become an empty object, so builders get an object in either
// case; text that is not valid JSON makes parse throw.
nlohmann::json paramsOf(const std::string& paramsJson) {
  return paramsJson.empty() || paramsJson == "null" ? nlohmann::json::object() : nlohmann::json::parse(paramsJson);
}

}  // namespace

MeshHandle PresenterCache::mesh(const std::string& kind, const std::string& paramsJson, const std::string& part) {
  // Parameters are compared as text: the same values written in another order or spacing give a
  // second mesh.
  const std::string key = kind + "|" + paramsJson + "|" + part;
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  MeshHandle h{};
  std::string err;
  const nlohmann::json params = paramsOf(paramsJson);
  if (part.empty()) {
    MeshData m = MeshLibrary::build(kind, params, &err);
    if (!m.empty()) h = renderer_.createMesh(m);
  } else {
    Model model = MeshLibrary::buildModel(kind, params, &err);
    if (const ModelPart* p = model.part(part))
      h = renderer_.createMesh(p->mesh);
    else if (err.empty())
      err = "model '" + kind + "' has no part '" + part + "'";
  }
  if (!err.empty()) Log::error("Mesh " + key + ": " + err);
  meshes_.emplace(key, h);  // a failure is remembered too: one log line, not one a frame
  return h;
}

TextureHandle PresenterCache::texture(const std::string& kind, const std::string& paramsJson, bool ui) {
  const std::string key = kind + "|" + paramsJson;
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  TextureHandle h{};
  std::string err;
  // A picture from outside (a download) under its sprite name, else a texture made by code.
  const PicturePtr picture = Pictures::find(kind);
  ImageData img = picture ? ImageData{} : TextureGen::build(kind, paramsOf(paramsJson), &err);
  if (picture) {
    TextureOptions o;
    o.filter = TextureFilter::Linear;
    o.wrap = TextureWrap::Clamp;
    h = renderer_.createTexture(ImageView{picture->width, picture->height, picture->rgba.data()}, o);
  } else if (!img.rgba.empty()) {
    TextureOptions o;
    if (ui) {
      o.filter = TextureFilter::Linear;
      o.wrap = TextureWrap::Clamp;
    }
    h = renderer_.createTexture(ImageView{img.width, img.height, img.rgba.data()}, o);
  } else {
    Log::error("Texture " + key + ": " + err);
  }
  textures_.emplace(key, h);
  return h;
}

const RenderMaterial* PresenterCache::material(const Material& m) {
  auto& slot = materials_[&m];
  if (!slot) slot = std::make_unique<CachedMaterial>();
  // The version is the only sign of change: an edit to the material that leaves it alone keeps the
  // old result in use.
  if (slot->version == m.version) return &slot->material;
  RenderMaterial r(m.name);
  r.color = m.color;
  // Null parameters are passed as "" rather than dumped as "null", so the key matches that of the
  // extra textures below.
  if (!m.texture.empty()) r.texture = texture(m.texture, m.textureParams.is_null() ? "" : m.textureParams.dump(), false);
  // An alpha below 0.999 turns on transparency even when the flag is off: 254/255 is about 0.996
  // and counts.
  r.transparent = m.transparent || m.color.a < 0.999f;
  r.unlit = m.unlit;
  r.doubleSided = m.doubleSided;
  if (m.textureScale != Vec2(1, 1)) r.setColor("_MainTex_ST", Color(m.textureScale.x, m.textureScale.y, 0, 0));
  for (const auto& [k, v] : m.floats) r.setFloat(k, v);
  for (const auto& [k, v] : m.colors) r.setColor(k, v);
  for (const auto& [k, v] : m.textures) r.setTexture(k, texture(v, "", false));
  // Assigned into the existing object, so pointers handed out earlier stay valid and see the new
  // values.
  slot->material = std::move(r);
  slot->version = m.version;
  return &slot->material;
}

PresenterCache::NamedTarget& PresenterCache::target(const std::string& name, int width, int height) {
  NamedTarget& t = targets_[name];
  if (t.target && (t.target.width != width || t.target.height != height)) {
    renderer_.destroyTarget(t.target);
    // The new surface has no picture yet, so drawnTarget must not offer it.
    t.drawn = false;
  }
  // After a failed creation no further attempt is made under this name, whatever size is asked
  // for.
  if (!t.target && !t.failed) {
    t.target = renderer_.createTarget(width, height);
    t.failed = !t.target;
  }
  return t;
}

TextureHandle PresenterCache::drawnTarget(const std::string& name) const {
  // Looks up with find, so asking for an unknown name adds no entry.
  const auto it = targets_.find(name);
  return it != targets_.end() && it->second.drawn ? it->second.target.texture : TextureHandle{};
}

}  // namespace gr
