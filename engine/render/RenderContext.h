// Everything the render passes draw with: the GPU meshes and textures, the programs, the frame's
// GL state and figures, and the text cache. The renderer owns one; each pass takes it by
// reference and owns only its own buffers and scratch.
#pragma once
#include <string>

#include "engine/render/GpuResources.h"
#include "engine/render/RenderState.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/TextCache.h"

namespace gr {

struct RenderContext {
  GpuResources gpu;
  ShaderLibrary shaders;
  RenderState state;
  TextCache text;
  std::string error;  // the last failure that Renderer::error reports
};

}  // namespace gr
