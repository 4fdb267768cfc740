// A level button that has to be earned: locked until the level named by PreLevelName was won
// (its "Unlock" key is 1). Unlocked, it shows its number and, once the level itself was won, its
// best score. A level whose scene is not in this build shows as coming soon and never unlocks.
// A tap on a locked tile starts nothing: the tile shakes and the player reads "Win Forest 2 to
// unlock" (the level before it, as the player reads it).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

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
  std::vector<gr::Ref<gr::GameObject>> Stars;  // the level's best stars: the first that many show

  void Awake() override;
  void Start() override;
  // Whether the button may start its level now.
  bool unlocked() const { return unlocked_; }

  static constexpr float kShakeSeconds = 0.35f;
  bool wantsPointerEvents() const override { return locked_; }
  void OnPointerDown(const gr::PointerEventData&) override;
  void Update() override;

 private:
  void show(bool open);
  bool unlocked_ = false;
  bool locked_ = false;      // locked behind a level to win (not coming soon)
  float shake_ = 0;          // seconds of shaking left
  gr::Vec2 home_{0, 0};      // the tile's place while it shakes
};
