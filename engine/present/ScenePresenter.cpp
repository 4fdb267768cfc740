#include "engine/present/ScenePresenter.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/present/AdaptiveQuality.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/RectTransform.h"

namespace gr {

namespace {

ClearMode clearOf(CameraClear c) {
  switch (c) {
    case CameraClear::Skybox: return ClearMode::Sky;
    case CameraClear::SolidColor: return ClearMode::SolidColor;
    case CameraClear::DepthOnly: return ClearMode::DepthOnly;
    default: return ClearMode::Nothing;
  }
}

std::string paramsText(const nlohmann::json& params) { return params.is_null() ? "" : params.dump(); }

}  // namespace

void ScenePresenter::build(Scene& scene, int dw, int dh, int ww, int wh) {
  list_.clear();
  list_.width = dw;
  // Quality: the steps the adaptive quality chose; else the run's one-time decision, the effects
  // from level 1 on (at the window's own size) and otherwise the 3D view at the decided
  // resolution's pixel count, in the window's shape and never above the window's own size.
  const AdaptiveQuality& aq = AdaptiveQuality::get();
  if (aq.inCharge()) {
    const QualitySteps q = aq.steps();
    list_.shadows = q.shadows();
    list_.shadowMapSize = q.shadowMapSize;
    list_.antialias = q.smooth();
    list_.samples = q.samples;
    list_.edgeFilter = q.edgeFilter;
    if (q.renderScale < 1.0f && dw > 0 && dh > 0) {
      list_.sceneWidth = std::max(1, static_cast<int>(dw * q.renderScale));
      list_.sceneHeight = std::max(1, static_cast<int>(dh * q.renderScale));
    }
  } else {
    list_.shadows = list_.antialias = Platform::qualityLevel >= 1;
    if (!list_.antialias && Platform::renderWidth > 0 && Platform::renderHeight > 0 && dw > 0 && dh > 0) {
      const double k = std::min(1.0, std::sqrt(double(Platform::renderWidth) * Platform::renderHeight / (double(dw) * dh)));
      list_.sceneWidth = std::max(1, static_cast<int>(dw * k));
      list_.sceneHeight = std::max(1, static_cast<int>(dh * k));
    }
  }
  list_.height = dh;
  // Cameras: the enabled ones on active objects, in depth order.
  addCameras();
  // Light: the first active light gives the direction, colour and ambient.
  addLight(scene);
  // Look: the render settings' fog and sky.
  addLook();
  // Meshes: every active mesh renderer with a mesh and a material.
  addMeshes(scene);
  addMergedModels(scene);
  // Particles of the active particle systems, in world space.
  addParticles(scene);
  // Trails, head first.
  addTrails(scene);
  // Cameras that draw into offscreen targets (drawn first, in draw()).
  addTargetCameras();
  // UI, in screen pixels of the drawable (pointer coordinates are window pixels).
  addUI(ww > 0 ? static_cast<float>(dw) / ww : 1.0f, wh > 0 ? static_cast<float>(dh) / wh : 1.0f);
}

void ScenePresenter::draw() {
  drawTargets();
  renderer_.render(list_);
}

void ScenePresenter::addTargetCameras() {
  targetDraws_.clear();
  for (Camera* c : Camera::targetCameras()) {
    if (!c->gameObject()->activeInHierarchy() || (c->pendingRenders() == 0 && !c->isActiveAndEnabled())) continue;
    TargetDraw t;
    t.source = c;
    t.camera = c->renderCamera();
    t.camera.viewport = {0, 0, 1, 1};
    t.name = c->targetTexture;
    t.width = std::clamp(static_cast<int>(std::lround(c->targetSize.x)), 1, 4096);
    t.height = std::clamp(static_cast<int>(std::lround(c->targetSize.y)), 1, 4096);
    targetDraws_.push_back(std::move(t));
  }
}

// Each target camera sees the frame's world (its meshes, light, look and effects), no UI, plain
// quality: a picture for the UI to show, made at its own size.
void ScenePresenter::drawTargets() {
  for (const TargetDraw& t : targetDraws_) {
    PresenterCache::NamedTarget& nt = cache_.target(t.name, t.width, t.height);
    if (!nt.target) continue;
    targetList_ = list_;
    targetList_.ui.clear();
    targetList_.cameras.assign(1, t.camera);
    targetList_.width = t.width;
    targetList_.height = t.height;
    targetList_.framebuffer = nt.target.framebuffer;
    targetList_.shadows = targetList_.antialias = false;
    targetList_.sceneWidth = targetList_.sceneHeight = 0;
    renderer_.render(targetList_);
    nt.drawn = true;
    t.source->takeRender();  // the request is met
  }
  targetDraws_.clear();
}

void ScenePresenter::addCameras() {
  for (Camera* c : Camera::allCameras()) {
    RenderCamera rc;
    rc.position = c->transform().position();
    rc.rotation = c->transform().rotation();
    rc.fieldOfView = c->fieldOfView;
    rc.minHorizontalFieldOfView = c->minHorizontalFieldOfView;
    rc.nearClip = c->nearClipPlane;
    rc.farClip = c->farClipPlane;
    rc.viewport = c->rect;
    rc.clear = clearOf(c->clearFlags);
    rc.background = c->backgroundColor;
    rc.depth = c->depth;
    list_.cameras.push_back(rc);
  }
}

void ScenePresenter::addLight(Scene& scene) {
  for (Light* l : scene.FindObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    list_.light.direction = l->transform().forward();
    list_.light.color = l->color;
    list_.light.intensity = l->intensity;
    list_.ambient = l->ambient;
    break;
  }
}

void ScenePresenter::addLook() {
  RenderSettings* rs = RenderSettings::current();
  if (!rs) return;
  if (rs->fog) {
    list_.fog.mode = FogMode::Linear;
    list_.fog.color = rs->fogColor;
    list_.fog.start = rs->fogStart;
    list_.fog.end = rs->fogEnd;
  }
  sky_.color = rs->skyHorizon;
  sky_.setColor("_TopColor", rs->skyTop);
  sky_.setColor("_HorizonColor", rs->skyHorizon);
  sky_.setColor("_GroundColor", rs->skyBottom);
  sky_.setFloat("_Rotation", rs->skyRotation);
  list_.sky = &sky_;
}

void ScenePresenter::addMeshes(Scene& scene) {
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
      const MeshHandle h = cache_.mesh(r->mesh, paramsText(r->meshParams), r->part);
      cached = byRenderer_.insert_or_assign(r->instanceId(), RendererMesh{r->meshVersion, h}).first;
    }
    d.mesh = cached->second.mesh;
    if (!d.mesh) continue;
    d.world = r->transform().localToWorld();
    d.material = cache_.material(r->drawnMaterial());
    d.layer = 1u << (r->gameObject()->layer & 31);
    d.castShadows = r->castShadows;
    list_.meshes.push_back(d);
  }
}

