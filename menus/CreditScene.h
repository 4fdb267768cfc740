// The credits panel. It hears the button presses but acts on none: its back button is the
// menu's back navigation.
#pragma once
#include "core/Ace.h"

class CreditScene : public Ace {
 public:
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
