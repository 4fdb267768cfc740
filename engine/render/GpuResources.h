// The GPU side of meshes and textures: their buffers and texture objects, kept in tables of
// records that handles index (a handle is the slot + 1; freed slots are reused), with the
// bounding sphere of each mesh for culling. Also the few objects every pass shares: a white
// texture for "no texture", an empty vertex array for draws made from gl_VertexID, and the way
// a per-frame stream of vertices goes up without waiting for the GPU.
//
// Needs a current GL context for everything but the look-ups.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace gr {

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  unsigned indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  size_t vboBytes = 0, iboBytes = 0;
  bool dynamic = false;
  Vec3 center{0, 0, 0};  // bounding sphere, object space
  float radius = 0;
  bool live = false;
};

struct GpuTexture {
  unsigned id = 0;
  int width = 0, height = 0;
  TextureOptions options;
  bool live = false;
};

// A vertex buffer refilled every frame: its store grows to fit and is orphaned on each upload, so
// the driver never waits for last frame's draw to finish.
struct StreamBuffer {
  unsigned vao = 0, vbo = 0;
  size_t capacity = 0;
  void create();
  // Binds the buffer to GL_ARRAY_BUFFER and fills it with `bytes` of `data`.
  void upload(const void* data, size_t bytes);
  void destroy();
};

// A 1x1 white texture, what a draw without a texture samples.
unsigned createWhiteTexture();

// One float or normalised attribute of the bound vertex array, read from the bound buffer.
void vertexAttribute(unsigned index, int components, unsigned type, bool normalized, size_t stride, size_t offset,
                     unsigned divisor = 0);

class GpuResources {
 public:
  void create();   // the white texture and the empty vertex array
  void destroyAll();

  // Meshes. Uploading checks the mesh (indices in range, whole triangles) and logs what is wrong.
  // Creating and uploading leave the mesh's vertex array bound.
  MeshHandle createMesh(const MeshView& mesh, bool dynamic);
  bool updateMesh(MeshHandle h, const MeshView& mesh);
  void destroyMesh(MeshHandle h);
  const GpuMesh* mesh(MeshHandle h) const {
    return h.id && h.id <= meshes_.size() && meshes_[h.id - 1].live ? &meshes_[h.id - 1] : nullptr;
  }

  // Textures. Creating and updating leave the texture bound to the active unit.
  TextureHandle createTexture(const ImageView& image, const TextureOptions& options);
  bool updateTexture(TextureHandle h, const ImageView& image);
  void destroyTexture(TextureHandle h);
  // A texture that a framebuffer draws into (RGBA8, linear, clamped), registered like the others.
  TextureHandle adoptTexture(unsigned id, int width, int height);
  const GpuTexture* texture(TextureHandle h) const {
    return h.id && h.id <= textures_.size() && textures_[h.id - 1].live ? &textures_[h.id - 1] : nullptr;
  }
  // The GL texture behind a handle; 0 for none or a stale handle.
  unsigned textureId(TextureHandle h) const {
    const GpuTexture* t = texture(h);
    return t ? t->id : 0;
  }

  unsigned whiteTexture() const { return white_; }
  unsigned emptyVertexArray() const { return emptyVao_; }

 private:
  bool upload(GpuMesh& m, const MeshView& mesh);

  std::vector<GpuMesh> meshes_;
  std::vector<uint32_t> freeMeshes_;
  std::vector<GpuTexture> textures_;
  std::vector<uint32_t> freeTextures_;
  unsigned white_ = 0, emptyVao_ = 0;

  // Upload scratch, reused.
  struct Vertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
  };
  static_assert(sizeof(Vertex) == 36);
  std::vector<Vertex> uploadVerts_;
  std::vector<uint16_t> upload16_;
};

}  // namespace gr
