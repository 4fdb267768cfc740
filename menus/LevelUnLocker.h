// A numbered level button ("Level_" and its number): 0.2 s after it is enabled it shows its
// number, opens when the level before it is done (its "Level_" + (n - 1) key is non-zero) and
// shows its stars (the key named like the button). Level_1 is open from the start, and a button
// with stars stays open. Its image takes the button's name, so a press raises the level's name;
// a tap on a locked one says which level to win ("Win Challenge 2 to unlock").
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace gr {
class Text;
class Image;
}  // namespace gr

class LevelUnLocker : public gr::Component {
 public:
  gr::Ref<gr::GameObject> lockButton;
  gr::Ref<gr::Text> levelCount;
  gr::Ref<gr::Image> buttonImage;
  std::vector<gr::Ref<gr::GameObject>> Stars;
  int awardedStars = 0;

  void OnEnable() override;
  void ShowStars();

  bool wantsPointerEvents() const override { return locked_; }
  void OnPointerDown(const gr::PointerEventData&) override;

 private:
  bool locked_ = false;
  std::string previous_;  // the level to win first
};
