#include "engine/render/ShadowPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"

namespace gr {

bool ShadowPass::ensure(RenderContext& ctx) {
  if (fbo_) return true;
  if (failed_ || !ctx.shaders.shadow()) return false;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  clampedTextureSampling(GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  ctx.state.forgetBindings();  // a texture was bound behind the cache's back
  if (!ok) {
    Log::error("Renderer: the shadow map's framebuffer is incomplete; drawing without shadows");
    destroy();
    failed_ = true;
    return false;
  }
  return true;
}

bool ShadowPass::draw(RenderContext& ctx, const RenderList& list, const RenderCamera& cam) {
  RenderState& state = ctx.state;
  state.shadows = false;
  if (!ensure(ctx)) return false;
  ShaderProgram* prog = ctx.shaders.shadow();
  // A square of 2 x kReach metres around the point kAhead metres ahead of the camera.
  constexpr float kAhead = 20.0f, kReach = 32.0f, kBack = 150.0f;
  const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
  const Vec3 centre = cam.position + Vec3(forward.x, 0, forward.z) * kAhead;
  const Vec3 up = std::fabs(state.lightDir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtRH(centre + state.lightDir * kBack, centre, up);
  state.shadowViewProj = glm::orthoRH_NO(-kReach, kReach, -kReach, kReach, 1.0f, 2.0f * kBack) * lightView;

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  state.useAlways(*prog);
  state.setCull(false);  // single-sided props cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  const Mat4 t = glm::transpose(state.shadowViewProj);
  std::array<Vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& v : planes) v /= glm::length(Vec3(v));
  for (const MeshDraw& d : list.meshes) {
    const GpuMesh* m = ctx.gpu.mesh(d.mesh);
    if (!m || m->indexCount == 0 || !d.castShadows || !(d.layer & cam.cullingMask)) continue;
    if (d.material && (d.material->transparent || d.material->unlit)) continue;
    const Vec3 c = Vec3(d.world * Vec4(m->center, 1.0f));
    const float rad = m->radius * std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
    bool inside = true;
    for (const Vec4& p : planes) inside = inside && glm::dot(Vec3(p), c) + p.w >= -rad;
    if (!inside) continue;
    state.bindVertexArray(m->vao);
    const Mat4 mvp = state.shadowViewProj * d.world;
    glUniformMatrix4fv(prog->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glDrawElements(GL_TRIANGLES, m->indexCount, m->indexType, nullptr);
    ++state.stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, depth_);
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
  if (depth_) glDeleteTextures(1, &depth_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  depth_ = fbo_ = 0;
}

}  // namespace gr
