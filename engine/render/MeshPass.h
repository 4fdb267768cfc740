// The meshes of one camera: those in its layers and inside its view (a bounding sphere against
// the frustum), opaque ones sorted so that programs, textures and meshes change as little as
// possible, transparent ones back to front. Lighting and fog are per vertex (shaders/mesh.vert).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderList.h"

namespace gr {

class MeshPass {
 public:
  // Sorts the camera's meshes into the opaque and transparent runs (counting what is culled).
  void collect(RenderContext& ctx, const RenderList& list, const RenderCamera& cam);
  // Depth test and writes on, no blending.
  void drawOpaque(RenderContext& ctx, const RenderList& list);
  // Alpha-blended, depth test on, depth writes off.
  void drawTransparent(RenderContext& ctx, const RenderList& list);

 private:
  struct Item {
    uint64_t key;
    float depth;
    uint32_t index;
  };
  void draw(RenderContext& ctx, const MeshDraw& d);

  RenderMaterial defaultMaterial_;  // for draws without one: opaque white, lit
  std::vector<Item> opaque_, transparent_;
};

}  // namespace gr
