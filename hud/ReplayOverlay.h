// Over a watched replay (core/ReplayWatch.h): the "REPLAY" tag, a skip to the run's results and an
// exit to the main menu, in one row under the HUD's counters. The row goes once the recording is
// over and the results show (they say "REPLAY" themselves); the skip goes once pressed.
#pragma once
#include "core/Ace.h"

class ReplayOverlay : public Ace {
 public:
  gr::Ref<gr::GameObject> Row;         // the tag and the buttons
  gr::Ref<gr::GameObject> SkipButton;  // "ReplaySkip"

  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
