// A made-by-code model of several parts (a gun, a spectator, a tree). When its scene or
// template is built it adds one child object per part, at the part's rest place and named like
// it, each drawing its part with a MeshRenderer, and one empty child per named point (the gun's
// "muzzle", "eject", "sight"), so the rest of the file can refer to "Gun/muzzle" and animations
// can move "leftForearm". Parts hang from their parent parts.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Math.h"

namespace gr {

class ModelRenderer : public Component {
 public:
  std::string kind;              // a mesh kind of the mesh library ("gun", "spectator", ...)
  JsonValue params;              // its parameters
  Color color = Color::white();  // multiplies the vertex colours of every part
  bool textured = true;          // use each part's suggested texture
  std::string sharedMaterialName;

  // Adds the part and point children (once; a copy of the object already has them).
  void expand();
  bool expanded() const { return expanded_; }

 private:
  bool expanded_ = false;
};

}  // namespace gr
