// Bobs its object (or its UI rectangle) up and down on smooth noise of scene time, around its
// start height times posMultipler; a UI element can breathe its scale with it too.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace gr {
class RectTransform;
}

class smoothRandomNoise : public gr::Component {
 public:
  float PerlinMultipler = 1;
  gr::TransformRef thisTrans;
  gr::Ref<gr::RectTransform> rect;
  float posMultipler = 1;
  float ScaleMultipler = 1;
  bool useForUi = false;
  bool useScaleAlso = false;
  float StartY = 0;
  gr::Vec3 startScale{0, 0, 0};
  float perlinVal = 0;

  void Start() override;
  void Update() override;
};
