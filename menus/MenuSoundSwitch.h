// The menu's speaker switch: "SoundOFF" mutes, "SoundON" unmutes (through the sound events),
// and the switch shows the button that fits the current state, also when the menu opens after
// a level that was muted.
#pragma once
#include "core/Ace.h"

class MenuSoundSwitch : public Ace {
 public:
  gr::Ref<gr::GameObject> SpeakerOn;   // the "SoundON" button, shown while muted
  gr::Ref<gr::GameObject> SpeakerOff;  // the "SoundOFF" button, shown while the sound plays

  void OnEnable() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

 private:
  void show(bool muted);
};
