// An on-screen stick. Nothing in the game reads it; it is kept for scenes and tools. While the
// knob (this UI element) is dragged it follows the pointer within a range of the screen width
// / 8 on each axis in use, and `axis` is the knob's offset over that range (-1..1 per axis);
// on release the knob returns and `axis` is (0, 0).
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/StaticResets.h"

enum class AxisOption : int32_t { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
GR_ENUM_NAMES(AxisOption, "Both", "OnlyHorizontal", "OnlyVertical")

class JoystickController : public gr::Component {
 public:
  static inline gr::Vec2 axis{0, 0};
  GR_STATIC_RESET([] { axis = {0, 0}; });

  AxisOption axesToUse = AxisOption::Both;
  int32_t MovementRange = 0;  // pixels, set when enabled
  bool useX = true;
  bool useY = true;

  void OnEnable() override;
  void OnDisable() override;
  bool wantsPointerEvents() const override { return true; }
  void OnPointerDown(const gr::PointerEventData& e) override;
  void OnDrag(const gr::PointerEventData& e) override;
  void OnPointerUp(const gr::PointerEventData& e) override;

 private:
  void follow(gr::Vec2 pointer);
  void release();
  gr::Vec2 rest_{0, 0};        // the knob's anchored position at rest
  gr::Vec2 restCentre_{0, 0};  // its centre in screen pixels at rest
  bool held_ = false;
};
