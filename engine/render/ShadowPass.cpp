#include "engine/render/ShadowPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"

namespace gr {

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

uint64_t mixFloats(uint64_t h, const float* f, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &f[i], 4);
    h = mix(h, bits);
  }
  return h;
}

// A caster's identity for the kept map: its mesh (and the mesh's size, should a freed handle be
// made again at once) and where it stands.
uint64_t casterId(const MeshDraw& d, const GpuMesh& m) {
  const uint64_t h = mix(mix(mix(0x5eed, d.mesh.id), static_cast<uint64_t>(m.indexCount)), m.vboBytes);
  return mixFloats(h, glm::value_ptr(d.world), 16);
}

}  // namespace

bool ShadowPass::makeMap(Map& m) {
  glGenTextures(1, &m.depth);
  glBindTexture(GL_TEXTURE_2D, m.depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  clampedTextureSampling(GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &m.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.depth, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool ShadowPass::ensure(RenderContext& ctx) {
  if (live_.fbo) return true;
  if (failed_ || !ctx.shaders.shadow()) return false;
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const bool ok = makeMap(live_) && makeMap(kept_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  ctx.state.forgetBindings();  // a texture was bound behind the cache's back
  if (!ok) {
    Log::error("Renderer: the shadow map's framebuffer is incomplete; drawing without shadows");
    destroy();
    failed_ = true;
    return false;
  }
  keptValid_ = false;
  return true;
}

void ShadowPass::drawCasters(RenderContext& ctx, const std::vector<const MeshDraw*>& casters) {
  RenderState& state = ctx.state;
  ShaderProgram* prog = ctx.shaders.shadow();
  state.useAlways(*prog);
  state.setCull(false);  // single-sided props cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  for (const MeshDraw* d : casters) {
    const GpuMesh* m = ctx.gpu.mesh(d->mesh);
    state.bindVertexArray(m->vao);
    const Mat4 mvp = state.shadowViewProj * d->world;
    glUniformMatrix4fv(prog->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glDrawElements(GL_TRIANGLES, m->indexCount, m->indexType, nullptr);
    ++state.stats.drawCalls;
    ++state.stats.shadowCasterDraws;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

bool ShadowPass::draw(RenderContext& ctx, const RenderList& list, const RenderCamera& cam) {
  RenderState& state = ctx.state;
  state.shadows = false;
  if (!ensure(ctx)) return false;
  // A square of 2 x kReach metres around the point kAhead metres ahead of the camera, moved in
  // whole steps of kStep metres so that aiming around keeps the same square (and the kept map).
  constexpr float kAhead = 20.0f, kReach = 32.0f, kBack = 150.0f, kStep = 2.0f;
  const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
  Vec3 centre = cam.position + Vec3(forward.x, 0, forward.z) * kAhead;
  // (+ 0.0f: a negative zero is the same square, and must give the same key)
  for (int i = 0; i < 3; ++i) centre[i] = std::round(centre[i] / kStep) * kStep + 0.0f;
  const Vec3 up = std::fabs(state.lightDir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtRH(centre + state.lightDir * kBack, centre, up);
  state.shadowViewProj = glm::orthoRH_NO(-kReach, kReach, -kReach, kReach, 1.0f, 2.0f * kBack) * lightView;

  // The casters inside the sun's view of the square.
  const Mat4 t = glm::transpose(state.shadowViewProj);
  std::array<Vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& v : planes) v /= glm::length(Vec3(v));
  casters_.clear();
  for (const MeshDraw& d : list.meshes) {
    const GpuMesh* m = ctx.gpu.mesh(d.mesh);
    if (!m || m->indexCount == 0 || !d.castShadows || !(d.layer & cam.cullingMask)) continue;
    if (d.material && (d.material->transparent || d.material->unlit)) continue;
    const Vec3 c = Vec3(d.world * Vec4(m->center, 1.0f));
    const float rad = m->radius * std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
    bool inside = true;
    for (const Vec4& p : planes) inside = inside && glm::dot(Vec3(p), c) + p.w >= -rad;
    if (inside) casters_.push_back(&d);
  }

  const Map* shown = &live_;
  if (!caching_) {
    glBindFramebuffer(GL_FRAMEBUFFER, live_.fbo);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(ctx, casters_);
  } else {
    // Which casters have stood still long enough for the kept map, and what it must show.
    uint64_t key = mixFloats(mix(0x5a4d, static_cast<uint64_t>(size_)), glm::value_ptr(state.lightDir), 3);
    key = mixFloats(key, glm::value_ptr(centre), 3);
    uint64_t stillSum = 0;
    stillNext_.clear();
    stillDraws_.clear();
    moving_.clear();
    for (const MeshDraw* d : casters_) {
      const GpuMesh& m = *ctx.gpu.mesh(d->mesh);
      const uint64_t id = casterId(*d, m);
      const auto it = still_.find(id);
      // A dynamic mesh changes its shape in place (a model drawn as one): it never stands still.
      const int frames = m.dynamic || it == still_.end() ? 1 : std::min(it->second + 1, kStillFrames);
      stillNext_[id] = frames;
      if (frames >= kStillFrames) {
        stillSum += mix(0x57111, id);  // order-free: the same set gives the same sum
        stillDraws_.push_back(d);
      } else {
        moving_.push_back(d);
      }
    }
    still_.swap(stillNext_);
    key = mix(key, stillSum);
    if (!keptValid_ || key != keptKey_) {
      glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
      glViewport(0, 0, size_, size_);
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      drawCasters(ctx, stillDraws_);
      keptKey_ = key;
      keptValid_ = true;
      ++state.stats.shadowMapsKept;
    }
    if (moving_.empty()) {
      shown = &kept_;
    } else {
      // The kept map copied, the moving casters over it.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live_.fbo);
      glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, live_.fbo);
      glViewport(0, 0, size_, size_);
      glDepthMask(GL_TRUE);
      drawCasters(ctx, moving_);
    }
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shown->depth);
  glActiveTexture(GL_TEXTURE0);
  state.shadows = true;
  return true;
}

void ShadowPass::setSize(int size) {
  if (size <= 0) return;
  size = std::clamp(size, 128, 4096);
  if (size == size_) return;
  destroy();
  size_ = size;
}

void ShadowPass::destroy() {
  for (Map* m : {&live_, &kept_}) {
    if (m->depth) glDeleteTextures(1, &m->depth);
    if (m->fbo) glDeleteFramebuffers(1, &m->fbo);
    *m = {};
  }
  keptValid_ = false;
}

}  // namespace gr
