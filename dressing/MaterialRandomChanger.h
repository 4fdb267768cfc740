// Gives its object's renderer one of a few materials at random when the scene starts, so
// repeated props do not all look the same. Materials are named shared materials of the scene
// (the sharedMaterialName of some renderer in it).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class MaterialRandomChanger : public gr::Component {
 public:
  std::vector<std::string> materials;

  void Start() override;
};
