// The 3D view's own framebuffer, for quality 1 and a render scale: multisampled for smooth
// edges, or smaller than the target when the game renders the world at a lower resolution than
// the window; resolved (and stretched, pixels kept sharp) into the target before the UI draws,
// which always draws at the target's own size.
#pragma once

namespace gr {

class SceneTarget {
 public:
  // Binds a framebuffer of w x h with `samples` (0: none); false, and nothing bound, when the
  // driver cannot make it (the world is then drawn straight into the target).
  bool bind(int w, int h, int samples);
  // Into the framebuffer that was bound before bind(), stretched over tw x th; binds that again.
  void resolve(int tw, int th);
  // Without samples the colour is a texture, which a draw can stretch over the target for much
  // less than the software rasteriser's blit costs; 0 when multisampled.
  unsigned colorTexture() const { return samples_ == 0 ? texture_ : 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Resolves this (multisampled) framebuffer into `dst` of the same size, which is left bound.
  void resolveInto(const SceneTarget& dst);
  // The framebuffer that was bound before bind(), bound again (nothing copied).
  void unbind();
  void destroy();

 private:
  unsigned fbo_ = 0, color_ = 0, texture_ = 0, depth_ = 0;
  int target_ = 0;
  int width_ = 0, height_ = 0, samples_ = -1;
  bool failed_ = false;
};

}  // namespace gr
