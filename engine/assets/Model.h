// A model made of named parts, each a mesh around its own pivot, hung from another part or from
// the model's root; plus named points (the gun's "muzzle", a table's "top"). Parts are separate
// so they can move: a spectator's limbs are posed around their joints, a revolver's cylinder
// turns. A scene gives each part its own object (a child of the part named `parent`, or of the
// model's object, at `offset`) and draws `mesh` there; a static prop can draw merged() instead.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/MeshData.h"

namespace gr {

struct ModelPart {
  std::string name;
  std::string parent;     // the part this one hangs from; empty: the model's root
  Vec3 offset{0, 0, 0};   // where this part's pivot sits in its parent's frame, at rest
  MeshData mesh;          // in the part's own frame: the pivot is the origin
  std::string texture;    // a TextureGen kind that suits this part ("bark", "wood"...); "" none
};

struct Model {
  std::vector<ModelPart> parts;        // a parent always comes before its children
  std::map<std::string, Vec3> points;  // named points in the model's frame, at rest

  bool empty() const { return parts.empty(); }
  const ModelPart* part(std::string_view name) const;  // nullptr when there is none
  int partIndex(std::string_view name) const;          // -1 when there is none
  // The part's pivot in the model's frame at rest (its offset plus its parents' offsets).
  Vec3 restPosition(size_t index) const;
  // Every part at rest in one mesh, in the model's frame, bounds computed.
  MeshData merged() const;
  size_t triangleCount() const;
};

}  // namespace gr
