// A made-by-code model of several parts (a gun, a spectator, a tree). When its scene or
// template is built it adds one child object per part, at the part's rest place and named like
// it, each drawing its part with a MeshRenderer, and one empty child per named point (the gun's
// "muzzle", "eject", "sight"), so the rest of the file can refer to "Gun/muzzle" and animations
// can move "leftForearm". Parts hang from their parent parts.
//
// With drawAsOne the part objects are made the same way (animations move them) but draw nothing:
// the presenter draws the whole model as one mesh, merged from the parts where they stand, so a
// spectator is one draw call instead of eight. Every part then takes one material: the model's
// colour and, when textured, the first part's texture.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/assets/Model.h"

namespace gr {

class GameObject;
struct Material;

class ModelRenderer : public Component {
 public:
  std::string kind;              // a mesh kind of the mesh library ("gun", "spectator", ...)
  JsonValue params;              // its parameters
  Color color = Color::white();  // multiplies the vertex colours of every part
  bool textured = true;          // use each part's suggested texture
  std::string sharedMaterialName;
  bool drawAsOne = false;
  bool castShadows = true;  // drawAsOne: whether the merged mesh casts shadows

  // Adds the part and point children (once; a copy of the object already has them).
  void expand();
  bool expanded() const { return expanded_; }

  // drawAsOne: the parts where they stand now, merged in this object's frame and rebuilt only
  // when one has moved (`version` changes when it is); null when there is nothing to draw (not
  // drawAsOne, a bad model, or a part object gone).
  const MeshData* mergedMesh(uint64_t& version);
  // drawAsOne: what the merged mesh is drawn with.
  const Material& mergedMaterial();
  // drawAsOne: the draws it saves are its parts but one (0 before the parts are known).
  size_t partCount() const { return model_.parts.size(); }
  // The box around the whole model at rest, in this object's frame (worked out once); false,
  // and nothing set, for a model that cannot be built.
  bool restBounds(Vec3& lo, Vec3& hi);

 private:
  // Empty, with an error line, when the kind or its parameters are wrong; without `meshes`, the
  // layout alone (MeshLibrary::modelLayout).
  Model buildModel(bool meshes = true);
  bool partGone(const std::string& part);  // says so, and draws nothing from then on
  bool resolveParts();

  bool expanded_ = false;
  bool failed_ = false;
  Model model_;                     // drawAsOne: the parts' meshes, each in its own frame
  std::vector<Ref<GameObject>> parts_;  // drawAsOne: the part objects, in the model's order
  std::vector<Mat4> placed_;        // where each part stood when the merged mesh was built
  MeshData merged_;
  uint64_t version_ = 0;
  std::shared_ptr<Material> material_;
  int boundsKnown_ = 0;  // 0 not yet, 1 known, -1 no model
  Vec3 boundsLo_{0, 0, 0}, boundsHi_{0, 0, 0};
};

}  // namespace gr
