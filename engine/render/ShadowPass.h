// The sun's shadows (quality 1): before a camera draws, every opaque lit mesh that casts shadows
// goes into a square depth map seen from the sun, over the ground in front of the camera; the
// camera's lit meshes then compare against it (hardware-filtered) and lose the sun's share of
// their colour where something stands between them and the sun.
//
// The map is drawn only when something in it moved. Casters that have stood still for a while
// (the merged scenery, the tables, bottles at rest) are drawn once into a kept map, again only
// when the sun turns, the view's square moves (it follows the camera in whole steps), the map's
// size changes or one of them moves, appears or goes; each frame the kept map is copied and the
// casters that move (swaying trees, holders, falling bottles) are drawn over the copy. With
// nothing moving, the kept map is used as it is. A dynamic mesh (its shape changes in place) is
// always drawn live.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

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
  // Whether the kept map serves (off: every caster is drawn every frame, as a reference).
  void setCaching(bool on) { caching_ = on; }

  // Frames a caster must stand still before it goes into the kept map.
  static constexpr int kStillFrames = 30;

 private:
  struct Map {
    unsigned fbo = 0, depth = 0;
  };
  bool ensure(RenderContext& ctx);
  bool makeMap(Map& m);
  void drawCasters(RenderContext& ctx, const std::vector<const MeshDraw*>& casters);
  Map live_, kept_;
  int size_ = 1024;
  bool failed_ = false;
  bool caching_ = true;
  // What the kept map shows: the sun, the view's square and the still casters it holds.
  uint64_t keptKey_ = 0;
  bool keptValid_ = false;
  // Frames each caster (its mesh and place) has been seen in a row.
  std::unordered_map<uint64_t, int> still_, stillNext_;
  std::vector<const MeshDraw*> casters_, moving_, stillDraws_;
};

}  // namespace gr
