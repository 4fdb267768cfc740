// Merges the static meshes under its object into one mesh per material when the scene starts,
// so scenery of a hundred props costs a handful of draw calls. The source objects stay (their
// colliders still work) but are no longer drawn; each merged mesh hangs under the combiner as
// a child "Combined mesh". Anything that moves must not sit under a combiner.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class CombineChildren : public gr::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  bool done() const { return doneBatching; }

 private:
  bool doneBatching = false;
  std::vector<std::string> meshIds_;  // merged meshes this combiner holds
};
