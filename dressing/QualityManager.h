// On a level's camera: applies the run's quality decision when the level starts. With effects
// on, the listed effect components run, the camera may render in high dynamic range and sees
// to 4000 m; with effects off they are disabled and the camera stops at 1000 m.
#pragma once
#include <vector>

#include "engine/Component.h"

namespace gr {
class Camera;
}

class QualityManager : public gr::Component {
 public:
  std::vector<gr::Ref<gr::Component>> Effects;

  void Start() override;

 private:
  gr::Ref<gr::Camera> cam;
};
