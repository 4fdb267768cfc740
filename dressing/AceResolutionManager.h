// Fits the game to the device once per run: large screens render at 720p with the effects on,
// smaller ones at 80 % of their size with the effects off, and devices with under 2 GB of
// memory never get the effects. The decision is published in AceEvents::isEffectsEnabled and
// sets the quality level; on a desktop it sets the render resolution, not the display mode.
#pragma once
#include "engine/Component.h"
#include "engine/StaticResets.h"

class AceResolutionManager : public gr::Component {
 public:
  static inline int count = 0;         // display resolutions seen (read by nothing)
  static inline bool OnlyOnce = false;  // the decision has been made in this run
  GR_STATIC_RESET([] {
    OnlyOnce = false;
    count = 0;
  });

  void OnEnable() override;
  void Start() override;
};
