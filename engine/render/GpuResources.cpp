/*
 * Meshes and textures live on the GPU as records in two arrays, and a handle is a slot number plus
 * one, so id 0 names nothing. Creating checks the input, makes and fills the GL objects, and
 * stores the record in a freed slot or at the end. Updating refills the same objects, so handles
 * stay good; destroying deletes the objects, clears the record and frees its slot. Beside them are
 * a growing buffer for data replaced often and the two shared objects, a white texture and an
 * empty vertex array. The code needs a current GL context and leaves whatever it bound last still
 * bound.
 */
#include "engine/render/GpuResources.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/UIGeometry.h"  // packColor

namespace gr {

namespace {

// Puts a record in a free slot (or a new one) and returns its handle id: the slot + 1.
template <class T>
uint32_t store(std::vector<T>& items, std::vector<uint32_t>& freeSlots, const T& item) {
  if (!freeSlots.empty()) {
    // The slot freed last is reused first, under the same id, so a handle has to be dropped once
    // its item is destroyed: later it may name a different one.
    const uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    items[slot] = item;
    return slot + 1;
  }
  items.push_back(item);
  return static_cast<uint32_t>(items.size());
}

// The smaller levels of a mipmapped texture, made here rather than by glGenerateMipmap: a
// software driver runs that through its blitter, whose shaders it compiles on first use (over
// 100 ms on the start-up path). Each level samples the one above bilinearly at its texel centres,
// as the blitter does: a plain 2x2 average for even sizes, the same weights for odd ones.
void uploadMipmaps(const ImageView& im) {
  const uint8_t* above = im.rgba;  // the level above: the image itself, then the last one made
  std::vector<uint8_t> level, last;
  int w = im.width, h = im.height;
  // Where each texel of the smaller side samples the larger: the two texels and the weight of
  // the second.
  struct Tap {
    int i0, i1;
    int f;  // 0..256
  };
  auto taps = [](int from, int to) {
    std::vector<Tap> t(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
      // Halving 4 texels: texel 0 lands at 0.5 * 4 / 2 - 0.5 = 0.5, which is texels 0 and 1 at
      // weight 128, an even mix. From 5 to 2 it lands at 0.75, weight 192 on texel 1. A side
      // already 1 long gives 0, 0 and weight 0.
      const float c = std::max(0.0f, (static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f);
      const int i0 = std::min(static_cast<int>(c), from - 1);
      t[static_cast<size_t>(i)] = {i0, std::min(i0 + 1, from - 1), static_cast<int>((c - static_cast<float>(i0)) * 256.0f)};
    }
    return t;
  };
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Level 0 is uploaded already. The chain has to go down to 1x1, as a mipmapped texture with
  // levels missing is incomplete and does not sample properly: 8x2 gives 4x1, 2x1 and 1x1, the
  // shorter side staying at 1.
  for (int n = 1; w > 1 || h > 1; ++n) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const std::vector<Tap> tx = taps(w, nw), ty = taps(h, nh);
    level.resize(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
      const Tap& v = ty[static_cast<size_t>(y)];
      // Here w is still the width of the level above, the row length of the pixels being read; nw
      // is that of the level being written.
      const uint8_t* r0 = &above[static_cast<size_t>(v.i0) * w * 4];
      const uint8_t* r1 = &above[static_cast<size_t>(v.i1) * w * 4];
      for (int x = 0; x < nw; ++x) {
        const Tap& u = tx[static_cast<size_t>(x)];
        uint8_t* out = &level[(static_cast<size_t>(y) * nw + x) * 4];
        for (int k = 0; k < 4; ++k) {
          // Rounded after each of the two blends, as the driver's 8-bit filter does: a level is
          // texel for texel the one it would have made (within one step on odd sides).
          const int top = (r0[u.i0 * 4 + k] * (256 - u.f) + r0[u.i1 * 4 + k] * u.f + 128) >> 8;
          const int bottom = (r1[u.i0 * 4 + k] * (256 - u.f) + r1[u.i1 * 4 + k] * u.f + 128) >> 8;
          // Four texels 10, 20 over 30, 41 at weights of 128 give top 15, bottom 36 and then 26,
          // where averaging once would give 25.
          out[k] = static_cast<uint8_t>((top * (256 - v.f) + bottom * v.f + 128) >> 8);
        }
      }
    }
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    // The finished level moves to last, where the next pass reads it while writing into level. The
    // pointer is taken after the swap, because the buffer it pointed to before may now be the one
    // to be overwritten.
    last.swap(level);
    above = last.data();
    w = nw, h = nh;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Level 0 is specified anew each time, so an update may change the size. The texture stays bound,
// which uploadMipmaps relies on: it writes to whatever 2D texture is bound.
void uploadTexture(GLuint id, const ImageView& im, const TextureOptions& o) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, im.width, im.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, im.rgba);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const GLint wrap = o.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Magnifying has no mipmap modes, so a mipmapped texture uses plain linear here and blends
  // levels only when it shrinks.
  const GLint mag = o.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  const GLint min = o.filter == TextureFilter::Nearest   ? GL_NEAREST
                    : o.filter == TextureFilter::Linear ? GL_LINEAR
                                                        : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  if (o.filter == TextureFilter::Mipmapped) uploadMipmaps(im);
}

// The names stay in the record, so the caller has to reset or discard it afterwards.
void deleteMeshObjects(const GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared objects

void vertexAttribute(unsigned index, int components, unsigned type, bool normalized, size_t stride, size_t offset,
                     unsigned divisor) {
  // Records into the bound vertex array and takes its data from the buffer bound to
  // GL_ARRAY_BUFFER at this moment, so both have to be bound first. The offset counts bytes from
  // the start of that buffer.
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, type, normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<void*>(offset));
  // A divisor of 1 advances the attribute once per instance instead of once per vertex; 0 is GL's
  // initial value and needs no call.
  if (divisor) glVertexAttribDivisor(index, divisor);
}

// Both objects are left bound, so the vertex layout can be described straight after.
void StreamBuffer::create() {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

void StreamBuffer::upload(const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Growth at least doubles, to keep reallocations rare: from 1000 bytes, a need of 1200 gives
  // 2000 and a need of 5000 gives 5000. It does not shrink until destroy.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  // Passing no data asks for a fresh store, so the driver need not wait for draws still reading
  // the old one. Past the bytes written next, the contents are undefined.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::destroy() {
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  *this = {};
}

// White leaves a colour unchanged when multiplied by it. The texture takes no slot, so the caller
// owns the id and deletes it.
unsigned createWhiteTexture() {
  const uint8_t white[4] = {255, 255, 255, 255};
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

void GpuResources::create() {
  white_ = createWhiteTexture();
  // Core OpenGL draws only with a vertex array bound, even when the shader reads no attributes.
  glGenVertexArrays(1, &emptyVao_);
}

void GpuResources::destroyAll() {
  for (const GpuMesh& m : meshes_)
    if (m.live) deleteMeshObjects(m);
  for (const GpuTexture& t : textures_)
    if (t.live) glDeleteTextures(1, &t.id);
  meshes_.clear();
  textures_.clear();
  // The free lists go with the arrays: a slot number left behind would make store write past the
  // end of an emptied array.
  freeMeshes_.clear();
  freeTextures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  white_ = emptyVao_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Meshes

bool GpuResources::upload(GpuMesh& m, const MeshView& mesh) {
  // All checks come before the record or its buffers are touched, so a refused update leaves the
  // earlier mesh as it was. A mesh with no indices passes.
  const size_t nv = mesh.vertices.size(), ni = mesh.indices.size();
  if (ni % 3 != 0) {
    Log::error("Renderer: a mesh has " + std::to_string(ni) + " indices, not a multiple of 3");
    return false;
  }
  for (uint32_t i : mesh.indices)
    if (i >= nv) {
      Log::error("Renderer: a mesh index " + std::to_string(i) + " is past its " + std::to_string(nv) + " vertices");
      return false;
    }
  uploadVerts_.resize(nv);
  Vec3 lo(0), hi(0);
  for (size_t i = 0; i < nv; ++i) {
    const RenderVertex& v = mesh.vertices[i];
    Vertex& g = uploadVerts_[i];
    std::memcpy(g.pos, &v.position, sizeof g.pos);
    std::memcpy(g.normal, &v.normal, sizeof g.normal);
    const uint32_t c = packColor(v.color);
    std::memcpy(g.color, &c, 4);
    std::memcpy(g.uv, &v.uv, sizeof g.uv);
    // The first vertex starts the box; starting from zero would stretch the bounds of a distant
    // mesh to the origin.
    lo = i ? glm::min(lo, v.position) : v.position;
    hi = i ? glm::max(hi, v.position) : v.position;
  }
  // The bounding sphere is the box's centre and half its diagonal: a 2 x 2 x 1 box has a diagonal
  // of 3 and so a radius of 1.5.
  m.center = (lo + hi) * 0.5f;
  m.radius = glm::length(hi - lo) * 0.5f;
  m.indexCount = static_cast<int>(ni);
  // With 65536 vertices the highest index is 65535, the most 16 bits hold. The choice is made at
  // each upload, so a dynamic mesh can change its index type and draws have to use the recorded
  // one.
  m.indexType = nv <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  const void* idata = mesh.indices.data();
  size_t ibytes = ni * 4;
  if (m.indexType == GL_UNSIGNED_SHORT) {
    upload16_.resize(ni);
    for (size_t i = 0; i < ni; ++i) upload16_[i] = static_cast<uint16_t>(mesh.indices[i]);
    idata = upload16_.data();
    ibytes = ni * 2;
  }
  const size_t vbytes = nv * sizeof(Vertex);
  const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // The vertex array comes first because the index buffer binding belongs to it: otherwise the
  // bind below would alter another mesh's array.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // A dynamic mesh keeps its store while the new contents fit; a static one gets a new store.
  if (vbytes > m.vboBytes || !m.dynamic) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), uploadVerts_.data(), usage);
    m.vboBytes = vbytes;
  } else if (vbytes) {
    // The recorded size stays that of the store, not of the contents: 600 bytes put into a store
    // of 1000 leave room for 900 next time.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), uploadVerts_.data());
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  if (ibytes > m.iboBytes || !m.dynamic) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), idata, usage);
    m.iboBytes = ibytes;
  } else if (ibytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idata);
  }
  return true;
}

