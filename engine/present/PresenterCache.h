// The GPU side of what a scene names by kind and parameters: meshes and textures made by code
// (engine/assets), built once per kind, parameters and part and kept on the GPU for the whole
// run, and the scene's materials converted for the renderer, again only when they change. A
// kind that fails to build is remembered too, so it costs one log line, not one a frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/RenderMaterial.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"

namespace gr {

struct Material;

class PresenterCache {
 public:
  explicit PresenterCache(Renderer& r) : renderer_(r) {}

  // `paramsJson` is the parameters as JSON text ("" or "null": none); `part` names one part of
  // a model ("" for the whole mesh).
  MeshHandle mesh(const std::string& kind, const std::string& paramsJson, const std::string& part);
  // `ui`: clamped and without mipmaps, for sprites.
  TextureHandle texture(const std::string& kind, const std::string& paramsJson, bool ui);
  // The renderer's form of a material; the pointer stays valid as long as the cache.
  const RenderMaterial* material(const Material& m);

  size_t meshCount() const { return meshes_.size(); }

  // Offscreen targets by name, made at their first draw (at that draw's size) and kept for the
  // run; `drawn` marks that a picture is in one. A target the driver cannot make stays empty.
  struct NamedTarget {
    Renderer::Target target;
    bool drawn = false;
    bool failed = false;
  };
  NamedTarget& target(const std::string& name, int width, int height);
  // The texture of a target that holds a picture; none otherwise.
  TextureHandle drawnTarget(const std::string& name) const;

 private:
  Renderer& renderer_;
  std::unordered_map<std::string, MeshHandle> meshes_;
  std::unordered_map<std::string, TextureHandle> textures_;
  struct CachedMaterial {
    uint64_t version = ~uint64_t(0);
    RenderMaterial material;
  };
  std::unordered_map<const Material*, std::unique_ptr<CachedMaterial>> materials_;
  std::unordered_map<std::string, NamedTarget> targets_;
};

}  // namespace gr
