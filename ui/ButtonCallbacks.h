// Calls set up in scene data, run when the button on the same object is pressed (its name is
// broadcast exactly): how a screen's plain components ("accept", "open the policy page") are
// wired to buttons.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/MethodCall.h"

class ButtonCallbacks : public gr::Component {
 public:
  std::vector<MethodCall> onPress;

  void OnEnable() override;
  void OnDisable() override;
  void onButtonDown(const gr::Variant& sender, const gr::EventArgs* args);
};
