// Fades every image and text under its object in, out, or in and back out, each time the
// object is enabled (after an optional delay). The fades themselves run in real time; the
// delay and the hold run on the game clock.
#pragma once
#include "engine/Component.h"

enum class FadeType { FadeIn, FadeOut, Fade0To1to0 };
GR_ENUM_NAMES(FadeType, "FadeIn", "FadeOut", "Fade0To1to0")

class AceUIFadeOutNIn : public gr::Component {
 public:
  FadeType fadeType = FadeType::FadeIn;
  float TimeDuration = 4;
  float TimeStayAt1 = 4;  // from the start of the fade-in to the drop back to transparent
  float Delay = 0;
  bool SetAlphaToZeroOnEnable = true;

  void OnEnable() override;
  void BeginAlpha();
  void SetAlphaToZero();
  void changeImageNText(float alpha, float TimeDuration);
};
