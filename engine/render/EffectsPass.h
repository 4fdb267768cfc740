// Particles and trails: small blended effects over the scene, premultiplied so that
// alpha-blended and additive ones share one blend state, depth-tested but not written, fogged
// per pixel. The particles go up once a frame and are one instanced draw per camera; the trails
// of a camera are built on the CPU as camera-facing ribbons and are one draw.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/GpuResources.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderList.h"

namespace gr {

class EffectsPass {
 public:
  void create();
  void destroy();
  // Once a frame, before the cameras.
  void uploadParticles(const RenderList& list);
  void draw(RenderContext& ctx, const RenderList& list, const RenderCamera& cam);

 private:
  struct TrailVertex {
    float pos[4];  // w: 1 for additive
    uint32_t rgba;
  };
  void drawTrails(RenderContext& ctx, const RenderList& list, const RenderCamera& cam);
  void drawParticles(RenderContext& ctx, const RenderList& list);

  StreamBuffer particles_, trails_;
  std::vector<TrailVertex> trailVerts_;
};

}  // namespace gr
