// The clocks. All are advanced by the engine at the start of each frame.
//   time                game seconds since the program started, scaled by timeScale (still at 0)
//   timeSinceLevelLoad  game seconds since the active scene loaded
//   deltaTime           game seconds of this frame (the fixed step inside FixedUpdate)
//   unscaledDeltaTime   real seconds of this frame
//   realtimeSinceStartup real seconds since the program started (in headless runs: the sum of
//                       the fixed frame steps, so runs repeat exactly)
#pragma once
#include <cstdint>

namespace gr {

struct Time {
  static inline double time = 0;
  static inline double timeSinceLevelLoad = 0;
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline double realtimeSinceStartup = 0;
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 0.02f;
  static inline uint64_t frameCount = 0;
  static inline bool inFixedStep = false;
  static void reset() {
    time = timeSinceLevelLoad = realtimeSinceStartup = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
    inFixedStep = false;
  }
};

}  // namespace gr