MeshHandle GpuResources::createMesh(const MeshView& mesh, bool dynamic) {
  GpuMesh m;
  m.dynamic = dynamic;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // The layout is recorded once, as later uploads refill the same buffer object. Colour bytes are
  // normalized, so 255 reaches the shader as 1.0.
  vertexAttribute(0, 3, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, pos));
  vertexAttribute(1, 3, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, normal));
  vertexAttribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(Vertex), offsetof(Vertex, color));
  vertexAttribute(3, 2, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, uv));
  if (!upload(m, mesh)) {
    glBindVertexArray(0);
    deleteMeshObjects(m);
    return {};
  }
  m.live = true;
  return MeshHandle{store(meshes_, freeMeshes_, m)};
}

bool GpuResources::updateMesh(MeshHandle h, const MeshView& mesh) {
  GpuMesh* m = h.id && h.id <= meshes_.size() && meshes_[h.id - 1].live ? &meshes_[h.id - 1] : nullptr;
  return m && upload(*m, mesh);
}

void GpuResources::destroyMesh(MeshHandle h) {
  if (!mesh(h)) return;
  GpuMesh& m = meshes_[h.id - 1];
  deleteMeshObjects(m);  // a bound vertex array that is deleted unbinds itself
  m = {};
  // A slot may enter the free list only once per destroyed mesh, or two new meshes would share it.
  freeMeshes_.push_back(h.id - 1);
}

