#include "engine/render/Renderer.h"

#include "engine/render/CoveredScene.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/ShadowPass.h"

#include <SDL2/SDL.h>
#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/render/EffectsPass.h"
#include "engine/render/MeshPass.h"
#include "engine/render/Projection.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SkyPass.h"
#include "engine/render/UIPass.h"

namespace gr {

namespace {

// A camera's viewport in whole pixels of the target.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

Viewport viewportOf(const RenderCamera& cam, int tw, int th) {
  const Rect px = cameraPixelRect(cam, tw, th);
  Viewport v;
  v.x = static_cast<int>(std::lround(px.x));
  v.y = static_cast<int>(std::lround(px.y));
  v.w = static_cast<int>(std::lround(px.x + px.width)) - v.x;
  v.h = static_cast<int>(std::lround(px.y + px.height)) - v.y;
  return v;
}

// Whether a camera that clears to the sky draws the dome. An orthographic view has no horizon to
// speak of: its sky is the horizon's colour.
bool drawsSky(const RenderList& list, const RenderCamera& cam) {
  return cam.clear == ClearMode::Sky && list.sky && !cam.orthographic;
}

// Clears only the camera's viewport, as the camera asks: colour (its background, or the sky's
// horizon when the dome is not drawn) and depth, depth alone, or nothing.
void clearViewport(const RenderList& list, const RenderCamera& cam, const Viewport& vp, int tw, int th) {
  glViewport(vp.x, vp.y, vp.w, vp.h);
  GLbitfield clear = 0;
  if (cam.clear == ClearMode::SolidColor || (cam.clear == ClearMode::Sky && !drawsSky(list, cam))) {
    const Color c = cam.clear == ClearMode::Sky && list.sky ? list.sky->getColor("_HorizonColor", list.sky->color)
                                                             : cam.background;
    glClearColor(c.r, c.g, c.b, c.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (cam.clear != ClearMode::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
  if (!clear) return;
  const bool whole = vp.x == 0 && vp.y == 0 && vp.w == tw && vp.h == th;
  if (!whole) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.w, vp.h);
  }
  glDepthMask(GL_TRUE);
  glClear(clear);
  if (!whole) glDisable(GL_SCISSOR_TEST);
}

}  // namespace

struct Renderer::Impl {
  bool ready = false;
  RenderContext ctx;
  MeshPass meshes;
  SkyPass sky;
  EffectsPass effects;
  UIPass ui;
  CoveredScene covered;
  ShadowPass shadow;
  SceneTarget sceneTarget;
  SceneTarget resolved;  // a multisampled world resolved at its own size, to be stretched
  unsigned copyVertexArray = 0;  // none of its own attributes: the copy's triangle is made in its shader
  int depthAskedOf = -1;         // the framebuffer whose depth buffer the driver was asked about...
  bool depthAnswer = true;       // ...and its answer (a window keeps hers for its whole life)
  std::vector<uint32_t> cameraOrder;  // reused, so a steady frame allocates nothing
  std::unordered_map<unsigned, unsigned> targetDepth;  // offscreen targets' depth buffers, by framebuffer

  // Whether the framebuffer the frame goes to has a depth buffer; the driver is asked again only
  // when another one is bound (getters are round trips in a browser).
  bool targetHasDepth() {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (bound != depthAskedOf) {
      GLint type = GL_NONE;
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, bound == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
      depthAskedOf = bound;
      depthAnswer = type != GL_NONE;
    }
    return depthAnswer;
  }

  // The world's framebuffer onto the target (bound again afterwards), stretched over tw x th:
  // one textured triangle when the framebuffer is a texture (the software rasteriser draws it in
  // a fraction of what its blit costs), else a blit (multisampled, or no copy program).
  void show(SceneTarget& world, int tw, int th, bool filter = false) {
    const unsigned tex = world.colorTexture();
    ShaderProgram* p = !tex || !copyVertexArray ? nullptr : filter ? ctx.shaders.edge() : ctx.shaders.copy();
    if (!p && filter && tex && copyVertexArray) p = ctx.shaders.copy();  // no edge filter here: a plain copy
    if (!p) {
      world.resolve(tw, th);
      return;
    }
    world.unbind();
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, tw, th);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    ctx.state.setCull(false);
    ctx.state.useAlways(*p);
    ctx.state.bindVertexArray(copyVertexArray);
    ctx.state.bindTexture(0, tex);
    // The filter blends between texels: the texture is read linearly while it draws.
    const bool linear = filter && p->screen >= 0;
    if (linear) {
      glUniform2f(p->screen, static_cast<float>(world.width()), static_cast<float>(world.height()));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (linear) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
  }

