// Makes the numbered level buttons from one template button ("Level_1"): once, just before its
// first frame, copies named with the template's prefix and the following numbers, as children of
// this object (a grid layout there gives each its place). ObjToCreateCount counts the template.
#pragma once
#include "engine/Component.h"

class LevelButtonCreator : public gr::Component {
 public:
  // Far beyond any menu; a larger count in a scene is refused as an authoring error.
  static constexpr int kMaxButtons = 1000;

  gr::Ref<gr::GameObject> FirstButton;
  int startingNumber = 0;
  int ObjToCreateCount = 20;
  bool DoOnce = false;

  void Start() override;
};
