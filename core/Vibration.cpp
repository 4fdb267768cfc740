/*
 * Forwards both vibrator requests unchanged to the platform and keeps no state.
 */
#include "core/Vibration.h"

#include "engine/Platform.h"

void Vibration::Vibrate(int64_t milliseconds) { gr::Platform::Vibrate(milliseconds); }
void Vibration::Cancel() { gr::Platform::CancelVibration(); }
