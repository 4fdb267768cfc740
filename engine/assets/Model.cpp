/*
 * Looks parts up by name and places them at rest by adding offsets up the parent chain. The rest
 * pose holds no rotation or scale, so merging only shifts each part's mesh before appending it.
 */
#include "engine/assets/Model.h"

#include <glm/gtc/matrix_transform.hpp>

namespace gr {

// With duplicate names the first part wins, for parent links too.
int Model::partIndex(std::string_view name) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

const ModelPart* Model::part(std::string_view name) const {
  const int i = partIndex(name);
  // Points into the vector, so it is valid only until parts is changed.
  return i < 0 ? nullptr : &parts[static_cast<size_t>(i)];
}

Vec3 Model::restPosition(size_t index) const {
  Vec3 p(0);
  // Parents come first, so walking up the chain always ends (a missing parent is the root).
  for (int i = static_cast<int>(index), guard = 0; i >= 0 && guard <= static_cast<int>(parts.size()); ++guard) {
    // An offset of y = 0.5 under a parent at y = 1 gives 1.5. The guard ends the walk even if
    // parents form a loop.
    p += parts[static_cast<size_t>(i)].offset;
    const std::string& parent = parts[static_cast<size_t>(i)].parent;
    i = parent.empty() ? -1 : partIndex(parent);
  }
  return p;
}

MeshData Model::merged() const {
  MeshData all;
  for (size_t i = 0; i < parts.size(); ++i)
    all.append(parts[i].mesh, glm::translate(Mat4(1.0f), restPosition(i)));
  all.computeBounds();
  return all;
}

size_t Model::triangleCount() const {
  size_t n = 0;
  for (const ModelPart& p : parts) n += p.mesh.triangleCount();
  return n;
}

}  // namespace gr
