/*
 * Passes buzz requests on to the platform and drops them while the player's vibration setting is
 * off; a cancel skips that check.
 */
#include "core/Vibration.h"

#include "core/GameSettings.h"
#include "engine/Platform.h"

void Vibration::Vibrate(int64_t milliseconds) {
  if (!GameSettings::vibration()) return;  // the player turned vibration off
  gr::Platform::Vibrate(milliseconds);
}
void Vibration::Cancel() { gr::Platform::CancelVibration(); }
