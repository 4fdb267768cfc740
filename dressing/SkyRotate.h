// Turns the sky slowly around the vertical: the sky material's "_Rotation" climbs at Speed
// degrees per second and wraps to 0 past a full turn; it goes back to 0 when disabled.
#pragma once
#include "engine/Component.h"

namespace gr {
class RenderSettings;
}

class SkyRotate : public gr::Component {
 public:
  gr::Ref<gr::RenderSettings> skyMaterial;  // the scene's look, which holds the sky material
  float Speed = 0;
  float counter = 0;

  void Update() override;
  void OnDisable() override;

 private:
  void set(float degrees);
};
