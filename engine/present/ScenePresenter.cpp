#include "engine/present/ScenePresenter.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/assets/MeshLibrary.h"
#include "engine/assets/TextureGen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gr {

MeshHandle ScenePresenter::mesh(const std::string& kind, const std::string& paramsJson, const std::string& part) {
  const std::string key = kind + "|" + paramsJson + "|" + part;
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  MeshHandle h{};
  std::string err;
  const nlohmann::json params = paramsJson.empty() || paramsJson == "null" ? nlohmann::json::object() : nlohmann::json::parse(paramsJson);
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

TextureHandle ScenePresenter::texture(const std::string& kind, const std::string& paramsJson, bool ui) {
  const std::string key = kind + "|" + paramsJson;
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  TextureHandle h{};
  std::string err;
  const nlohmann::json params = paramsJson.empty() || paramsJson == "null" ? nlohmann::json::object() : nlohmann::json::parse(paramsJson);
  ImageData img = TextureGen::build(kind, params, &err);
  if (!img.rgba.empty()) {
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

const RenderMaterial* ScenePresenter::material(const Material& m) {
  auto& slot = materials_[&m];
  if (!slot) slot = std::make_unique<CachedMaterial>();
  if (slot->version == m.version) return &slot->material;
  RenderMaterial r(m.name);
  r.color = m.color;
  if (!m.texture.empty()) r.texture = texture(m.texture, m.textureParams.is_null() ? "" : m.textureParams.dump(), false);
  r.transparent = m.transparent || m.color.a < 0.999f;
  r.unlit = m.unlit;
  if (m.textureScale != Vec2(1, 1)) r.setColor("_MainTex_ST", Color(m.textureScale.x, m.textureScale.y, 0, 0));
  for (const auto& [k, v] : m.floats) r.setFloat(k, v);
  for (const auto& [k, v] : m.colors) r.setColor(k, v);
  for (const auto& [k, v] : m.textures) r.setTexture(k, texture(v, "", false));
  slot->material = std::move(r);
  slot->version = m.version;
  return &slot->material;
}

static ClearMode clearOf(CameraClear c) {
  switch (c) {
    case CameraClear::Skybox: return ClearMode::Sky;
    case CameraClear::SolidColor: return ClearMode::SolidColor;
    case CameraClear::DepthOnly: return ClearMode::DepthOnly;
    default: return ClearMode::Nothing;
  }
}

void ScenePresenter::build(Scene& scene, int dw, int dh, int ww, int wh) {
  RenderList& L = list_;
  L.clear();
  L.width = dw;
  // Quality: the effects from level 1 on; the 3D view at the decided resolution's pixel count,
  // in the window's shape and never above the window's own size.
  L.shadows = L.antialias = Platform::qualityLevel >= 1;
  if (Platform::renderWidth > 0 && Platform::renderHeight > 0 && dw > 0 && dh > 0) {
    const double k = std::min(1.0, std::sqrt(double(Platform::renderWidth) * Platform::renderHeight / (double(dw) * dh)));
    L.sceneWidth = std::max(1, static_cast<int>(dw * k));
    L.sceneHeight = std::max(1, static_cast<int>(dh * k));
  }
  L.height = dh;
  for (Camera* c : Camera::allCameras()) {
    RenderCamera rc;
    rc.position = c->transform().position();
    rc.rotation = c->transform().rotation();
    rc.fieldOfView = c->fieldOfView;
    rc.nearClip = c->nearClipPlane;
    rc.farClip = c->farClipPlane;
    rc.viewport = c->rect;
    rc.clear = clearOf(c->clearFlags);
    rc.background = c->backgroundColor;
    rc.depth = c->depth;
    L.cameras.push_back(rc);
  }
  for (Light* l : scene.FindObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    L.light.direction = l->transform().forward();
    L.light.color = l->color;
    L.light.intensity = l->intensity;
    L.ambient = l->ambient;
    break;
  }
  if (RenderSettings* rs = RenderSettings::current()) {
    if (rs->fog) {
      L.fog.mode = FogMode::Linear;
      L.fog.color = rs->fogColor;
      L.fog.start = rs->fogStart;
      L.fog.end = rs->fogEnd;
    }
    sky_.color = rs->skyHorizon;
    sky_.setColor("_TopColor", rs->skyTop);
    sky_.setColor("_HorizonColor", rs->skyHorizon);
    sky_.setColor("_GroundColor", rs->skyBottom);
    sky_.setFloat("_Rotation", rs->skyRotation);
    L.sky = &sky_;
  }
  const auto renderers = scene.FindObjectsOfType<MeshRenderer>();
  if (byRenderer_.size() > 2 * renderers.size() + 256) {
    // Forget renderers that are gone (broken bottles' shards, earlier scenes).
    std::unordered_map<uint64_t, RendererMesh> live;
    for (MeshRenderer* r : renderers)
      if (auto it = byRenderer_.find(r->instanceId()); it != byRenderer_.end()) live.insert(*it);
    byRenderer_.swap(live);
  }
  for (MeshRenderer* r : renderers) {
    if (!r->isActiveAndEnabled() || r->mesh.empty() || !r->sharedMaterial()) continue;
    MeshDraw d;
    auto cached = byRenderer_.find(r->instanceId());
    if (cached == byRenderer_.end() || cached->second.version != r->meshVersion) {
      const MeshHandle h = mesh(r->mesh, r->meshParams.is_null() ? "" : r->meshParams.dump(), r->part);
      cached = byRenderer_.insert_or_assign(r->instanceId(), RendererMesh{r->meshVersion, h}).first;
    }
    d.mesh = cached->second.mesh;
    if (!d.mesh) continue;
    d.world = r->transform().localToWorld();
    d.material = material(r->drawnMaterial());
    d.layer = 1u << (r->gameObject()->layer & 31);
    d.castShadows = r->castShadows;
    L.meshes.push_back(d);
  }
  for (ParticleSystem* p : scene.FindObjectsOfType<ParticleSystem>()) {
    if (!p->gameObject()->activeInHierarchy()) continue;
    for (const Particle& q : p->particles()) {
      const float t = q.lifetime > 0 ? std::min(1.0f, q.age / q.lifetime) : 1.0f;
      ParticleDraw d;
      d.position = p->worldPosition(q);
      d.size = q.size;
      d.color = q.color;
      (void)t;
      L.particles.push_back(d);
    }
  }
  size_t ti = 0;
  for (TrailRenderer* t : scene.FindObjectsOfType<TrailRenderer>()) {
    if (!t->isActiveAndEnabled() || t->points().size() < 2) continue;
    if (trailPoints_.size() <= ti) trailPoints_.emplace_back();
    auto& pts = trailPoints_[ti++];
    pts.clear();
    // Head first: the newest point is at the end of the trail's list.
    for (auto it = t->points().rbegin(); it != t->points().rend(); ++it) pts.push_back(it->position);
    TrailDraw d;
    d.points = pts;
    d.startWidth = t->startWidth;
    d.endWidth = t->endWidth;
    d.startColor = t->startColor;
    d.endColor = t->endColor;
    d.additive = true;
    L.trails.push_back(d);
  }
  // UI, in screen pixels of the drawable (pointer coordinates are window pixels).
  const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
  texts_.clear();
  const auto graphics = EventSystem::graphicsInDrawOrder();
  texts_.reserve(graphics.size());
  for (Graphic* g : graphics) {
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    const float alpha = g->color.a * g->displayedAlpha();
    if (alpha <= 0.001f) continue;
    Rect r = rt->screenRect();
    r = {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
    UIDraw d;
    d.rect = r;
    d.color = Color(g->color.r, g->color.g, g->color.b, alpha);
    d.pivot = rt->pivot;
    d.rotation = g->transform().localEulerAngles().z;
    if (auto* img = dynamic_cast<Image*>(g)) {
      d.kind = UIKind::Image;
      if (!img->sprite.empty()) d.texture = texture(img->sprite, img->spriteParams.is_null() ? "" : img->spriteParams.dump(), true);
      if (img->type == ImageType::Filled) {
        d.fill = static_cast<UIFill>(static_cast<int>(img->fillMethod) + 1);
        d.fillAmount = img->fillAmount;
        d.fillOrigin = img->fillOrigin;
        d.fillClockwise = img->fillClockwise;
      }
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      if (txt->text.empty()) continue;
      d.kind = UIKind::Text;
      texts_.push_back(txt->text);
      d.text = texts_.back();
      const Canvas* cv = rt->canvas();
      d.fontSize = txt->fontSize * (cv ? cv->scaleFactor() : 1.0f) * sy;
      d.bold = txt->bold;
      const int a = static_cast<int>(txt->alignment);
      d.align = static_cast<HAlign>(a % 3);
      d.valign = static_cast<VAlign>(a / 3);
      d.wrap = true;
      if (txt->outline) {
        d.outline = std::max(1.0f, d.fontSize / 16.0f);
        d.outlineColor = Color(0, 0, 0, 0.85f * alpha);
      }
    }
    L.ui.push_back(d);
  }
}

void ScenePresenter::draw() { renderer_.render(list_); }

}  // namespace gr
