// Small vocabulary shared by the renderer and whoever feeds it: handles to GPU resources and
// non-owning views of mesh and image data in memory. Nothing here needs a GL context, so scene
// code and headless runs can hold handles (an empty handle draws nothing).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/Math.h"

namespace gr {

// A mesh uploaded to the GPU. id 0 is "no mesh".
struct MeshHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const MeshHandle&) const = default;
};

// A texture uploaded to the GPU. id 0 is "no texture" (draws as plain white).
struct TextureHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TextureHandle&) const = default;
};

// One vertex as the renderer takes it: object-space position and normal, a linear RGBA colour
// (0..1) and a texture coordinate. Same member names and order as the mesh generators' vertex.
struct RenderVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Color color{1, 1, 1, 1};
  Vec2 uv{0, 0};
};

// A triangle list in memory: indices into vertices, three per triangle. Which winding is the
// front face is stated in Renderer.h.
struct MeshView {
  std::span<const RenderVertex> vertices;
  std::span<const uint32_t> indices;
};

// Pixels in memory: width x height RGBA8, rows from the top of the picture down.
struct ImageView {
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;
};

enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Repeat, Clamp };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Mipmapped;
  TextureWrap wrap = TextureWrap::Repeat;
};

}  // namespace gr
