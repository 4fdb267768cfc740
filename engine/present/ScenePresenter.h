// Draws the running scene: walks its cameras, light, look, mesh renderers, particles, trails
// and UI graphics into a render list each frame and hands it to the renderer. The GPU side of
// what the scene names (meshes and textures made by code, materials) lives in a PresenterCache:
// built once per kind and parameters and kept for the whole run; materials are converted again
// only when they change.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/present/PresenterCache.h"
#include "engine/render/RenderList.h"

namespace gr {

class Camera;
class Renderer;
class Scene;

class ScenePresenter {
 public:
  explicit ScenePresenter(Renderer& r) : renderer_(r), cache_(r) {}
  // Fills the list from the scene (drawable size in pixels; window size for UI coordinates).
  void build(Scene& scene, int drawableW, int drawableH, int windowW, int windowH);
  void draw();
  const RenderList& list() const { return list_; }
  size_t meshCount() const { return cache_.meshCount(); }

  // Cached GPU resources by made-by-code kind and parameters.
  MeshHandle mesh(const std::string& kind, const std::string& paramsJson, const std::string& part) {
    return cache_.mesh(kind, paramsJson, part);
  }
  TextureHandle texture(const std::string& kind, const std::string& paramsJson, bool ui) {
    return cache_.texture(kind, paramsJson, ui);
  }

 private:
  // The steps of build, in order.
  void addCameras();
  void addLight(Scene& scene);
  void addLook();
  void addMeshes(Scene& scene);
  void addMergedModels(Scene& scene);
  void addParticles(Scene& scene);
  void addTrails(Scene& scene);
  void addUI(float scaleX, float scaleY);
  void addTargetCameras();
  void drawTargets();

  Renderer& renderer_;
  PresenterCache cache_;
  RenderList list_;
  struct RendererMesh {
    uint64_t version;
    MeshHandle mesh;
  };
  std::unordered_map<uint64_t, RendererMesh> byRenderer_;  // by renderer instance, so a frame builds no keys
  // Models drawn as one mesh (ModelRenderer's drawAsOne), by instance: a dynamic mesh each,
  // updated when the model's parts move and dropped when the model is gone.
  struct MergedModel {
    uint64_t version = 0;
    MeshHandle mesh;
    uint64_t frame = 0;
  };
  std::unordered_map<uint64_t, MergedModel> merged_;
  std::vector<RenderVertex> mergedVertices_;  // reused for each upload
  uint64_t frame_ = 0;
  RenderMaterial sky_;
  std::vector<std::vector<Vec3>> trailPoints_;  // the trails' points, head first; reused
  std::vector<std::string> texts_;              // the texts' strings, alive until the list is drawn
  // Cameras that draw into an offscreen target this frame, each drawn before the frame itself.
  struct TargetDraw {
    Camera* source = nullptr;  // alive from build() to draw() in one frame
    RenderCamera camera;
    std::string name;
    int width = 0, height = 0;
  };
  std::vector<TargetDraw> targetDraws_;
  RenderList targetList_;  // the frame's list, seen by one target camera; reused
};

}  // namespace gr
