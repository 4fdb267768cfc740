// Fades the image on its object from transparent (or opaque) to a set opacity each time the
// object is enabled, after a delay, with a linear value animation on the game clock.
#pragma once
#include "engine/Component.h"

class FadeEffectHandler : public gr::Component {
 public:
  enum class FADETYPE { FadeIn, fadeOut };
  FADETYPE _fademode = FADETYPE::FadeIn;
  float fadeAmount = 0;  // the opacity to end at
  float fadeTime = 0;
  float fadeDelay = 0;

  void OnEnable() override;
  void RequestToFadeFrom(float _fd_time, float _fd_delay, float _fd_Amount);
  void SetToDefaultValue();
  void OnUpdateProcess(float _value);
};
GR_ENUM_NAMES(FadeEffectHandler::FADETYPE, "FadeIn", "fadeOut")
