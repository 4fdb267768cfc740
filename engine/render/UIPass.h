// The UI over the whole target, in the list's order: images (with their sprites and fills) and
// texts (rendered once into the text cache, with their shadow and outline), streamed into one
// buffer and drawn with one call per run of the same texture and clip. No depth, alpha-blended.
#pragma once
#include <vector>

#include "engine/render/GpuResources.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderList.h"
#include "engine/render/UIGeometry.h"

namespace gr {

class UIPass {
 public:
  void create();
  void destroy();
  void draw(RenderContext& ctx, const RenderList& list);
  // Draws batches from the bound vertex array with the bound program, each with its texture on
  // unit 0 and its scissor clip (the scissor test is off afterwards), counted in the state's
  // figures. Blending and depth are the caller's.
  // `coverageUniform`: the program's uCoverage, set for the batches whose texture is a text's.
  static void drawBatches(const std::vector<UIBatch>& batches, RenderState& state, int coverageUniform);

 private:
  void addText(RenderContext& ctx, const UIDraw& d);

  StreamBuffer buffer_;
  UIBatcher batcher_;
};

}  // namespace gr
