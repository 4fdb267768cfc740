// The OpenGL 3.3 core renderer. It owns GPU meshes and textures (handed out as handles) and
// draws one RenderList per frame: every camera in depth order (clear, opaque meshes sorted by
// state, the sky behind them, transparent meshes back to front, trails, particles), then the UI
// over the whole target. Lighting is one directional light plus ambient, and fog goes by the view
// depth; both are worked out per vertex for meshes (what a software rasteriser can afford at
// 720p; the models are low-poly and flat-coloured), per pixel for particles and trails. The sky
// is a dome drawn at the far plane behind the opaque surfaces, its gradient per vertex.
//
// Mesh winding, as the mesh generators make it (engine/assets/MeshData.h): a triangle's front
// face is the side from which its vertices appear counter-clockwise; back faces are culled
// unless the material is double-sided. A mirroring world matrix (negative scale) is handled:
// its front faces stay in front.
//
// Costs, for a steady scene: no allocation per frame once the lists have grown; one VAO per mesh;
// uniform locations looked up once; draws sorted so programs, textures and meshes change as
// little as possible; all particles in one instanced draw; all trails of a camera in one draw;
// the UI streamed into one buffer with one draw per run of the same texture; texts rendered once
// and cached as textures.
//
// Inside, each piece has a file of its own: GpuResources (buffers, textures, mesh upload),
// ShaderLibrary and ShaderProgram (the programs, built from the GLSL of engine/render/shaders/,
// embedded at build time), RenderState (the GL state cache and the camera's uniforms), TextCache
// (rendered strings), and one class per pass. render() runs the passes in this order:
//   CoveredScene  under a full-screen overlay, the world drawn once and kept: the frames after
//                 show the kept copy and skip the passes of the world
//   SceneTarget   the world's own framebuffer (multisampled, or at the lower render resolution),
//                 resolved into the target before the UI
//   for each camera:
//     ShadowPass  the sun's depth map (quality 1), before the camera's lit meshes
//     MeshPass    the opaque meshes, then (after the sky) the transparent ones back to front
//     SkyPass     the sky dome at the far plane, behind the opaque surfaces
//     EffectsPass trails and particles
//   UIPass        the UI over the whole target, at the target's own size
//
// Needs a current GL 3.3 core context (Window::open) for init() and every call after it, and must
// be shut down (or destroyed) before that context goes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/render/RenderTypes.h"

namespace gr {

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the base shaders and makes the default resources. False with error() on failure.
  bool init();
  void shutdown();
  bool ready() const;
  const std::string& error() const;

  // Meshes. A bad mesh (an index past the vertices, a count not a multiple of 3) is refused with
  // an error in the developer log and an empty handle.
  MeshHandle createMesh(const MeshView& mesh, bool dynamic = false);
  // Any mesh type with `vertices` (each with position, normal, color, uv) and `indices`.
  template <class M>
    requires requires(const M& m) {
      m.vertices.size();
      m.indices.size();
    }
  MeshHandle createMesh(const M& mesh, bool dynamic = false) {
    std::vector<RenderVertex> v = toRenderVertices(mesh.vertices);
    std::vector<uint32_t> i(mesh.indices.begin(), mesh.indices.end());
    return createMesh(MeshView{v, i}, dynamic);
  }
  // Replaces the contents of a mesh (made dynamic or not); false for a bad handle or mesh.
  bool updateMesh(MeshHandle handle, const MeshView& mesh);
  template <class M>
    requires requires(const M& m) {
      m.vertices.size();
      m.indices.size();
    }
  bool updateMesh(MeshHandle handle, const M& mesh) {
    std::vector<RenderVertex> v = toRenderVertices(mesh.vertices);
    std::vector<uint32_t> i(mesh.indices.begin(), mesh.indices.end());
    return updateMesh(handle, MeshView{v, i});
  }
  void destroyMesh(MeshHandle handle);
  int meshTriangleCount(MeshHandle handle) const;