// ---------------------------------------------------------------------------------------------
// Textures

TextureHandle GpuResources::createTexture(const ImageView& im, const TextureOptions& o) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (im.width <= 0 || im.height <= 0 || !im.rgba || im.width > maxSize || im.height > maxSize) {
    Log::error("Renderer: refused a texture of " + std::to_string(im.width) + "x" + std::to_string(im.height));
    return {};
  }
  GpuTexture t;
  glGenTextures(1, &t.id);
  uploadTexture(t.id, im, o);
  t.width = im.width;
  t.height = im.height;
  t.options = o;
  t.live = true;
  return TextureHandle{store(textures_, freeTextures_, t)};
}

// Ownership passes to this class: destroyTexture and destroyAll delete the adopted id. No GL state
// is set here; the options are only recorded, and take effect if updateTexture refills the
// texture.
TextureHandle GpuResources::adoptTexture(unsigned id, int width, int height) {
  GpuTexture t;
  t.id = id;
  t.width = width;
  t.height = height;
  t.options = {TextureFilter::Linear, TextureWrap::Clamp};
  t.live = true;
  return TextureHandle{store(textures_, freeTextures_, t)};
}

bool GpuResources::updateTexture(TextureHandle h, const ImageView& im) {
  if (!texture(h) || im.width <= 0 || im.height <= 0 || !im.rgba) return false;
  GpuTexture& t = textures_[h.id - 1];
  // The options given at creation are used again, so a mipmapped texture gets its smaller levels
  // rebuilt from the new image.
  uploadTexture(t.id, im, t.options);
  t.width = im.width;
  t.height = im.height;
  return true;
}

void GpuResources::destroyTexture(TextureHandle h) {
  if (!texture(h)) return;
  GpuTexture& t = textures_[h.id - 1];
  glDeleteTextures(1, &t.id);
  t = {};
  freeTextures_.push_back(h.id - 1);
}

}  // namespace gr
