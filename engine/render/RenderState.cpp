/*
 * Remembers the GL state last set and hands shared uniforms to programs on demand. A frame runs
 * beginFrame, setEnvironment, setCamera before each camera's draws, and endFrame last. setCamera
 * raises a stamp that use compares with the program's own, loading the uniforms when they differ.
 * setEnvironment does not raise it, so new light or fog values reach an already loaded program
 * only after the next setCamera.
 */
#include "engine/render/RenderState.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Projection.h"

namespace gr {

namespace {

// The mesh generators' winding: counter-clockwise front faces seen from outside. The projection
// does not mirror anything, so that is counter-clockwise on screen too: GL's default.
constexpr GLenum kFrontFace = GL_CCW;

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

void RenderState::beginFrame() {
  program_ = 0;
  vao_ = 0;
  textures_ = {};
  // Neither on nor off, so the first setCull of the frame reaches GL.
  cull_ = -1;
  mirrored_ = false;
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFrontFace(kFrontFace);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
}

void RenderState::setEnvironment(const RenderList& list) {
  const DirectionalLight& L = list.light;
  const float dl = glm::length(L.direction);
  // Turned round to point towards the light: (0, -2, 0) gives (0, 1, 0). A zero direction becomes
  // straight up instead of dividing by zero.
  lightDir = dl > 0 ? -L.direction / dl : Vec3(0, 1, 0);
  lightColor = L.enabled ? rgb(L.color) * L.intensity : Vec3(0);
  ambient = rgb(list.ambient);

  const Fog& fog = list.fog;
  fogColor = rgb(fog.color);
  fogIndex = static_cast<int>(fog.mode);
  fogParams = Vec4(0);
  if (fog.mode == FogMode::Linear) {
    // Makes x * depth + y equal (end - depth) / span. With start 100 and end 300, x is -0.005 and
    // y is 1.5, so depth 200 gives 0.5. The minimum span avoids a division by zero when end is not
    // beyond start.
    const float span = std::max(fog.end - fog.start, 1e-4f);
    fogParams.x = -1.0f / span;
    fogParams.y = fog.end / span;
  } else if (fog.mode != FogMode::Off) {
    fogParams.z = std::max(fog.density, 0.0f);
  }
}

void RenderState::setCamera(const RenderCamera& cam, int w, int h) {
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  view = cameraViewMatrix(cam);
  proj = cameraProjectionMatrix(cam, aspect);
  viewProj = proj * view;
  // The view matrix's third row, since its dot product with (world position, 1) is the
  // camera-space z.
  viewZ = glm::row(view, 2);
  // Perspective: clip w is the view depth. Orthographic: undo the depth mapping of clip z.
  depthFromClip = cam.orthographic ? Vec3(0, 1.0f / proj[2][2], -proj[3][2] / proj[2][2]) : Vec3(1, 0, 0);
  camPos = cam.position;
  camRight = cam.rotation * Vec3(1, 0, 0);
  camUp = cam.rotation * Vec3(0, 1, 0);
  orthographic = cam.orthographic;
  ++cameraStamp_;
}

void RenderState::use(ShaderProgram& p) {
  if (program_ != p.id) {
    glUseProgram(p.id);
    program_ = p.id;
    ++stats.programChanges;
  }
  if (p.cameraStamp != cameraStamp_) loadUniforms(p);
}

// Does not load uniforms; a caller that needs them calls loadUniforms afterwards.
void RenderState::useAlways(const ShaderProgram& p) {
  glUseProgram(p.id);
  program_ = p.id;
  ++stats.programChanges;
}

void RenderState::loadUniforms(ShaderProgram& p) {
  p.cameraStamp = cameraStamp_;
  // GL gives location -1 for a uniform the program does not use, so those are skipped.
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  if (p.viewZ >= 0) glUniform4fv(p.viewZ, 1, glm::value_ptr(viewZ));
  if (p.depthFromClip >= 0) glUniform3fv(p.depthFromClip, 1, glm::value_ptr(depthFromClip));
  if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
  if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
  if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
  if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
  if (p.fog >= 0) glUniform4fv(p.fog, 1, glm::value_ptr(fogParams));
  if (p.camRight >= 0) glUniform3fv(p.camRight, 1, glm::value_ptr(camRight));
  if (p.camUp >= 0) glUniform3fv(p.camUp, 1, glm::value_ptr(camUp));
  if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
}

// The unit must be 0 or 1, the slots the cache has.
void RenderState::bindTexture(int unit, unsigned tex) {
  if (!tex) tex = whiteTexture;
  if (textures_[static_cast<size_t>(unit)] == tex) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, tex);
  // Unit 0 stays the active one between calls.
  if (unit != 0) glActiveTexture(GL_TEXTURE0);
  textures_[static_cast<size_t>(unit)] = tex;
  ++stats.textureChanges;
}

void RenderState::bindVertexArray(unsigned vao) {
  if (vao_ == vao) return;
  glBindVertexArray(vao);
  vao_ = vao;
}

void RenderState::setCull(bool on) {
  if (cull_ == (on ? 1 : 0)) return;
  if (on)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  cull_ = on ? 1 : 0;
}

void RenderState::setMirrored(bool mirrored) {
  if (mirrored == mirrored_) return;
  glFrontFace(mirrored ? (kFrontFace == GL_CCW ? GL_CW : GL_CCW) : kFrontFace);
  mirrored_ = mirrored;
}

// Zero matches no real object, so the next bind goes through. The program is not forgotten.
void RenderState::forgetBindings() {
  vao_ = 0;
  textures_ = {};
}

void RenderState::endFrame() {
  setMirrored(false);
  // Index buffer bindings belong to the bound vertex array, so a later upload could otherwise
  // alter the last mesh drawn.
  glBindVertexArray(0);
  vao_ = 0;
}

}  // namespace gr
