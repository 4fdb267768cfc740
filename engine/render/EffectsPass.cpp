/*
 * Draws one camera's blended effects in a fixed order, trails first and particles after, with the
 * blend state and depth mask set once around both. Particle records are uploaded separately, so a
 * camera's draw reads what uploadParticles last put in the buffer. Trail ribbons depend on the
 * camera position, so they are rebuilt into a shared scratch vector and uploaded for each camera.
 */
#include "engine/render/EffectsPass.h"

#include "engine/render/Gl.h"

#include <algorithm>

#include "engine/render/UIGeometry.h"  // packColor

namespace gr {

void EffectsPass::create() {
  particles_.create();
  // The offsets below are written as numbers: two groups of four floats at 0 and 16 and one float
  // at 32, 36 bytes in all.
  static_assert(sizeof(ParticleDraw) == 36);
  // Divisor 1 moves to the next record per instance, not per vertex. StreamBuffer::create has left
  // its vertex array and buffer bound, which these calls rely on.
  vertexAttribute(0, 4, GL_FLOAT, false, sizeof(ParticleDraw), 0, 1);
  vertexAttribute(1, 4, GL_FLOAT, false, sizeof(ParticleDraw), 16, 1);
  vertexAttribute(2, 1, GL_FLOAT, false, sizeof(ParticleDraw), 32, 1);

  trails_.create();
  vertexAttribute(0, 4, GL_FLOAT, false, sizeof(TrailVertex), offsetof(TrailVertex, pos));
  vertexAttribute(1, 4, GL_UNSIGNED_BYTE, true, sizeof(TrailVertex), offsetof(TrailVertex, rgba));
}

void EffectsPass::destroy() {
  particles_.destroy();
  trails_.destroy();
}

void EffectsPass::uploadParticles(const RenderList& list) {
  if (!list.particles.empty()) particles_.upload(list.particles.data(), list.particles.size() * sizeof(ParticleDraw));
}

void EffectsPass::draw(RenderContext& ctx, const RenderList& list, const RenderCamera& cam) {
  if (cam.cullingMask == 0 || (list.trails.empty() && list.particles.empty())) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth writes must come back on afterwards, since a depth clear obeys this mask too.
  glDepthMask(GL_FALSE);
  ctx.state.setCull(false);
  if (!list.trails.empty()) drawTrails(ctx, list, cam);
  if (!list.particles.empty() && (cam.cullingMask & list.particleLayer)) drawParticles(ctx, list);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void EffectsPass::drawTrails(RenderContext& ctx, const RenderList& list, const RenderCamera& cam) {
  RenderState& state = ctx.state;
  trailVerts_.clear();
  for (const TrailDraw& t : list.trails) {
    const size_t n = t.points.size();
    if (n < 2 || !(t.layer & cam.cullingMask)) continue;
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += glm::length(t.points[i] - t.points[i - 1]);
    // Points that all coincide have no length to divide by.
    if (total <= 0) continue;
    const float add = t.additive ? 1.0f : 0.0f;
    float run = 0;
    Vec3 prevL{0}, prevR{0};
    uint32_t prevC = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) run += glm::length(t.points[i] - t.points[i - 1]);
      // Fraction of the length, not of the point count: points at distances 0, 1 and 4 get 0, 0.25
      // and 1.
      const float f = run / total;
      const Vec3 p = t.points[i];
      // Runs from the previous point to the next; at either end the point itself stands in for the
      // missing neighbour.
      Vec3 tan = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
      Vec3 side = glm::cross(tan, p - state.camPos);
      const float sl = glm::length(side);
      // A segment seen end-on, or a zero tangent, has no usable cross product.
      side = sl > 1e-8f ? side / sl : state.camRight;
      const float hw = 0.5f * (t.startWidth + (t.endWidth - t.startWidth) * f);
      const Color c{t.startColor.r + (t.endColor.r - t.startColor.r) * f,
                    t.startColor.g + (t.endColor.g - t.startColor.g) * f,
                    t.startColor.b + (t.endColor.b - t.startColor.b) * f,
                    t.startColor.a + (t.endColor.a - t.startColor.a) * f};
      const uint32_t pc = packColor(c);
      const Vec3 l = p - side * hw, rr = p + side * hw;
      // The first point only sets the previous edge; n points make 6(n - 1) vertices.
      if (i > 0) {
        const TrailVertex a{{prevL.x, prevL.y, prevL.z, add}, prevC}, b{{prevR.x, prevR.y, prevR.z, add}, prevC};
        const TrailVertex c2{{l.x, l.y, l.z, add}, pc}, d{{rr.x, rr.y, rr.z, add}, pc};
        trailVerts_.insert(trailVerts_.end(), {a, b, d, a, d, c2});
      }
      prevL = l;
      prevR = rr;
      prevC = pc;
    }
  }
  if (trailVerts_.empty()) return;
  ShaderProgram* p = ctx.shaders.trails(state.fogIndex);
  if (!p) return;
  state.use(*p);
  state.bindVertexArray(trails_.vao);
  trails_.upload(trailVerts_.data(), trailVerts_.size() * sizeof(TrailVertex));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailVerts_.size()));
  ++state.stats.drawCalls;
  state.stats.triangles += static_cast<int>(trailVerts_.size() / 3);
}

void EffectsPass::drawParticles(RenderContext& ctx, const RenderList& list) {
  RenderState& state = ctx.state;
  ShaderProgram* p = ctx.shaders.particles(state.fogIndex);
  if (!p) return;
  state.use(*p);
  state.bindVertexArray(particles_.vao);
  // Four strip vertices make the two triangles counted per particle.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles.size()));
  ++state.stats.drawCalls;
  state.stats.triangles += static_cast<int>(list.particles.size() * 2);
}

}  // namespace gr
