// Draws the running scene: walks its cameras, light, look, mesh renderers, particles, trails
// and UI graphics into a render list each frame and hands it to the renderer. Meshes and
// textures made by code are built once per kind and parameters and kept on the GPU for the
// whole run; materials are converted again only when they change.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderList.h"

namespace gr {

class Renderer;
class Scene;
struct Material;

class ScenePresenter {
 public:
  explicit ScenePresenter(Renderer& r) : renderer_(r) {}
  // Fills the list from the scene (drawable size in pixels; window size for UI coordinates).
  void build(Scene& scene, int drawableW, int drawableH, int windowW, int windowH);
  void draw() ;
  const RenderList& list() const { return list_; }
  size_t meshCount() const { return meshes_.size(); }

  // Cached GPU resources by made-by-code kind and parameters.
  MeshHandle mesh(const std::string& kind, const std::string& paramsJson, const std::string& part);
  TextureHandle texture(const std::string& kind, const std::string& paramsJson, bool ui);

 private:
  const RenderMaterial* material(const Material& m);
  Renderer& renderer_;
  RenderList list_;
  std::unordered_map<std::string, MeshHandle> meshes_;
  struct RendererMesh {
    uint64_t version;
    MeshHandle mesh;
  };
  std::unordered_map<uint64_t, RendererMesh> byRenderer_;  // by renderer instance, so a frame builds no keys
  std::unordered_map<std::string, TextureHandle> textures_;
  struct CachedMaterial {
    uint64_t version = ~uint64_t(0);
    RenderMaterial material;
  };
  std::unordered_map<const Material*, std::unique_ptr<CachedMaterial>> materials_;
  RenderMaterial sky_;
  std::vector<std::vector<Vec3>> trailPoints_;
  std::vector<std::string> texts_;
};

}  // namespace gr
