// The renderer's programs, each built the first time a frame needs it: meshes by variant and fog
// mode, the sky with and without a panorama, the sun, particles and trails by fog mode, and the
// UI. A program that fails to build is logged once and then left out (what it would draw is
// skipped), so a broken driver costs one error line, not one a frame.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/render/ShaderProgram.h"

namespace gr {

// What a mesh's material asks of its program (bits, combined).
enum MeshVariant : uint32_t { kMeshLit = 1, kMeshTextured = 2, kMeshMasked = 4, kMeshShadowed = 8, kMeshRim = 16 };

class ShaderLibrary {
 public:
  static constexpr int kFogModes = 4;  // FogMode's values

  // Null when the program could not be built; `error` then says why (the mesh programs only).
  ShaderProgram* mesh(uint32_t variant, int fog, std::string& error);
  ShaderProgram* sky(bool panorama);
  ShaderProgram* sun();
  ShaderProgram* shadow();
  ShaderProgram* particles(int fog);
  ShaderProgram* trails(int fog);
  ShaderProgram* ui(std::string& error);
  ShaderProgram* copy();
  ShaderProgram* edge();  // the copy with the edge filter
  void destroyAll();

 private:
  struct Slot {
    ShaderProgram program;
    bool failed = false;
  };
  ShaderProgram* get(Slot& slot, const std::string& defines, const char* vs, const char* fs, bool fog,
                     const char* what, std::string* error);

  std::array<Slot, 32 * kFogModes> mesh_{};  // by variant bits x fog mode
  Slot shadow_;
  std::array<Slot, 2> sky_{};
  Slot sun_;
  std::array<Slot, kFogModes> particles_{};
  std::array<Slot, kFogModes> trails_{};
  Slot ui_;
  Slot copy_;
  Slot edge_;
};

}  // namespace gr
