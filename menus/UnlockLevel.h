// A level button that has to be earned: locked until the level named by PreLevelName was won
// (its "Unlock" key is 1). Unlocked, it shows its number and, once the level itself was won, its
// best score. A level whose scene is not in this build shows as coming soon and never unlocks.
#pragma once
#include <string>

#include "engine/Component.h"

namespace gr {
class Text;
}

class UnlockLevel : public gr::Component {
 public:
  gr::Ref<gr::GameObject> LockImage;
  std::string PreLevelName;  // empty: the first level of a place, always open
  gr::Ref<gr::GameObject> Number;
  gr::Ref<gr::Text> BestScore;         // the best score of this level, shown once it was won
  gr::Ref<gr::GameObject> ComingSoon;  // shown instead of the lock when the scene is not built

  void Awake() override;
  void Start() override;
  // Whether the button may start its level now.
  bool unlocked() const { return unlocked_; }

 private:
  void show(bool open);
  bool unlocked_ = false;
};