  // Cameras in depth order; ties keep the list's order.
  const std::vector<uint32_t>& camerasInDepthOrder(const RenderList& list) {
    cameraOrder.clear();
    for (uint32_t i = 0; i < list.cameras.size(); ++i) cameraOrder.push_back(i);
    std::stable_sort(cameraOrder.begin(), cameraOrder.end(),
                     [&](uint32_t a, uint32_t b) { return list.cameras[a].depth < list.cameras[b].depth; });
    return cameraOrder;
  }

  // Every camera, in depth order: clear, opaque, sky, transparent, particles and trails.
  void drawCameras(const RenderList& list, int tw, int th) {
    // A frame without cameras is black under its UI.
    glViewport(0, 0, tw, th);
    if (list.cameras.empty()) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    for (uint32_t ci : camerasInDepthOrder(list)) {
      const RenderCamera& cam = list.cameras[ci];
      const Viewport vp = viewportOf(cam, tw, th);
      if (vp.empty()) continue;
      // Clear: the camera's viewport only, to its background or the sky's horizon, and its depth.
      clearViewport(list, cam, vp, tw, th);
      ctx.state.setCamera(cam, vp.w, vp.h);
      // Shadows (quality 1): the sun's depth map for this camera, then back to the view.
      ctx.state.shadows = false;
      if (list.shadows && !cam.orthographic && ctx.state.lightColor != Vec3(0)) {
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        if (shadow.draw(ctx, list, cam)) {
          glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
          glViewport(vp.x, vp.y, vp.w, vp.h);
        }
      }
      // Opaque meshes in the camera's view and layers, sorted by program, texture and mesh.
      meshes.collect(ctx, list, cam);
      meshes.drawOpaque(ctx, list);
      // Sky: the dome behind the opaque surfaces, only where they left the far plane; the sun.
      if (drawsSky(list, cam)) sky.draw(ctx, list);
      // Transparent meshes, back to front.
      meshes.drawTransparent(ctx, list);
      // Particles and trails, blended over everything the camera drew.
      effects.draw(ctx, list, cam);
    }
    ctx.state.shadows = false;
  }

