// The 3D picture kept under a full-screen overlay that all but hides it (an ad, a loading
// screen): while such an overlay is up, the cameras draw the world once into a framebuffer of
// its own, and the frames after show that copy under the overlay instead of drawing the world
// again behind something that lets at most a twentieth of it through.
#pragma once

#include "engine/render/SceneTarget.h"

namespace gr {

struct RenderList;

class CoveredScene {
 public:
  // Overlays at least this opaque hide the world well enough to show a still copy of it.
  static constexpr float kOpaqueEnough = 0.95f;
  // Whether the list's UI holds a plain image over the whole target at least that opaque.
  static bool covered(const RenderList& list, int width, int height);

  // A copy of this size is kept.
  bool valid(int width, int height) const { return valid_ && width == width_ && height == height_; }
  // The next draws go into the copy (made or resized as needed)...
  bool begin(int width, int height);
  // ...until this, which puts the target back.
  void end();
  // The copy, onto the target.
  void show() { copy_.resolve(width_, height_); }
  void invalidate() { valid_ = false; }
  void destroy() {
    copy_.destroy();
    valid_ = false;
  }

 private:
  SceneTarget copy_;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
};

}  // namespace gr
