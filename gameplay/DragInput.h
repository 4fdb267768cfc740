// The aim input: sits on a UI element that covers the drag area (behind the HUD's buttons) and
// turns a drag on it into a per-frame movement in fractions of the screen's shorter side
// (scaled so that a 16:9 landscape screen turns as a fraction of its width and height would),
// times the player's aim sensitivity, published every frame in staticAxis for the gun. A pointer that jumps a fifth of the screen width or more in
// one frame is ignored, and while it stays that far away the last accepted movement is
// published again (the gun keeps turning at that rate until the pointer comes back or lifts).
// Only the primary pointer drags (the aiming finger): other fingers that land on the area while
// it is held change nothing. Between drags, a gamepad stick (the right one, else the left) or
// the arrow keys aim through the same value, with a dead zone and a curve that makes small
// corrections easy.
//
// Tilt aiming, beside the drag: when the player chose "TiltMode" and the device has a motion
// sensor, the device's turn since play began (TiltFilter) is published as this frame's part of
// it in staticTilt, in degrees, which the gun adds to the drag's turn.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/StaticResets.h"
#include "gameplay/TiltFilter.h"

class DragInput : public gr::Component {
 public:
  gr::Vec2 axis{0, 0};
  bool isDraging = false;
  // Outlives scenes: holds the last published value until a DragInput updates it again.
  static inline gr::Vec2 staticAxis{0, 0};
  // The device's turn in this frame (yaw, pitch in degrees; up and right positive); (0, 0) when
  // not tilting.
  static inline gr::Vec2 staticTilt{0, 0};
  GR_STATIC_RESET([] {
    staticAxis = {0, 0};
    staticTilt = {0, 0};
  });
  gr::Vec2 startPos{0, 0};
  // Full stick (or an arrow key) turns this much of the screen a second.
  float stickSpeed = 0.35f;
  static constexpr float kStickDeadZone = 0.15f;

  // The stick or arrow-key deflection after the dead zone and the response curve (-1..1).
  static gr::Vec2 stickAim(gr::Vec2 raw);
  // A drag of `moved` pixels on a screen of this size, before the sensitivity.
  static gr::Vec2 dragAxis(gr::Vec2 moved, int width, int height);
  // The player's aim sensitivity (0.5 to 2, the "AimSensitivity" setting); multiplies the drag
  // and the stick.
  static inline float sensitivity = 1.0f;
  GR_STATIC_RESET([] { sensitivity = 1.0f; });

  // Whether the player chose to tilt ("Controller" 0; a player who never chose drags).
  static bool tiltChosen();
  // Tilting now: chosen, and the device has a motion sensor.
  bool tilting() const { return tilt_; }
  const TiltFilter& tiltFilter() const { return filter_; }

  bool wantsPointerEvents() const override { return true; }
  void OnPointerDown(const gr::PointerEventData&) override;
  void OnPointerUp(const gr::PointerEventData&) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void updateTilt();
  bool tiltChosen_ = false;
  bool tilt_ = false;
  TiltFilter filter_;
  int dragPointer_ = -1;  // the pointer whose press started the drag
  bool stickAiming_ = false;
};