  bool fail(const std::string& why) {
    ctx.error = why;
    Log::error("Renderer: " + why);
    return false;
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() { shutdown(); }

bool Renderer::ready() const { return impl_->ready; }
const std::string& Renderer::error() const { return impl_->ctx.error; }
const Renderer::Stats& Renderer::stats() const { return impl_->ctx.state.stats; }

bool Renderer::init() {
  Impl& r = *impl_;
  RenderContext& ctx = r.ctx;
  if (r.ready) return true;
  if (!SDL_GL_GetCurrentContext()) {
    ctx.error = "no current OpenGL context (open the window first)";
    return false;
  }
  // The programs every frame needs are built now, so a driver that cannot build them fails here.
  if (!ctx.shaders.ui(ctx.error) || !ctx.shaders.mesh(kMeshLit, 0, ctx.error)) return false;
  ctx.gpu.create();
  ctx.state.whiteTexture = ctx.gpu.whiteTexture();
  r.sky.create();
  r.effects.create();
  r.ui.create();
  glGenVertexArrays(1, &r.copyVertexArray);
  ctx.state.beginFrame();
  if (GLenum e = glGetError(); e != GL_NO_ERROR) return r.fail("GL error " + std::to_string(e) + " while setting up");
  r.ready = true;
  return true;
}

void Renderer::shutdown() {
  Impl& r = *impl_;
  RenderContext& ctx = r.ctx;
  ctx.text.clear();
  if (!r.ready) return;
  r.ready = false;
  if (!SDL_GL_GetCurrentContext()) return;  // the context went first: the driver freed everything
  ctx.gpu.destroyAll();
  ctx.shaders.destroyAll();
  r.sky.destroy();
  r.effects.destroy();
  r.ui.destroy();
  r.covered.destroy();
  r.shadow.destroy();
  r.sceneTarget.destroy();
  r.resolved.destroy();
  for (auto& [fbo, depth] : r.targetDepth) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
  }
  r.targetDepth.clear();
  if (r.copyVertexArray) glDeleteVertexArrays(1, &r.copyVertexArray);
  r.copyVertexArray = 0;
  r.depthAskedOf = -1;
  ctx.state.forgetBindings();
}

// ---------------------------------------------------------------------------------------------
// Meshes, textures and texts. Each upload binds its object behind the state cache's back.

MeshHandle Renderer::createMesh(const MeshView& mesh, bool dynamic) {
  Impl& r = *impl_;
  if (!r.ready) return {};
  const MeshHandle h = r.ctx.gpu.createMesh(mesh, dynamic);
  r.ctx.state.forgetBindings();
  return h;
}

bool Renderer::updateMesh(MeshHandle h, const MeshView& mesh) {
  Impl& r = *impl_;
  if (!r.ready) return false;
  const bool ok = r.ctx.gpu.updateMesh(h, mesh);
  r.ctx.state.forgetBindings();
  return ok;
}

void Renderer::destroyMesh(MeshHandle h) {
  Impl& r = *impl_;
  if (!r.ready) return;
  r.ctx.gpu.destroyMesh(h);
  r.ctx.state.forgetBindings();
}

int Renderer::meshTriangleCount(MeshHandle h) const {
  const GpuMesh* m = impl_->ctx.gpu.mesh(h);
  return m ? m->indexCount / 3 : 0;
}

Renderer::MeshGL Renderer::meshGL(MeshHandle h) const {
  const GpuMesh* m = impl_->ctx.gpu.mesh(h);
  if (!m) return {};
  return {m->vao, m->vbo, m->ibo, m->indexCount, m->indexType};
}

TextureHandle Renderer::createTexture(const ImageView& im, const TextureOptions& o) {
  Impl& r = *impl_;
  if (!r.ready) return {};
  const TextureHandle h = r.ctx.gpu.createTexture(im, o);
  r.ctx.state.forgetBindings();
  return h;
}

bool Renderer::updateTexture(TextureHandle h, const ImageView& im) {
  Impl& r = *impl_;
  if (!r.ready) return false;
  const bool ok = r.ctx.gpu.updateTexture(h, im);
  r.ctx.state.forgetBindings();
  return ok;
}

void Renderer::destroyTexture(TextureHandle h) {
  Impl& r = *impl_;
  if (!r.ready) return;
  r.ctx.gpu.destroyTexture(h);
  r.ctx.state.forgetBindings();
}

Vec2 Renderer::textureSize(TextureHandle h) const {
  const GpuTexture* t = impl_->ctx.gpu.texture(h);
  return t ? Vec2(static_cast<float>(t->width), static_cast<float>(t->height)) : Vec2(0, 0);
}

unsigned Renderer::textureGL(TextureHandle h) const { return impl_->ctx.gpu.textureId(h); }

Renderer::Target Renderer::createTarget(int w, int h) {
  Impl& r = *impl_;
  Target t;
  if (!r.ready || w <= 0 || h <= 0) return t;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (w > maxSize || h > maxSize) {
    Log::error("Renderer: refused a target of " + std::to_string(w) + "x" + std::to_string(h));
    return t;
  }
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  GLuint tex = 0, depth = 0, fbo = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // Clear once, so that a target shown before its first draw shows nothing.
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  r.ctx.state.forgetBindings();
  if (!complete) {
    Log::error("Renderer: the driver cannot draw into a target of " + std::to_string(w) + "x" + std::to_string(h));
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &tex);
    return t;
  }
  t.texture = r.ctx.gpu.adoptTexture(tex, w, h);
  t.framebuffer = fbo;
  t.width = w;
  t.height = h;
  r.targetDepth[fbo] = depth;
  return t;
}

void Renderer::destroyTarget(Target& t) {
  Impl& r = *impl_;
  if (r.ready && t.framebuffer) {
    glDeleteFramebuffers(1, &t.framebuffer);
    if (auto it = r.targetDepth.find(t.framebuffer); it != r.targetDepth.end()) {
      glDeleteRenderbuffers(1, &it->second);
      r.targetDepth.erase(it);
    }
    r.ctx.gpu.destroyTexture(t.texture);
    r.ctx.state.forgetBindings();
    r.depthAskedOf = -1;
  }
  t = {};
}

void Renderer::setShadowCaching(bool on) { impl_->shadow.setCaching(on); }

void Renderer::setFonts(const std::string& regular, const std::string& bold) {
  impl_->ctx.text.setFonts(regular, bold);
}

void Renderer::setTextCacheBudget(size_t maxEntries, size_t maxBytes) {
  impl_->ctx.text.setBudget(maxEntries, maxBytes);
}

Vec2 Renderer::measureText(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  Impl& r = *impl_;
  if (!r.ready) return {0, 0};
  const TextCache::Entry* e = r.ctx.text.get(text, static_cast<int>(std::lround(fontSize)), bold,
                                             static_cast<int>(std::lround(wrapWidth)), HAlign::Left, 0);
  r.ctx.state.forgetBindings();
  return e ? Vec2(static_cast<float>(e->main.width), static_cast<float>(e->main.height)) : Vec2(0, 0);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Renderer::render(const RenderList& list) {
  Impl& r = *impl_;
  if (!r.ready) return;
  RenderContext& ctx = r.ctx;
  const int tw = std::max(1, list.width), th = std::max(1, list.height);

  // The GL state every frame starts from, then what every camera shares: the light and fog, and
  // the particles, which go up once.
  ctx.state.stats = {};
  ctx.state.beginFrame();
  GLint before = 0;
  if (list.framebuffer) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    glBindFramebuffer(GL_FRAMEBUFFER, list.framebuffer);
  }
  ctx.state.setEnvironment(list);
  r.effects.uploadParticles(list);

  // Under a full-screen overlay that all but hides it, the world is drawn once into a copy and
  // the copy is shown while the overlay stays.
  const bool covered = CoveredScene::covered(list, tw, th);
  if (!covered) r.covered.invalidate();
  if (covered && r.covered.valid(tw, th)) {
    r.show(r.covered.kept(), tw, th);
    ctx.state.stats.sceneReused = true;
  } else {
    // Quality: the world in a framebuffer of its own when it is antialiased or drawn at a lower
    // resolution than the target. Under an overlay that framebuffer is the copy kept for the
    // frames after; a world drawn straight to the target gets a copy of its own there.
    // A target with no depth buffer (the game's window) has the world drawn in that framebuffer too.
    int sw = tw, sh = th;
    if (list.sceneWidth > 0 && list.sceneHeight > 0) sw = std::min(tw, list.sceneWidth), sh = std::min(th, list.sceneHeight);
    const bool filter = list.antialias && list.edgeFilter;
    const int samples = list.antialias && !filter ? std::max(1, list.samples) : 0;
    const bool apart = samples > 0 || filter || sw != tw || sh != th || !r.targetHasDepth();
    const bool own = apart && r.sceneTarget.bind(sw, sh, samples);
    const bool copy = covered && !own && r.covered.begin(tw, th);
    if (!own) sw = tw, sh = th;
    r.shadow.setSize(list.shadowMapSize);
    r.drawCameras(list, sw, sh);
    // A multisampled world smaller than the target is resolved at its own size first (a blit
    // cannot resolve and stretch at once), then stretched like any other.
    SceneTarget* shown = own ? &r.sceneTarget : nullptr;
    if (own && samples > 0 && (sw != tw || sh != th)) {
      r.sceneTarget.unbind();
      if (r.resolved.bind(sw, sh, 0)) {
        r.sceneTarget.resolveInto(r.resolved);
        shown = &r.resolved;
      }
    }
    if (shown) r.show(*shown, tw, th, filter);
    if (covered && shown) r.covered.keptIn(*shown, tw, th);
    if (copy) {
      r.covered.end();
      r.show(r.covered.kept(), tw, th);
    }
  }

  // UI and overlays: over the whole target, after every camera, in the list's order (full-screen
  // overlays such as the house ads are canvases sorted above the others: the UI's last draws).
  ctx.state.setMirrored(false);
  glViewport(0, 0, tw, th);
  r.ui.draw(ctx, list);

  // End of frame: the text cache ages its entries, the figures are final, nothing stays bound.
  ctx.text.endFrame();
  ctx.state.stats.textEntries = ctx.text.entries();
  ctx.state.stats.textRendered = ctx.text.rendered();
  ctx.state.endFrame();
  if (list.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
}

}  // namespace gr
