// The sky of a camera that clears to it: a dome around the camera drawn at the far plane, after
// the opaque meshes so that only the pixels they left pay for it, with its gradient (and
// panorama) from the list's sky material; then the sun, a soft disc added where the light
// comes from, when the material has a _SunSize.
#pragma once

#include "engine/render/RenderContext.h"
#include "engine/render/RenderList.h"

namespace gr {

class SkyPass {
 public:
  void create();  // the dome's buffers
  void destroy();
  void draw(RenderContext& ctx, const RenderList& list);

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  int indexCount_ = 0;
};

}  // namespace gr
