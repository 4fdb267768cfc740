#include "engine/render/CoveredScene.h"

#include "engine/render/Gl.h"

#include "engine/render/RenderList.h"

namespace gr {

bool CoveredScene::covered(const RenderList& list, int width, int height) {
  for (const UIDraw& d : list.ui) {
    if (d.kind != UIKind::Image || d.fill != UIFill::None || d.rotation != 0.0f || d.color.a < kOpaqueEnough) continue;
    // A clip width of 0 means unclipped; a clip starting at x = 10 leaves a strip bare.
    if (d.clip.width > 0 && (d.clip.x > 0 || d.clip.y > 0 || d.clip.x + d.clip.width < width || d.clip.y + d.clip.height < height)) continue;
    if (d.rect.x <= 0 && d.rect.y <= 0 && d.rect.x + d.rect.width >= width && d.rect.y + d.rect.height >= height) return true;
  }
  return false;
}

bool CoveredScene::begin(int width, int height) {
  valid_ = false;
  kept_ = &copy_;
  if (!copy_.bind(width, height, 0)) return false;  // the world is drawn as usual
  width_ = width;
  height_ = height;
  return true;
}

void CoveredScene::keptIn(SceneTarget& world, int width, int height) {
  copy_.destroy();  // a copy of its own from an earlier overlay is not needed now
  kept_ = &world;
  width_ = width;
  height_ = height;
  valid_ = true;
}

void CoveredScene::end() {
  copy_.unbind();
  valid_ = true;
}

}  // namespace gr
