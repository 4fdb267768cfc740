// Each gun's own model drawn into its thumbnail of the gun selection, once when the menu loads:
// one camera per gun, each framing its gun on a stand out of sight and drawing it into the
// offscreen target that the thumbnail's image shows (the engine keeps the picture). Where nothing
// draws (headless), the thumbnails keep their numbered placeholder; the framing is the same.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {
class Camera;
}

class GunThumbnails : public gr::Component {
 public:
  std::vector<gr::Ref<gr::Camera>> cameras;  // by gun index, each with its own targetTexture
  std::vector<gr::Ref<gr::GameObject>> guns;  // the models they frame, by gun index
  gr::Vec3 lookFrom{1.0f, 0.4f, -0.3f};       // from the gun towards its camera: its right side, a little above
  float fill = 1.0f;                          // share of the picture the gun's length takes

  void Start() override;
  // Points camera i at gun i so that the whole model fits its picture; false when either is missing.
  bool frame(size_t i);
};
