// A bare loop for rendering benchmarks: the picture of one render list, taken once and then drawn
// again and again by raw GL calls with nothing around it, to set the engine's frame against. It
// draws with the engine's own embedded shaders, built by the same function: the meshes the
// renderer would draw (the same frustum test, the same VBOs), opaque ones grouped by shader and
// texture, transparent ones sorted back to front once; the sky dome with its colours loaded once;
// particles as they stand; the UI in one static buffer with its texts rendered once by SDL_ttf
// (DejaVu Sans, as the game uses). Uniforms are loaded once, when the picture is taken: nothing
// is worked out again per frame. Trails and the sun are not drawn. Its quality 1 form adds the
// list's effects written plainly: the sun's shadow map drawn afresh every frame from every
// caster the renderer would draw into it (the same square, size and program), the lit meshes
// sampling it, and the world multisampled, resolved by a blit.
#pragma once
#include "engine/render/Gl.h"

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UIGeometry.h"

namespace gr {

class BareLoop {
 public:
  BareLoop() = default;
  BareLoop(const BareLoop&) = delete;
  BareLoop& operator=(const BareLoop&) = delete;
  // Takes the picture of `list` (drawn by `r`, whose meshes and textures it reuses). Needs the
  // GL context current; false with `error` when the list has no camera. `atRenderResolution`:
  // the world drawn at the list's render resolution, as the game draws it, into a framebuffer
  // of its own, stretched over the target by one textured triangle before the UI (a list at the
  // target's own size is drawn straight into it either way).
  bool init(const RenderList& list, const Renderer& r, std::string& error, bool atRenderResolution = false,
            bool withEffects = false);
  // Draws the picture into the current framebuffer (no swap).
  void frame();
  ~BareLoop();
  int meshes() const { return static_cast<int>(opaque_.size() + transparent_.size()); }
  int triangles() const { return triangles_; }

 private:
  enum : uint32_t { kLit = 1, kTex = 2, kMask = 4, kShadow = 8 };
  struct Draw {
    uint32_t variant;
    GLuint vao, tex, mask;
    int count;
    GLenum indexType;
    bool cull, mirrored;
    Mat4 mvp;
    Mat4 shadowMvp;
    glm::mat3 normal;
    Vec4 color, st;
  };
  struct Bounds {
    Vec3 centre{0};
    float radius = 0;
  };
  Bounds boundsOf(const Renderer::MeshGL& m);
  const ShaderProgram& program(uint32_t variant);
  void drawList(const std::vector<Draw>& draws);
  void buildSky(const RenderMaterial& sky, GLuint panorama);
  void buildUI(const RenderList& list, const Renderer& r);
  bool buildEffects(const RenderList& list, const Renderer& r, const RenderCamera& cam, int sw, int sh, std::string& error);

  RenderState view_;  // the light, fog and camera of the picture, as the renderer has them
  std::string fogDefine_;
  std::map<uint32_t, ShaderProgram> programs_;
  std::map<GLuint, Bounds> bounds_;
  std::vector<Draw> opaque_, transparent_;
  int triangles_ = 0;
  Rect viewport_{0, 0, 1, 1};
  int width_ = 1, height_ = 1;  // the target, drawable pixels
  // The world's own framebuffer at the render resolution (0: the world goes straight to the target).
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, copyVao_ = 0;
  ShaderProgram copyProg_;
  // Quality 1: the shadow map and its casters, the multisampled world.
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  ShaderProgram shadowProg_;
  std::vector<Draw> casters_;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int sceneW_ = 1, sceneH_ = 1;
  Color clearColor_{0, 0, 0, 1};
  bool clearColorBuffer_ = true;
  // Sky
  bool sky_ = false;
  ShaderProgram skyProg_;
  GLuint skyVao_ = 0, skyTex_ = 0, skyBufs_[2] = {0, 0};
  int skyIndices_ = 0;
  Mat4 skyViewProj_{1};
  // Particles
  ShaderProgram particleProg_;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  int particles_ = 0;
  // UI
  ShaderProgram uiProg_;
  GLuint uiVao_ = 0, uiVbo_ = 0, white_ = 0;
  std::vector<UIBatch> uiBatches_;
  std::vector<GLuint> ownedTextures_;
};

}  // namespace gr
