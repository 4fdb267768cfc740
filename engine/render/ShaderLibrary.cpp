/*
 * Builds shader programs on first request and keeps each in a slot of its own, chosen by the
 * defines it is built with. An accessor returns a finished program at once; otherwise it passes
 * its sources and defines to get(), which builds them or returns null for a slot that failed
 * before. Callers must handle null, and must ask again for a program after destroyAll().
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/Log.h"
#include "engine/render/ShaderSources.h"

namespace gr {

// `error` is written only by the call whose build fails; later calls for that slot return null and
// leave it as it was.
ShaderProgram* ShaderLibrary::get(Slot& slot, const std::string& defines, const char* vs, const char* fs, bool fog,
                                  const char* what, std::string* error) {
  if (slot.program.id) return &slot.program;
  if (slot.failed) return nullptr;
  std::string err;
  slot.program = buildShaderProgram(defines, vs, fs, fog, err);
  if (slot.program.id) return &slot.program;
  slot.failed = true;
  const std::string message = std::string(what) + " shader: " + err;
  if (error) *error = message;
  Log::error("Renderer: " + message);
  return nullptr;
}

// Each accessor returns a built program before it makes any string: these run every draw.

ShaderProgram* ShaderLibrary::mesh(uint32_t variant, int fog, std::string& error) {
  // Variant 3 (lit and textured) with fog 2 lands in slot 3 * 4 + 2 = 14. Variants 0 to 31 with
  // fog 0 to 3 fill the 128 slots exactly, so another variant bit needs the array doubled. The
  // index is not checked here.
  Slot& slot = mesh_[variant * kFogModes + static_cast<size_t>(fog)];
  if (slot.program.id) return &slot.program;
  std::string defs;
  if (variant & kMeshLit) defs += "#define LIT\n";
  if (variant & kMeshTextured) defs += "#define TEX\n";
  if (variant & kMeshMasked) defs += "#define MASK\n";
  if (variant & kMeshShadowed) defs += "#define SHADOW\n";
  if (variant & kMeshRim) defs += "#define RIM\n";
  defs += fogDefine(static_cast<FogMode>(fog));
  return get(slot, defs, shaders::kMeshVert, shaders::kMeshFrag, true, "mesh", &error);
}

ShaderProgram* ShaderLibrary::sky(bool panorama) {
  Slot& slot = sky_[panorama ? 1 : 0];
  if (slot.program.id) return &slot.program;
  // With a null `error`, a failed build shows only in the log and the null result.
  return get(slot, panorama ? "#define TEX\n" : "", shaders::kSkyVert, shaders::kSkyFrag, false,
             "sky", nullptr);
}

ShaderProgram* ShaderLibrary::shadow() {
  if (shadow_.program.id) return &shadow_.program;
  return get(shadow_, "", shaders::kShadowVert, shaders::kShadowFrag, false, "shadow", nullptr);
}

ShaderProgram* ShaderLibrary::sun() {
  if (sun_.program.id) return &sun_.program;
  return get(sun_, "", shaders::kSunVert, shaders::kSunFrag, false, "sun", nullptr);
}

ShaderProgram* ShaderLibrary::particles(int fog) {
  Slot& slot = particles_[static_cast<size_t>(fog)];
  if (slot.program.id) return &slot.program;
  // The fog flag is true just for the programs whose defines carry a fog mode.
  return get(slot, fogDefine(static_cast<FogMode>(fog)), shaders::kParticleVert,
             shaders::kParticleFrag, true, "particle", nullptr);
}

ShaderProgram* ShaderLibrary::trails(int fog) {
  Slot& slot = trails_[static_cast<size_t>(fog)];
  if (slot.program.id) return &slot.program;
  return get(slot, fogDefine(static_cast<FogMode>(fog)), shaders::kTrailVert,
             shaders::kTrailFrag, true, "trail", nullptr);
}

ShaderProgram* ShaderLibrary::ui(std::string& error) {
  if (ui_.program.id) return &ui_.program;
  return get(ui_, "", shaders::kUiVert, shaders::kUiFrag, false, "UI", &error);
}

ShaderProgram* ShaderLibrary::copy() {
  if (copy_.program.id) return &copy_.program;
  return get(copy_, "", shaders::kCopyVert, shaders::kCopyFrag, false, "copy", nullptr);
}

ShaderProgram* ShaderLibrary::edge() {
  if (edge_.program.id) return &edge_.program;
  // Shares the copy's vertex stage; only the fragment stage differs.
  return get(edge_, "", shaders::kCopyVert, shaders::kEdgeFrag, false, "edge filter", nullptr);
}

void ShaderLibrary::destroyAll() {
  auto drop = [](Slot& s) {
    destroyShaderProgram(s.program);
    // Lets a program that failed be tried again at its next request.
    s.failed = false;
  };
  for (Slot& s : mesh_) drop(s);
  for (Slot& s : sky_) drop(s);
  drop(sun_);
  drop(shadow_);
  for (Slot& s : particles_) drop(s);
  for (Slot& s : trails_) drop(s);
  drop(ui_);
  drop(copy_);
  drop(edge_);
}

}  // namespace gr
