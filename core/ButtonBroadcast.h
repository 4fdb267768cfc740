// Every button's press and release, broadcast to the whole scene with the pressed object's name
// as the sender: that name is the command the screens compare. Buttons raise them
// (ui/AceButton.h, which names them as its own); every enabled Ace hears buttonDown through
// OnButtonClick.
#pragma once
#include "engine/Event.h"
#include "engine/StaticResets.h"

class ButtonBroadcast {
 public:
  static inline gr::Event buttonDown;
  static inline gr::Event buttonUp;
  GR_STATIC_RESET([] {
    buttonDown.clear();
    buttonUp.clear();
  });
};
