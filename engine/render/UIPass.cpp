/*
 * Turns a frame's UI list into triangles on the CPU, uploads them in one go and issues a draw call
 * per batch. draw() refills the batcher from the list, with images going straight in and texts by
 * way of the text cache, then sets the GL state, uploads and passes the batches to drawBatches().
 * create() has to run before draw(), as it sets up the vertex layout that draw() binds.
 */
#include "engine/render/UIPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>

namespace gr {

void UIPass::create() {
  buffer_.create();
  // The byte offsets mirror UIVertex: position at 0, uv at 8, colour at 16. The colour bytes are
  // normalised, so 255 arrives in the shader as 1.0. A change to the struct must be matched here.
  vertexAttribute(0, 2, GL_FLOAT, false, sizeof(UIVertex), 0);
  vertexAttribute(1, 2, GL_FLOAT, false, sizeof(UIVertex), 8);
  vertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(UIVertex), 16);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void UIPass::destroy() { buffer_.destroy(); }

void UIPass::addText(RenderContext& ctx, const UIDraw& d) {
  const int outline = static_cast<int>(std::lround(std::max(0.0f, d.outline)));
  // 0 stands for no wrapping, so a wrapped text in a rect thinner than a pixel is given a width of
  // 1 instead.
  const int wrapW = d.wrap ? static_cast<int>(std::lround(std::max(1.0f, d.rect.width))) : 0;
  const TextCache::Entry* e =
      ctx.text.get(d.text, static_cast<int>(std::lround(d.fontSize)), d.bold, wrapW, d.align, outline);
  if (!e) return;
  auto image = [](const TextCache::Texture& t) {
    return UITextImage{t.id, static_cast<float>(t.width), static_cast<float>(t.height), true};
  };
  batcher_.addText(d, image(e->main), outline > 0 ? image(e->outlined) : UITextImage{});
}

void UIPass::draw(RenderContext& ctx, const RenderList& list) {
  if (list.ui.empty()) return;
  RenderState& state = ctx.state;
  batcher_.clear(ctx.gpu.whiteTexture());
  for (const UIDraw& d : list.ui) {
    if (d.color.a <= 0.0f) continue;
    if (d.kind == UIKind::Image)
      batcher_.addImage(d, ctx.gpu.textureId(d.texture));
    else
      addText(ctx, d);
  }
  const std::vector<UIVertex>& verts = batcher_.vertices();
  // A text rendered just now was bound on unit 0 behind the cache's back.
  state.forgetBindings();
  if (verts.empty()) return;

  ShaderProgram* p = ctx.shaders.ui(ctx.error);
  if (!p) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  state.setCull(false);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of 1: drawing alpha 0.5 over a target alpha of 0 leaves 0.5,
  // where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  state.useAlways(*p);
  glUniform2f(p->screen, static_cast<float>(std::max(1, list.width)), static_cast<float>(std::max(1, list.height)));
  state.bindVertexArray(buffer_.vao);
  buffer_.upload(verts.data(), verts.size() * sizeof(UIVertex));
  drawBatches(batcher_.batches(), state, p->coverage);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void UIPass::drawBatches(const std::vector<UIBatch>& batches, RenderState& state, int coverageUniform) {
  bool scissor = false;
  // Neither 0 nor 1, so the first batch sets the uniform whatever the program held before.
  int coverage = -1;
  for (const UIBatch& b : batches) {
    const bool clipped = b.clip.width > 0;
    if (clipped) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    if (coverage != (b.coverage ? 1 : 0)) {
      coverage = b.coverage ? 1 : 0;
      glUniform1i(coverageUniform, coverage);
    }
    state.bindTexture(0, b.texture);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++state.stats.drawCalls;
    ++state.stats.uiBatches;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

}  // namespace gr
