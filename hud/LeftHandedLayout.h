// The left-handed layout of a level's buttons: while the "LeftHanded" setting is on, each listed
// element is laid out as its mirror image (SHOOT in the lower left, the pause and sound buttons
// swapped over), and back again when it is turned off; the setting applies at once, also from
// the pause panel's settings.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

class LeftHandedLayout : public gr::Component {
 public:
  std::vector<gr::Ref<gr::GameObject>> mirrored;

  void OnEnable() override;
  void OnDisable() override;
  void apply();

 private:
  void onSettingChanged(const gr::Variant& sender, const gr::EventArgs* args);
};
