/*
 * Advances a phase each frame and enables all its texts while the sine of that phase is positive.
 */
#include "ui/blinkingText.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

using namespace gr;

// Replaces any phase set in the scene.
void blinkingText::Start() { timeCounter = 25.0f * static_cast<float>(Random::Range(4, 8)); }

void blinkingText::Update() {
  // At the default 3 radians per second a full blink lasts about 2.1 s, half of it visible.
  timeCounter += Time::deltaTime * modulationMul;
  const bool on = std::sin(timeCounter) > 0;
  for (const Ref<Text>& t : targettext)
    if (t) t->setEnabled(on);
}

GR_REGISTER(blinkingText, [](TypeBuilder<blinkingText>& t) {
  GR_FIELDS(t, targettext, timeCounter, modulationMul);
})
