// Meshes made while the game runs (scenery merged into one mesh per material), kept by the
// hash of their content so a MeshRenderer can draw one through the mesh kind "runtime" with
// meshParams {"id": "<hash>"}: the same scenery merged again on a reload gets the same id, so a
// renderer's cache of uploaded meshes is hit instead of growing. Entries are counted: a mesh
// goes when its last holder releases it.
#pragma once
#include <string>

#include "engine/assets/MeshData.h"

namespace gr {

class RuntimeMeshes {
 public:
  // Keeps `mesh` (or takes one more hold on an equal one) and returns its id.
  static std::string add(MeshData mesh);
  static void release(const std::string& id);
  // The mesh of an id, or nullptr when there is none.
  static const MeshData* find(const std::string& id);
  static size_t count();
};

}  // namespace gr