void ScenePresenter::addMergedModels(Scene& scene) {
  ++frame_;
  for (ModelRenderer* m : scene.FindObjectsOfType<ModelRenderer>()) {
    if (!m->drawAsOne || !m->isActiveAndEnabled()) continue;
    uint64_t version = 0;
    const MeshData* mesh = m->mergedMesh(version);
    if (!mesh || mesh->indices.empty()) continue;
    MergedModel& mm = merged_[m->instanceId()];
    mm.frame = frame_;
    if (!mm.mesh || mm.version != version) {
      mergedVertices_.clear();
      for (const Vertex& v : mesh->vertices) mergedVertices_.push_back({v.position, v.normal, v.color, v.uv});
      const MeshView view{mergedVertices_, mesh->indices};
      if (!mm.mesh)
        mm.mesh = renderer_.createMesh(view, true);
      else
        renderer_.updateMesh(mm.mesh, view);
      mm.version = version;
    }
    if (!mm.mesh) continue;
    MeshDraw d;
    d.mesh = mm.mesh;
    d.world = m->transform().localToWorld();
    d.material = cache_.material(m->mergedMaterial());
    d.layer = 1u << (m->gameObject()->layer & 31);
    d.castShadows = m->castShadows;
    list_.meshes.push_back(d);
  }
  // Models that are gone (an earlier scene's) give their meshes back.
  for (auto it = merged_.begin(); it != merged_.end();) {
    if (it->second.frame == frame_) {
      ++it;
      continue;
    }
    if (it->second.mesh) renderer_.destroyMesh(it->second.mesh);
    it = merged_.erase(it);
  }
}

