/*
 * Each Update adds the frame's game time to a running total, turns it into a fraction of the
 * tween, reports the interpolated value and destroys the component after the last report.
 */
#include "engine/ValueTween.h"

#include "engine/Engine.h"
#include "engine/Reflect.h"
#include "engine/Time.h"

namespace gr {

ValueTween* ValueTween::Start(GameObject* g, float from, float to, float time, float delay, std::function<void(float)> onUpdate) {
  auto* t = g->AddComponent<ValueTween>();
  t->from = from, t->to = to, t->time = time, t->delay = delay;
  t->onUpdate = std::move(onUpdate);
  return t;
}

void ValueTween::Update() {
  if (finished_) return;
  elapsed_ += Time::deltaTime;
  if (elapsed_ < delay) return;
  const float k = time > 0 ? (elapsed_ - delay) / time : 1.0f;
  const bool done = k >= 1.0f;
  // With from 10, to 20, delay 1 and time 2, an elapsed 2 gives k 0.5 and v 15; from 3 on it is
  // exactly 20.
  const float v = done ? to : from + (to - from) * k;
  if (onUpdate) onUpdate(v);
  if (done) {
    finished_ = true;
    Destroy(this);
  }
}

}  // namespace gr

using namespace gr;
GR_REGISTER(ValueTween, [](TypeBuilder<ValueTween>&) {})
