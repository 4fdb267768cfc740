// Texts that blink together: shown while the sine of a running phase is positive. Each
// component starts at its own phase, so several blinking texts do not blink in step.
#pragma once
#include <vector>

#include "engine/Component.h"

namespace gr {
class Text;
}

class blinkingText : public gr::Component {
 public:
  std::vector<gr::Ref<gr::Text>> targettext;
  float timeCounter = 0;   // radians
  float modulationMul = 3;  // radians per second

  void Start() override;
  void Update() override;
};
