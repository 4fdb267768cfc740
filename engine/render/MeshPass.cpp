/*
 * Turns the frame's mesh list into two sorted runs of indices for one camera, then draws each run
 * through one shared routine. collect reads the camera matrices from the render state, so these
 * must be set first, and the draws must get the same, unchanged list because the runs hold only
 * positions in it. The shader variant is worked out from material and state both when sorting and
 * when drawing.
 */
#include "engine/render/MeshPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace gr {

namespace {

// The six planes of a view-projection's frustum (inward normals), for sphere tests.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  // glm stores columns, so the transpose makes t[i] row i. A point is inside when -w <= x <= w,
  // which as planes is row 3 plus or minus row 0; y and z go the same way.
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the plane test a world-space distance that can be compared with a radius.
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

// Texture bits follow the look-up, not the handle, so a stale handle gives the untextured variant.
// An unlit material never takes the shadowed one.
uint32_t variantOf(const RenderMaterial& m, const GpuResources& gpu, const RenderState& state) {
  return (m.unlit ? 0u : uint32_t(kMeshLit)) | (gpu.textureId(m.texture) ? uint32_t(kMeshTextured) : 0u) |
         (gpu.textureId(m.mask()) ? uint32_t(kMeshMasked) : 0u) | (state.shadows && !m.unlit ? uint32_t(kMeshShadowed) : 0u) | (m.rim().a > 0 ? uint32_t(kMeshRim) : 0u);
}

}  // namespace

void MeshPass::collect(RenderContext& ctx, const RenderList& list, const RenderCamera& cam) {
  const GpuResources& gpu = ctx.gpu;
  RenderState& state = ctx.state;
  opaque_.clear();
  transparent_.clear();
  const auto planes = frustumPlanes(state.viewProj);
  for (uint32_t i = 0; i < list.meshes.size(); ++i) {
    const MeshDraw& d = list.meshes[i];
    const GpuMesh* mp = gpu.mesh(d.mesh);
    // A draw whose mesh is gone is dropped without counting as culled.
    if (!mp) continue;
    const GpuMesh& m = *mp;
    if (!(d.layer & cam.cullingMask) || m.indexCount == 0) {
      ++state.stats.meshesCulled;
      continue;
    }
    // Bounding sphere in the world, tested against the view.
    const Vec3 c = Vec3(d.world * Vec4(m.center, 1.0f));
    // The largest axis scale keeps the sphere big enough: radius 0.5 under scale (1, 3, 2) becomes
    // 1.5.
    const float s = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])),
                              glm::length(Vec3(d.world[2]))});
    const float rad = m.radius * s;
    bool inside = true;
    // Culled only when wholly behind one plane: with radius 1.5, a centre 1 behind stays and one 2
    // behind goes. A sphere just off a corner may still pass.
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -rad) {
        inside = false;
        break;
      }
    if (!inside) {
      ++state.stats.meshesCulled;
      continue;
    }
    const RenderMaterial& mat = d.material ? *d.material : defaultMaterial_;
    const float depth = glm::dot(state.viewZ, Vec4(c, 1.0f));
    if (mat.transparent) {
      // This run sorts by depth alone, so its key stays 0.
      transparent_.push_back({0, depth, i});
      continue;
    }
    // Program first, then culling, texture, mask and mesh.
    const uint64_t variant = variantOf(mat, gpu, state);
    // From the top: 5 bits of variant, 1 of double-sidedness, 16 of texture id, 12 of mask id and
    // 30 of mesh id. Ids cut short by the masks can only affect the order, since drawing goes by
    // index.
    const uint64_t key = (variant << 59) | (uint64_t(mat.doubleSided) << 58) |
                         ((uint64_t(mat.texture.id) & 0xffff) << 42) | ((uint64_t(mat.mask().id) & 0xfff) << 30) |
                         (uint64_t(d.mesh.id) & 0x3fffffff);
    opaque_.push_back({key, depth, i});
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  // Depth is taken at the sphere's centre, so a whole mesh goes before or after another.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void MeshPass::drawOpaque(RenderContext& ctx, const RenderList& list) {
  for (const Item& it : opaque_) draw(ctx, list.meshes[it.index]);
}

void MeshPass::drawTransparent(RenderContext& ctx, const RenderList& list) {
  if (transparent_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Item& it : transparent_) draw(ctx, list.meshes[it.index]);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void MeshPass::draw(RenderContext& ctx, const MeshDraw& d) {
  const GpuResources& gpu = ctx.gpu;
  RenderState& state = ctx.state;
  const RenderMaterial& m = d.material ? *d.material : defaultMaterial_;
  // Not checked for null: collect kept live meshes only, so none may be destroyed between
  // collecting and drawing.
  const GpuMesh& mesh = *gpu.mesh(d.mesh);
  const uint32_t variant = variantOf(m, gpu, state);
  ShaderProgram* p = ctx.shaders.mesh(variant, state.fogIndex, ctx.error);
  if (!p) return;
  state.use(*p);
  if (variant & kMeshTextured) state.bindTexture(0, gpu.textureId(m.texture));
  if (variant & kMeshMasked) state.bindTexture(1, gpu.textureId(m.mask()));
  state.setCull(!m.doubleSided);
  // A mirroring transform (negative scale) turns the winding round: keep its front in front.
  state.setMirrored(glm::determinant(glm::mat3(d.world)) < 0);
  state.bindVertexArray(mesh.vao);
  const Color t = m.tint();
  const Vec4 col(m.color.r * t.r, m.color.g * t.g, m.color.b * t.b, m.color.a * t.a);
  const Vec4 st = m.mainTexST();
  const Mat4 mvp = state.viewProj * d.world;
  glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  // A negative location means the program lacks that uniform; the tests below work the same way.
  if (p->normalMat >= 0) {  // lit: normals go by the inverse transpose (scaled objects stay right)
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(d.world));
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  }
  glUniform4fv(p->color, 1, glm::value_ptr(col));
  if (p->st >= 0) glUniform4fv(p->st, 1, glm::value_ptr(st));
  if (p->shadowMVP >= 0) {
    const Mat4 smvp = state.shadowViewProj * d.world;
    glUniformMatrix4fv(p->shadowMVP, 1, GL_FALSE, glm::value_ptr(smvp));
  }
  if (p->rim >= 0) {
    const Color r = m.rim();
    // The camera is brought into object space, so the shader can compare it with untransformed
    // vertices.
    const Vec3 eye = Vec3(glm::inverse(d.world) * Vec4(state.camPos, 1.0f));
    glUniform4f(p->rim, r.r, r.g, r.b, r.a);
    glUniform3fv(p->eyeObj, 1, glm::value_ptr(eye));
  }
  // The null pointer is offset 0 in the index buffer held by the bound vertex array.
  glDrawElements(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr);
  ++state.stats.drawCalls;
  ++state.stats.meshesDrawn;
  state.stats.triangles += mesh.indexCount / 3;
}

}  // namespace gr
