// Tints shared materials of the scene with a random colour of a list when the scene starts:
// every object drawn with such a material takes the tint. The last colour of the list is
// never drawn (intended: the scenes keep a spare entry there).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class MeterialcolorChange : public gr::Component {
 public:
  std::vector<std::string> materials;  // names of shared materials
  std::vector<gr::Color> Colors;

  void Start() override;
};