void ScenePresenter::addParticles(Scene& scene) {
  for (ParticleSystem* p : scene.FindObjectsOfType<ParticleSystem>()) {
    if (!p->gameObject()->activeInHierarchy()) continue;
    for (const Particle& q : p->particles()) {
      ParticleDraw d;
      d.position = p->worldPosition(q);
      d.size = q.size;
      d.color = q.color;
      list_.particles.push_back(d);
    }
  }
}

void ScenePresenter::addTrails(Scene& scene) {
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
    list_.trails.push_back(d);
  }
}

void ScenePresenter::addUI(float sx, float sy) {
  texts_.clear();
  const auto graphics = EventSystem::graphicsInDrawOrder();
  texts_.reserve(graphics.size());  // the list keeps views of these strings: no reallocation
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
    d.fade = g->displayedAlpha();
    d.pivot = rt->pivot;
    d.rotation = g->transform().localEulerAngles().z;
    if (auto* img = dynamic_cast<Image*>(g)) {
      d.kind = UIKind::Image;
      if (const TextureHandle shot = img->renderTexture.empty() ? TextureHandle{} : cache_.drawnTarget(img->renderTexture)) {
        d.texture = shot;
        d.uv = {0, 1, 1, -1};  // the target's rows go up from the bottom
      } else if (!img->sprite.empty()) {
        d.texture = cache_.texture(img->sprite, paramsText(img->spriteParams), true);
      } else if (!img->renderTexture.empty()) {
        continue;  // nothing to show until the target is drawn
      }
      if (img->type == ImageType::Filled) {
        d.fill = static_cast<UIFill>(static_cast<int>(img->fillMethod) + 1);
        d.fillAmount = img->fillAmount;
        d.fillOrigin = img->fillOrigin;
        d.fillClockwise = img->fillClockwise;
      }
      d.modifier = img->vertexModifier;
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      if (txt->text.empty()) continue;
      d.kind = UIKind::Text;
      const Canvas* cv = rt->canvas();
      // A text grows and shrinks with its rectangle's scale (a punch, a pulse), as images do.
      d.fontSize = txt->fontSize * (cv ? cv->scaleFactor() : 1.0f) * TextMetrics::scaleOf(*rt) * sy;
      if (txt->shrinkToFit) d.fontSize = TextMetrics::fittedPixelSize(*txt, d.fontSize, d.rect.width);
      if (d.fontSize < 1.0f) continue;  // shrunk to nothing (a tween from scale 0, say)
      texts_.push_back(txt->text);
      d.text = texts_.back();
      d.bold = txt->bold;
      const int a = static_cast<int>(txt->alignment);
      d.align = static_cast<HAlign>(a % 3);
      d.valign = static_cast<VAlign>(a / 3);
      d.wrap = !txt->shrinkToFit;
      if (txt->outline) {
        d.outline = std::max(1.0f, d.fontSize / 16.0f);
        d.outlineColor = Color(0, 0, 0, 0.85f * alpha);
      }
    }
    list_.ui.push_back(d);
  }
}

}  // namespace gr
