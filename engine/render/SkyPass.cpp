/*
 * Uploads the dome mesh once and draws the sky with it. create() fills the buffers, draw() uses
 * them and destroy() releases them, all with a GL context current. draw() works in two steps
 * sharing one view-projection: first the dome, then, if the material and light allow it, a blended
 * quad for the sun. Depth is tested but not written in both steps, and afterwards the depth and
 * blend state is set to fixed values, not to what was there before.
 */
#include "engine/render/SkyPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/SkyDome.h"

namespace gr {

void SkyPass::create() {
  const SkyDome dome = makeSkyDome();
  indexCount_ = static_cast<int>(dome.indices.size());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.vertices.size() * sizeof(SkyDome::Vertex)),
               dome.vertices.data(), GL_STATIC_DRAW);
  vertexAttribute(0, 3, GL_FLOAT, false, sizeof(SkyDome::Vertex), offsetof(SkyDome::Vertex, dir));
  vertexAttribute(1, 2, GL_FLOAT, false, sizeof(SkyDome::Vertex), offsetof(SkyDome::Vertex, uv));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  // Two bytes per index, matching the uint16_t indices here and GL_UNSIGNED_SHORT in draw().
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.indices.size() * 2), dome.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void SkyPass::destroy() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  const GLuint buffers[2] = {vbo_, ibo_};
  glDeleteBuffers(2, buffers);
  vao_ = vbo_ = ibo_ = 0;
}

void SkyPass::draw(RenderContext& ctx, const RenderList& list) {
  RenderState& state = ctx.state;
  // The sky material is dereferenced unchecked, so the caller must come here only when the list
  // has one.
  const RenderMaterial& m = *list.sky;
  const GLuint panorama = ctx.gpu.textureId(m.texture);
  ShaderProgram* p = ctx.shaders.sky(panorama != 0);
  if (!p) return;
  state.use(*p);
  // Centred on the camera: the view without its translation.
  Mat4 rotOnly = state.view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  const Mat4 skyViewProj = state.proj * rotOnly;
  glUniformMatrix4fv(p->skyViewProj, 1, GL_FALSE, glm::value_ptr(skyViewProj));
  const Color base = m.color;
  // Missing colours fall back in a chain: top and horizon to the base colour, ground to the
  // horizon.
  const Color top = m.getColor("_TopColor", base), horizon = m.getColor("_HorizonColor", base);
  const Color ground = m.getColor("_GroundColor", horizon);
  glUniform3f(p->top, top.r, top.g, top.b);
  glUniform3f(p->horizon, horizon.r, horizon.g, horizon.b);
  glUniform3f(p->ground, ground.r, ground.g, ground.b);
  const Color tint = m.tint();
  glUniform4f(p->tint, tint.r, tint.g, tint.b, tint.a);
  glUniform1f(p->exponent, std::max(0.01f, m.getFloat("_Exponent", 1.0f)));
  // Degrees become turns, the unit of the dome's u: 90 gives 0.25.
  glUniform1f(p->turn, m.getFloat("_Rotation", 0.0f) / 360.0f);
  if (panorama) state.bindTexture(0, panorama);
  // The dome lies at the far plane, where its depth equals the cleared depth; GL_LESS would reject
  // it there.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  state.setCull(false);
  state.bindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  ++state.stats.drawCalls;

  const float sun = m.getFloat("_SunSize", 0.0f);
  ShaderProgram* sp = sun > 0 && list.light.enabled && !state.orthographic ? ctx.shaders.sun() : nullptr;
  if (sp) {
    state.use(*sp);
    glUniformMatrix4fv(sp->skyViewProj, 1, GL_FALSE, glm::value_ptr(skyViewProj));
    glUniform3fv(sp->sunDir, 1, glm::value_ptr(state.lightDir));
    // The tangent grows without bound towards 90 degrees, hence the cap at 60, about 1.73.
    glUniform1f(sp->sunSize, std::tan(glm::radians(std::min(sun, 60.0f))));
    const Vec3 sc = glm::min(state.lightColor * 0.5f + Vec3(0.6f), Vec3(1.0f));
    glUniform3fv(sp->sunColor, 1, glm::value_ptr(sc));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    state.bindVertexArray(ctx.gpu.emptyVertexArray());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++state.stats.drawCalls;
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace gr
