// The device vibrator. A button action asks for 5 ms after every press, a shot kShotMs and a
// broken bottle a little longer, kBreakMs. The buzz goes through the platform's haptics where the
// device has them (a phone's vibrator in the browser, a gamepad's rumble on a desktop), unless
// the player turned vibration off in the settings; elsewhere nothing happens.
#pragma once
#include <cstdint>

class Vibration {
 public:
  static constexpr int64_t kShotMs = 12;
  static constexpr int64_t kBreakMs = 28;
  static void Vibrate(int64_t milliseconds);
  static void Cancel();
};
