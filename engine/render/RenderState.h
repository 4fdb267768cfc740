// What the passes of one frame share: the GL state last set (so that a pass skips the calls that
// would change nothing), the frame's light and fog, the current camera's matrices, and the
// frame's figures. Uniforms that belong to the camera or the frame are loaded into a program the
// first time it is used under a camera, not on every draw.
//
// The cache trusts nobody else: beginFrame forgets it and sets the GL state every frame starts
// from, and anything that binds behind its back between frames (uploads, the text cache) calls
// forgetBindings.
#pragma once
#include <array>
#include <cstdint>

#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace gr {

struct RenderState {
  Renderer::Stats stats;
  unsigned whiteTexture = 0;  // what unit 0 and 1 sample for "no texture"

  // The frame: light and fog, shared by every camera.
  Vec3 lightDir{0, 1, 0}, lightColor{0}, ambient{0};
  Vec3 fogColor{0};
  Vec4 fogParams{0};
  int fogIndex = 0;  // FogMode, picks the program variant

  // The camera being drawn.
  Mat4 viewProj{1}, view{1}, proj{1};
  Vec4 viewZ{0};                 // view depth = dot(viewZ, world position)
  Vec3 depthFromClip{1, 0, 0};
  Vec3 camPos{0}, camRight{1, 0, 0}, camUp{0, 1, 0};
  bool orthographic = false;
  // The sun's shadow map for this camera (ShadowPass): lit opaque meshes sample it on unit 2.
  bool shadows = false;
  Mat4 shadowViewProj{1};

  // Resets the cache and sets the GL state every frame starts from (others may have touched it).
  void beginFrame();
  void setEnvironment(const RenderList& list);
  // The camera's view of a viewport of w x h pixels; programs reload its uniforms on next use.
  void setCamera(const RenderCamera& cam, int w, int h);

  void use(ShaderProgram& p);                 // counts a program change when it is one
  void useAlways(const ShaderProgram& p);     // binds and counts a change whatever was bound
  void bindTexture(int unit, unsigned tex);   // 0: the white texture
  void bindVertexArray(unsigned vao);
  void setCull(bool on);
  void setMirrored(bool mirrored);            // a mirroring transform turns the winding round
  void forgetBindings();
  // Loads the frame's and the camera's uniforms into `p`, which must be the bound program.
  void loadUniforms(ShaderProgram& p);
  void endFrame();                            // winding back to normal, no vertex array bound

 private:
  unsigned program_ = 0, vao_ = 0;
  std::array<unsigned, 2> textures_{};
  int cull_ = -1;
  bool mirrored_ = false;
  uint64_t cameraStamp_ = 0;
};

}  // namespace gr
