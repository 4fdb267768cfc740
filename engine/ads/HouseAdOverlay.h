// The pieces of the house ads that live in a scene: the driver of a full-screen overlay (it
// counts the real seconds of each frame for the service and tells it when the overlay leaves
// with its scene) and the buttons of the overlays (close, call to action).
#pragma once
#include <functional>

#include "engine/Component.h"

namespace gr {

class HouseAdOverlay : public Component {
 public:
  void Update() override;
  void OnDestroy() override;
};

class HouseAdButton : public Component {
 public:
  std::function<void()> onClick;
  bool wantsPointerEvents() const override { return true; }
  bool keepsPointer() const override { return true; }
  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace gr
