/*
 * Draws a count and a fill level from the position of the game clock between startTime and
 * EndTime. StartTimer sets that span, shows Container and schedules the hiding, while Update only
 * refreshes the display. Enabling the component hides Container until a start.
 */
#include "ui/AceTimer.h"

#include "core/Rounding.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

namespace {
float now() { return static_cast<float>(gr::Time::time); }
}  // namespace

void AceTimer::OnEnable() {
  Ace::OnEnable();
  DisableContainer();
}

void AceTimer::DisableContainer() {
  if (!Container) return gr::Log::error("AceTimer on '" + gameObject()->name + "': Container is not set");
  Container->SetActive(false);
}

void AceTimer::StartTimer(float lifeTime) {
  totalSeconds = lifeTime;
  startTime = now();
  EndTime = startTime + totalSeconds;
  if (Container)
    Container->SetActive(true);
  else
    gr::Log::error("AceTimer on '" + gameObject()->name + "': Container is not set");
  // Update never hides anything, so the end of the display rests on this call. It finds
  // DisableContainer by its registered name.
  Invoke("DisableContainer", lifeTime);
}

void AceTimer::Update() {
  const float t = now();
  // Also keeps the divisions below valid: a lifetime of 0 gives EndTime equal to startTime and
  // stops here.
  if (!(EndTime > t)) return;  // over (or never started): the display keeps its last values
  // Share of the lifetime used up. With 10 seconds and 4 gone, k is 0.4: the countdown shows 6
  // with fill 0.6, the inverse form 4 with fill 0.4.
  const float k = (t - startTime) / (EndTime - startTime);
  float fill, shown;
  if (!isInverse) {
    const float remaining = totalSeconds - totalSeconds * k;
    fill = remaining / totalSeconds;
    shown = remaining;
  } else {
    const float elapsed = totalSeconds * k;
    fill = elapsed / totalSeconds;
    shown = elapsed;
  }
  if (fillImage) fillImage->fillAmount = fill;
  if (Count) Count->text = std::to_string(RoundToInt(shown));
  if (!fillImage || !Count) {
    if (!reportedMissing_)
      gr::Log::error("AceTimer on '" + gameObject()->name + "': " + (!Count ? "Count" : "fillImage") + " is not set");
    reportedMissing_ = true;
  }
}

GR_REGISTER(AceTimer, [](gr::TypeBuilder<AceTimer>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Container, Count, fillImage, startTime, EndTime, totalSeconds, isInverse, Notes);
  t.method("DisableContainer", &AceTimer::DisableContainer);
})
