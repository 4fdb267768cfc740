// The sun's shadows (quality 1): before a camera draws, every opaque lit mesh that casts shadows
// goes into a square depth map seen from the sun, over the ground in front of the camera; the
// camera's lit meshes then compare against it (hardware-filtered) and lose the sun's share of
// their colour where something stands between them and the sun.
#pragma once

#include "engine/render/RenderContext.h"
#include "engine/render/RenderList.h"

namespace gr {

class ShadowPass {
 public:
  // Draws the map for this camera and leaves it on texture unit 2 with state.shadows set; the
  // caller binds its own framebuffer and viewport again. False (no shadows this frame) when the
  // map cannot be made.
  bool draw(RenderContext& ctx, const RenderList& list, const RenderCamera& cam);
  void destroy();
  // The map's size in pixels a side (from 128 to 4096; 0 or less: left as it is). A new size
  // makes the map again at its next draw.
  void setSize(int size);

 private:
  bool ensure(RenderContext& ctx);
  unsigned fbo_ = 0, depth_ = 0;
  int size_ = 1024;
  bool failed_ = false;
};

}  // namespace gr
