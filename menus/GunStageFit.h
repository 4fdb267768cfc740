// Fits the gun on display into the free space between the gun selection's panels, at every
// screen shape: a long gun between the plates of a wide screen, a large one in the band under
// them on an upright phone. The stage is kept where it was fitted in front of the camera as the
// camera sways, and each gun turns about its own middle, so no angle of its turn reaches a plate.
//
// The fit is the largest turning gun that stands clear of the `keepClearOf` rectangles, under the
// bottom of `ceiling` and over the top of `floor`, `margin` (a share of the screen's shorter
// side) away from each. It is worked out again whenever the screen, the gun on display or a
// panel's place changes (a panel sliding in takes the gun with it).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {
class Camera;
class RectTransform;
}  // namespace gr

class GunStageFit : public gr::Component {
 public:
  gr::Ref<gr::Camera> viewCamera;
  std::vector<gr::Ref<gr::GameObject>> guns;  // the turntable's guns, each with its model
  std::vector<gr::Ref<gr::RectTransform>> keepClearOf;
  gr::Ref<gr::RectTransform> ceiling;
  gr::Ref<gr::RectTransform> floor;
  float distance = 1.8f;  // metres in front of the camera
  float margin = 0.03f;
  float maxScale = 2.5f;  // the stage's largest scale (a pistol on a huge screen stays a pistol)

  void Start() override;
  void LateUpdate() override;

  // The free rectangle the gun was fitted into (screen pixels, lower-left origin), and the
  // stage's scale; empty before the first fit.
  const gr::Rect& freeSpace() const { return free_; }
  float scale() const { return scale_; }

 private:
  struct Turning {
    float radius = 0, halfHeight = 0;  // the cylinder the gun sweeps, in the stage's units
    bool ok = false;
  };
  Turning centreGun(gr::GameObject& gun);  // also moves the gun so that it turns about its middle
  void fit(int gun);
  uint64_t signature(int gun) const;
  int shownGun() const;

  std::vector<Turning> turning_;
  gr::Vec3 local_{0, 0, 0};  // the stage in the camera's frame
  bool fitted_ = false;
  uint64_t signature_ = 0;
  gr::Rect free_{0, 0, 0, 0};
  float scale_ = 1.0f;
};
