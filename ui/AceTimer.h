// A countdown display for a UI object: a number and a fill image (ring or bar) that run from
// the full time down to zero (or, with isInverse, from zero up) over the lifetime given to
// StartTimer. Its container shows while it runs and hides when the lifetime is over. Runs on
// the game clock, so it stands still while the game is paused.
#pragma once
#include <string>

#include "core/Ace.h"

namespace gr {
class Image;
class Text;
}  // namespace gr

class AceTimer : public Ace {
 public:
  gr::Ref<gr::GameObject> Container;
  gr::Ref<gr::Text> Count;
  gr::Ref<gr::Image> fillImage;
  float startTime = 0;
  float EndTime = 0;
  float totalSeconds = 0;
  bool isInverse = false;
  std::string Notes = " call AceTimer XTimer.StartTimer( life time ) "
                      "\n use isInverse ,for 0 to 1 ,instead 1 to 0 fill amount";

  void OnEnable() override;
  void Update() override;

  // Starts (or restarts) the countdown. A hide scheduled by an earlier start still happens.
  void StartTimer(float lifeTime);
  void DisableContainer();

 private:
  bool reportedMissing_ = false;  // a missing text or image is reported once
};
