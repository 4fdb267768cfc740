// Each time it is enabled, puts one texture of a list (never the last: the pick excludes it)
// into a texture property of its renderer's own material, so the other props keep theirs.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace gr {
class MeshRenderer;
}

class SetRandomTextureToMaterial : public gr::Component {
 public:
  std::vector<std::string> Tex;  // made-by-code texture kinds
  gr::Ref<gr::MeshRenderer> render;
  std::string TextureName = "_mask3";

  void OnEnable() override;
};
