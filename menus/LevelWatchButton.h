// WATCH on a level's tile: shown where the level has a kept best run (core/ReplayWatch.h) and
// the tile is open; a press plays that run. It takes its level from its tile (named like the
// level) and names itself after it ("Watch Forest 3", "Watch Challenge 2"), which is the command
// its press raises, so the copies of a tile that the star levels are made of each answer for
// their own level, and no level selection mistakes the press for the level's own.
#pragma once
#include <string>

#include "core/Ace.h"

class LevelWatchButton : public Ace {
 public:
  void Start() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  const std::string& level() const { return level_; }

 private:
  std::string level_;
};
