// The 3D picture kept under a full-screen overlay that dims it for a panel or hides it (the
// pause, failure and results panels, an ad, a loading screen): while such an overlay is up, the
// cameras draw the world once into a framebuffer that is kept, and the frames after show that
// copy under the overlay instead of drawing the world again behind something that lets at most
// two fifths of it through. The world behind a panel stands still, as it does in a pause.
#pragma once

#include "engine/render/SceneTarget.h"

namespace gr {

struct RenderList;

class CoveredScene {
 public:
  // Overlays at least this opaque dim the world enough to show a still copy of it (a panel's
  // dimming is 0.63; the how-to-play card's lighter 0.56 leaves the range moving behind it).
  static constexpr float kOpaqueEnough = 0.6f;
  // Whether the list's UI holds a plain image over the whole target at least that opaque.
  static bool covered(const RenderList& list, int width, int height);

  // A copy for a target of this size is kept.
  bool valid(int width, int height) const { return valid_ && width == width_ && height == height_; }
  // The next draws go into a copy of its own (made or resized as needed)...
  bool begin(int width, int height);
  // ...until this, which puts the target back.
  void end();
  // Or the world was drawn into a framebuffer that nothing draws into while the overlay stays
  // (the renderer's lower-resolution or antialiased one): that one is the copy, and no memory
  // goes to another.
  void keptIn(SceneTarget& world, int width, int height);
  // The framebuffer that holds the copy (the renderer puts it onto the target).
  SceneTarget& kept() { return *kept_; }
  void invalidate() { valid_ = false; }
  void destroy() {
    copy_.destroy();
    kept_ = &copy_;
    valid_ = false;
  }

 private:
  SceneTarget copy_;
  SceneTarget* kept_ = &copy_;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
};

}  // namespace gr