  // Textures from RGBA8 pixels (rows from the top). An empty or inconsistent image is refused.
  TextureHandle createTexture(const ImageView& image, const TextureOptions& options = {});
  // Any image type with `width`, `height` and RGBA8 `pixels` (a byte container).
  template <class I>
    requires requires(const I& im) {
      im.width;
      im.height;
      im.pixels.data();
    }
  TextureHandle createTexture(const I& image, const TextureOptions& options = {}) {
    if (image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) return {};
    return createTexture(ImageView{static_cast<int>(image.width), static_cast<int>(image.height),
                                   reinterpret_cast<const uint8_t*>(image.pixels.data())},
                         options);
  }
  bool updateTexture(TextureHandle handle, const ImageView& image);
  void destroyTexture(TextureHandle handle);
  Vec2 textureSize(TextureHandle handle) const;

  // Offscreen targets: a colour texture that UI draws can show (as `texture`, with the uv
  // {0, 1, 1, -1}: its rows go up from the bottom), with a depth buffer of its own. A list drawn
  // with `framebuffer` set to the target's and its size draws into it; the framebuffer bound
  // before is bound again afterwards. An empty target when the driver cannot make one.
  struct Target {
    TextureHandle texture;
    unsigned framebuffer = 0;
    int width = 0, height = 0;
    explicit operator bool() const { return framebuffer != 0 && texture; }
  };
  Target createTarget(int width, int height);
  void destroyTarget(Target& target);

  // Font files for texts (DejaVu Sans and Sans Bold by default).
  void setFonts(const std::string& regular, const std::string& bold);
  // Pixel size of a text as it would be drawn (wrapWidth 0: no wrapping). Uses the text cache.
  Vec2 measureText(std::string_view text, float fontSize, bool bold = false, float wrapWidth = 0);
  // At most this many cached texts / bytes of text textures are kept (512 and 32 MiB by default).
  void setTextCacheBudget(size_t maxEntries, size_t maxBytes);

  // Draws a frame into the current framebuffer (the window's back buffer).
  void render(const RenderList& list);
  // Whether the shadow map of the casters that stand still is kept between frames (on by
  // default; off draws every caster every frame, the reference for tests and benchmarks).
  void setShadowCaching(bool on);

  struct Stats {
    int drawCalls = 0;
    int triangles = 0;       // 3D triangles submitted (meshes, trails, particles)
    int meshesDrawn = 0;
    int meshesCulled = 0;    // outside a camera's view or layer mask
    int programChanges = 0;
    int textureChanges = 0;
    int uiBatches = 0;
    size_t textEntries = 0;  // strings in the text cache
    uint64_t textRendered = 0;  // strings rendered since init (cache misses)
    bool sceneReused = false;   // the world under a full-screen overlay was the kept copy
    int shadowCasterDraws = 0;  // casters drawn into the sun's shadow map (kept or live)
    int shadowMapsKept = 0;     // times the kept shadow map of the still casters was drawn again
  };
  // Figures of the last render().
  const Stats& stats() const;

  // The GL objects behind a mesh, for tools and the benchmark's bare loop.
  struct MeshGL {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    unsigned indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  };
  MeshGL meshGL(MeshHandle handle) const;
  unsigned textureGL(TextureHandle handle) const;

 private:
  template <class V>
  static std::vector<RenderVertex> toRenderVertices(const V& vertices) {
    std::vector<RenderVertex> out;
    out.reserve(vertices.size());
    for (const auto& v : vertices) {
      RenderVertex r;
      r.position = Vec3(v.position.x, v.position.y, v.position.z);
      r.normal = Vec3(v.normal.x, v.normal.y, v.normal.z);
      r.color = Color(v.color.r, v.color.g, v.color.b, v.color.a);
      r.uv = Vec2(v.uv.x, v.uv.y);
      out.push_back(r);
    }
    return out;
  }

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gr
