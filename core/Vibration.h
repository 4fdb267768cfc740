// The device vibrator. A button action asks for 5 ms after every press; a short buzz goes
// through the platform's haptics where the device has them (unless the player turned vibration
// off in the settings), and nothing happens elsewhere.
#pragma once
#include <cstdint>

class Vibration {
 public:
  static void Vibrate(int64_t milliseconds);
  static void Cancel();
};
