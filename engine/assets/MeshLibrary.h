// Meshes made by code from a kind name and parameters taken from scene data. Pure data (no
// GPU, no window): the renderer uploads what comes out, physics may read it. The engine holds
// no kinds of its own: the game defines each kind (a generator, see ModelBuilder.h) at start-up.
//
// Two calls:
//   Model    MeshLibrary::buildModel(kind, params, &error)  named parts (each around its pivot,
//            hung from a parent part) and named points; for anything that moves in pieces
//            (a gun's parts, a spectator's limbs) or needs a point (a gun's "muzzle").
//   MeshData MeshLibrary::build(kind, params, &error)       the same model merged into one mesh
//            at rest, for props drawn as one piece.
// `params` is a JSON object (or null: every default). On an unknown kind, a parameter of the
// wrong type or out of range, or a parameter the kind does not take, both return an empty
// result and set *error to one line naming the kind and the parameter, e.g.
//   mesh 'bottle': parameter 'height' must be a number from 0.02 to 5, got "tall"
// On success *error is cleared. The same kind and parameters always give the same mesh.
//
// Frame (see MeshData.h for the winding): metres, x right, y up, z forward. A model stands on
// y = 0 (its origin on the ground, under its centre) and its front faces +z, unless its kind
// says otherwise. Colours: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/MeshData.h"
#include "engine/assets/Model.h"

namespace gr {

class ParamReader;

class MeshLibrary {
 public:
  // Reads its parameters from the reader, then builds.
  using Generator = Model (*)(ParamReader&);
  // Makes `kind` known (the game does so at start-up); a kind defined again keeps its place in
  // kinds() and takes the new generator.
  static void define(const std::string& kind, Generator generate);

  static Model buildModel(const std::string& kind, const nlohmann::json& params, std::string* error = nullptr);
  // The same model's layout only: its parts (names, parents, offsets, textures) with empty
  // meshes, and its points; what a renderer that draws each part by itself needs of it.
  static Model modelLayout(const std::string& kind, const nlohmann::json& params, std::string* error = nullptr);
  static MeshData build(const std::string& kind, const nlohmann::json& params, std::string* error = nullptr);
  // Every kind that buildModel knows, in the order they were defined.
  static const std::vector<std::string>& kinds();
};

}  // namespace gr
