// A crowd of spectators: when the scene starts, every legacy animation on the crowd's object
// and its active descendants loops a randomly chosen clip from a random point in its first
// three seconds, so the crowd does not move in step.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class Audience : public gr::Component {
 public:
  // Clip names; the draw is from the first five only, so the sixth never plays (intended: the
  // crowd scenes are tuned to it).
  std::vector<std::string> names{"idle", "applause", "applause2", "celebration", "celebration2", "celebration3"};

  void Start() override;
};
