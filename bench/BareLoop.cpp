/*
 * Draws one fixed picture repeatedly with direct GL calls. init() turns a render list into sorted
 * draws, finished matrices, buffers and programs, and frame() replays them without reading the
 * list again. Shadow casters come first, then solid meshes, sky, transparent meshes and particles,
 * then the resolve or stretch to the output and the UI. Mesh vertex arrays and material textures
 * are borrowed from the Renderer, which must keep them alive as long as frames are drawn. init()
 * is meant to run once per object, because it appends to the draw lists and overwrites the GL
 * names it holds.
 */
#include "bench/BareLoop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Projection.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Gl.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/SkyDome.h"
#include "engine/render/UIPass.h"
#include "engine/render/UIGeometry.h"

#ifdef __EMSCRIPTEN__
// WebGL 2 reads a buffer back (getBufferSubData), which OpenGL ES 3.0's header does not declare.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#endif

namespace gr {
namespace {

// Fixed system paths: where a font cannot be opened, the texts that need it are left out of the
// picture.
const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The six planes of a view-projection's frustum (inward normals), for sphere tests.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  // glm stores columns, so the transpose makes the matrix rows available as t[0] to t[3]. A
  // clip-space point is inside when -w <= x <= w, and likewise for y and z, which gives the row
  // sums and differences below.
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Dividing by the normal's length makes a plane's dot product a true distance, which the callers
  // compare with a sphere's radius.
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

}  // namespace

// Needs the GL context that init() used to be current. ownedTextures_ holds the text images made
// in buildUI(); the borrowed mesh arrays and material textures are not deleted here.
BareLoop::~BareLoop() {
  if (!ownedTextures_.empty()) glDeleteTextures(static_cast<GLsizei>(ownedTextures_.size()), ownedTextures_.data());
  for (auto& [v, p] : programs_) destroyShaderProgram(p);
  for (ShaderProgram* p : {&skyProg_, &particleProg_, &uiProg_}) destroyShaderProgram(*p);
  for (GLuint a : {skyVao_, particleVao_, uiVao_})
    if (a) glDeleteVertexArrays(1, &a);
  for (GLuint b : {skyBufs_[0], skyBufs_[1], particleVbo_, uiVbo_})
    if (b) glDeleteBuffers(1, &b);
  if (white_) glDeleteTextures(1, &white_);
  destroyShaderProgram(copyProg_);
  if (copyVao_) glDeleteVertexArrays(1, &copyVao_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  destroyShaderProgram(shadowProg_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  for (GLuint b : {msColor_, msDepth_})
    if (b) glDeleteRenderbuffers(1, &b);
}

// The bounding sphere of a mesh, read back from its vertex buffer (attribute 0 is the position).
BareLoop::Bounds BareLoop::boundsOf(const Renderer::MeshGL& m) {
  // Reading a buffer back makes the CPU wait for the GPU, so the result is kept per vertex array.
  // The camera cull and the shadow cull share this cache.
  auto it = bounds_.find(m.vao);
  if (it != bounds_.end()) return it->second;
  Bounds b;
  // The layout of attribute 0 is state of the vertex array, so it must be bound for the three
  // queries.
  glBindVertexArray(m.vao);
  GLint stride = 0, buffer = 0;
  void* offset = nullptr;
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
  glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
  glBindVertexArray(0);
  GLint size = 0;
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  // A stride of 0 means tightly packed in GL, which for three floats is 12 bytes; left at 0, the
  // loop below would never advance.
  if (stride == 0) stride = 12;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
  if (!bytes.empty()) glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, bytes.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // With a buffer bound to the attribute, its "pointer" is a byte offset into that buffer.
  const size_t start = reinterpret_cast<size_t>(offset);
  std::vector<Vec3> pts;
  for (size_t at = start; at + 12 <= bytes.size(); at += static_cast<size_t>(stride)) {
    Vec3 p;
    std::memcpy(&p, &bytes[at], 12);
    pts.push_back(p);
  }
  if (!pts.empty()) {
    Vec3 lo = pts[0], hi = pts[0];
    for (const Vec3& p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
    b.centre = 0.5f * (lo + hi);
    // The radius is the distance to the farthest vertex, not half the box's diagonal. For points
    // on a sphere of radius 1 that gives 1 instead of about 1.73, so fewer hidden meshes pass the
    // cull.
    for (const Vec3& p : pts) b.radius = std::max(b.radius, glm::length(p - b.centre));
  }
  bounds_[m.vao] = b;
  return b;
}

// The engine's mesh program for a variant, with the light and fog of the picture loaded once.
const ShaderProgram& BareLoop::program(uint32_t variant) {
  // Programs are cached per variant with their defines and uniforms fixed at the first call.
  // fogDefine_, the camera, the light and the shadow matrix must therefore be final before any
  // variant is requested.
  auto it = programs_.find(variant);
  if (it != programs_.end()) return it->second;
  std::string defines = fogDefine_;
  if (variant & kLit) defines += "#define LIT\n";
  if (variant & kTex) defines += "#define TEX\n";
  if (variant & kMask) defines += "#define MASK\n";
  if (variant & kShadow) defines += "#define SHADOW\n";
  std::string err;
  ShaderProgram p = buildShaderProgram(defines, shaders::kMeshVert, shaders::kMeshFrag, true, err);
  glUseProgram(p.id);
  view_.loadUniforms(p);
  glUseProgram(0);
  return programs_[variant] = p;
}

// The steps depend on one another: target size, camera, effects, then the draws that use their
// matrices. False comes with a text in error, when there is no camera, a framebuffer is
// incomplete, or the copy or shadow program fails to build.
bool BareLoop::init(const RenderList& list, const Renderer& r, std::string& error, bool atRenderResolution,
                    bool withEffects) {
  if (list.cameras.empty()) {
    error = "the level's render list has no camera";
    return false;
  }
  // The first camera in depth order: a level draws through the gun's camera alone.
  const RenderCamera cam = *std::min_element(list.cameras.begin(), list.cameras.end(),
                                             [](const RenderCamera& a, const RenderCamera& b) { return a.depth < b.depth; });
  // At least one pixel each way, so that an empty list size still gives valid storage and viewport
  // sizes.
  width_ = std::max(1, list.width);
  height_ = std::max(1, list.height);
  int sw = width_, sh = height_;
  // The world is drawn smaller only on request, and without effects only if the list does not
  // antialias. The minimum prevents drawing larger than the output: for 1280x720, a scene size of
  // 960x540 is used as it is, while 1920x1080 becomes 1280x720 and needs no extra target.
  if (atRenderResolution && (withEffects || !list.antialias) && list.sceneWidth > 0 && list.sceneHeight > 0)
    sw = std::min(width_, list.sceneWidth), sh = std::min(height_, list.sceneHeight);
  sceneW_ = sw, sceneH_ = sh;
  // With equal sizes sceneFbo_ stays 0, which is the default framebuffer, and frame() then skips
  // the stretching copy.
  if (sw != width_ || sh != height_) {
    glGenTextures(1, &sceneColor_);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    clampedTextureSampling(GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sw, sh);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::string err;
    copyProg_ = buildShaderProgram("", shaders::kCopyVert, shaders::kCopyFrag, false, err);
    // No attributes are set on this array; it exists because a draw needs a vertex array bound,
    // even when the shader works out its vertices by itself.
    glGenVertexArrays(1, &copyVao_);
    if (!complete || !copyProg_.id) {
      error = "the bare loop's framebuffer at the render resolution: " + (complete ? err : std::string("incomplete"));
      return false;
    }
  }
  // The rectangle is in pixels of the world's target, which may be smaller than the output.
  const Rect px = cameraPixelRect(cam, sw, sh);
  viewport_ = px;
  // The light, fog and camera matrices exactly as the renderer works them out.
  view_.setEnvironment(list);
  view_.setCamera(cam, static_cast<int>(std::lround(px.width)), static_cast<int>(std::lround(px.height)));
  // This must stand between the camera setup and the mesh loop: it reads the light from view_, and
  // the loop needs the shadow matrix it writes and tests shadowFbo_ to choose variants.
  if (withEffects && !buildEffects(list, r, cam, sw, sh, error)) return false;
  fogDefine_ = fogDefine(list.fog.mode);
  // Clearing the translation column keeps the sky centred on the eye, so moving the camera turns
  // nothing and brings no part of the dome nearer.
  Mat4 rotOnly = view_.view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  skyViewProj_ = view_.proj * rotOnly;
  const Mat4& viewProj = view_.viewProj;
  const Vec4& viewZ = view_.viewZ;

  // The meshes the renderer would draw: in the camera's layers and inside its view.
  const auto planes = frustumPlanes(viewProj);
  std::vector<std::pair<float, Draw>> glassy;
  std::vector<std::pair<uint64_t, Draw>> solid;
  const RenderMaterial plain;
  for (const MeshDraw& d : list.meshes) {
    const Renderer::MeshGL m = r.meshGL(d.mesh);
    // A mesh is passed over when it has no vertex array or no indices, or when its layer bits
    // share none with the camera's mask.
    if (!m.vao || m.indexCount == 0 || !(d.layer & cam.cullingMask)) continue;
    const Bounds b = boundsOf(m);
    const Vec3 c = Vec3(d.world * Vec4(b.centre, 1.0f));
    // The longest transformed axis scales the sphere, so it still encloses the mesh under uneven
    // scaling. A scale of (1, 3, 2) gives s = 3, and a radius of 0.5 becomes 1.5.
    const float s = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
    bool inside = true;
    // A sphere is dropped when it lies wholly behind one plane. With a scaled radius of 1.5, a
    // centre 1.6 behind the plane is out, and one 1.4 behind still reaches in and is kept.
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -b.radius * s) inside = false;
    if (!inside) continue;
    const RenderMaterial& mat = d.material ? *d.material : plain;
    const GLuint tex = r.textureGL(mat.texture), mask = r.textureGL(mat.mask());
    // A texture name of 0 leaves its feature out of the shader. Unlit materials take neither light
    // nor shadow, even when a shadow map exists.
    const uint32_t variant = (mat.unlit ? 0u : uint32_t(kLit)) | (tex ? uint32_t(kTex) : 0u) | (mask ? uint32_t(kMask) : 0u) |
                             (shadowFbo_ && !mat.unlit ? uint32_t(kShadow) : 0u);
    const Color t = mat.tint();
    // Matrices are multiplied out here once, since camera and objects stand still. A negative
    // determinant means the transform mirrors the mesh and reverses its winding, which drawList()
    // makes up for; the inverse transpose keeps normals perpendicular under uneven scale.
    Draw bd{variant, m.vao, tex, mask, m.indexCount, static_cast<GLenum>(m.indexType), !mat.doubleSided,
            glm::determinant(glm::mat3(d.world)) < 0, viewProj * d.world, view_.shadowViewProj * d.world,
            glm::inverseTranspose(glm::mat3(d.world)),
            Vec4(mat.color.r * t.r, mat.color.g * t.g, mat.color.b * t.b, mat.color.a * t.a), mat.mainTexST()};
    triangles_ += m.indexCount / 3;
    if (mat.transparent)
      glassy.push_back({glm::dot(viewZ, Vec4(c, 1.0f)), bd});
    else
      solid.push_back({(uint64_t(variant) << 59) | (uint64_t(mat.doubleSided) << 58) | (uint64_t(tex) << 40) |
                           (uint64_t(mask) << 28) | uint64_t(m.vao),
                       bd});
  }
  // The key puts the variant at the top from bit 59, then double-sidedness at 58, the texture from
  // 40, the mask from 28 and the vertex array lowest. Draws that share state end up side by side,
  // and drawList() can skip the repeated binds.
  std::stable_sort(solid.begin(), solid.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Blended surfaces do not write depth, so their order decides the result: the greatest viewZ
  // value at the sphere's centre goes first. Equal values keep the list's order.
  std::stable_sort(glassy.begin(), glassy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& s : solid) opaque_.push_back(s.second);
  for (auto& g : glassy) transparent_.push_back(g.second);
  // Building the variants now keeps compilation out of frame(). It is also required: drawList()
  // looks them up with operator[], which would quietly insert an empty program for a missing one.
  for (const Draw& d : opaque_) program(d.variant);
  for (const Draw& d : transparent_) program(d.variant);

  // The dome is drawn only for a perspective camera that clears to a sky the list really has.
  const bool skyFill = cam.clear == ClearMode::Sky && list.sky && !cam.orthographic;
  // When the dome is drawn it fills the background, so the colour clear is left out. A sky camera
  // without a dome is cleared like a solid one; other clear modes leave the old colours standing.
  clearColorBuffer_ = cam.clear == ClearMode::SolidColor || (cam.clear == ClearMode::Sky && !skyFill);
  // An orthographic sky camera gets the horizon colour, or the sky's own colour if that is not
  // set; without a sky the camera's background is used.
  clearColor_ = cam.clear == ClearMode::Sky && list.sky ? list.sky->getColor("_HorizonColor", list.sky->color) : cam.background;
  if (skyFill) buildSky(*list.sky, r.textureGL(list.sky->texture));

  // Particles as they stand in the picture, one instanced draw.
  if (!list.particles.empty()) {
    particles_ = static_cast<int>(list.particles.size());
    std::string err;
    particleProg_ = buildShaderProgram(fogDefine_, shaders::kParticleVert, shaders::kParticleFrag, true, err);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // The list's structs are uploaded byte for byte, so the attribute offsets below have to follow
    // the layout of ParticleDraw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleDraw)),
                 list.particles.data(), GL_STATIC_DRAW);
    const GLsizei st = sizeof(ParticleDraw);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(ParticleDraw, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(ParticleDraw, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(ParticleDraw, additive)));
    // A divisor of 1 advances the attributes once per instance, so the four corners of a quad
    // share one particle's data.
    for (GLuint a = 0; a < 3; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
    glUseProgram(particleProg_.id);
    view_.loadUniforms(particleProg_);
    glUseProgram(0);
  }
  buildUI(list, r);
  return true;
}

// The engine's sky program and dome, with the gradient's colours loaded once.
void BareLoop::buildSky(const RenderMaterial& m, GLuint panorama) {
  sky_ = true;
  skyTex_ = panorama;
  std::string err;
  skyProg_ = buildShaderProgram(panorama ? "#define TEX\n" : "", shaders::kSkyVert, shaders::kSkyFrag, false, err);
  // Missing gradient colours fall back in steps: top and horizon to the material's colour, ground
  // to the horizon.
  const Color base = m.color, top = m.getColor("_TopColor", base), horizon = m.getColor("_HorizonColor", base);
  const Color ground = m.getColor("_GroundColor", horizon), tint = m.tint();
  glUseProgram(skyProg_.id);
  glUniformMatrix4fv(skyProg_.skyViewProj, 1, GL_FALSE, glm::value_ptr(skyViewProj_));
  glUniform3f(skyProg_.top, top.r, top.g, top.b);
  glUniform3f(skyProg_.horizon, horizon.r, horizon.g, horizon.b);
  glUniform3f(skyProg_.ground, ground.r, ground.g, ground.b);
  glUniform4f(skyProg_.tint, tint.r, tint.g, tint.b, tint.a);
  // The floor of 0.01 keeps a zero or negative exponent from reaching the shader.
  glUniform1f(skyProg_.exponent, std::max(0.01f, m.getFloat("_Exponent", 1.0f)));
  // Degrees become a fraction of a full turn: 90 gives 0.25.
  glUniform1f(skyProg_.turn, m.getFloat("_Rotation", 0.0f) / 360.0f);
  glUseProgram(0);

  const SkyDome dome = makeSkyDome();
  skyIndices_ = static_cast<int>(dome.indices.size());
  glGenBuffers(2, skyBufs_);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyBufs_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.vertices.size() * sizeof(SkyDome::Vertex)),
               dome.vertices.data(), GL_STATIC_DRAW);
  const GLsizei st = sizeof(SkyDome::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(SkyDome::Vertex, dir)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(SkyDome::Vertex, uv)));
  // The index buffer binding is recorded in the vertex array, so it has to be made while skyVao_
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyBufs_[1]);
  // Two bytes per index, matching the GL_UNSIGNED_SHORT that frame() draws with.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.indices.size() * 2), dome.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

// The UI of the picture: images with their sprites and fills, and every text rendered once with
// its outline and shadow, placed as the renderer places them; runs of one texture are one draw.
void BareLoop::buildUI(const RenderList& list, const Renderer& r) {
  white_ = createWhiteTexture();
  UIBatcher ui;
  ui.clear(white_);

  if (!TTF_WasInit()) TTF_Init();
  // Open fonts are shared by texts of the same rounded size and weight, and closed once the last
  // text is rendered.
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  auto font = [&](int size, bool bold) -> TTF_Font* {
    auto& f = fonts[{size, bold}];
    if (!f) f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, size);
    return f;
  };
  // Takes over the surface and frees it. A null surface, or a failed conversion, gives an image
  // whose texture is 0, which the caller tests.
  auto upload = [&](SDL_Surface* raw) {
    UITextImage t;
    if (!raw) return t;
    // A known pixel format puts alpha in the top byte, which is what the shift by 24 below relies
    // on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return t;
    // The glyphs' coverage in one channel, as the renderer keeps its texts.
    std::vector<uint8_t> coverage(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
      // Rows are stepped by pitch, in bytes, because a surface may pad its rows; the coverage
      // array is packed without padding.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) coverage[static_cast<size_t>(y * s->w + x)] = static_cast<uint8_t>(row[x] >> 24);
    }
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Packed one-byte rows need an alignment of 1. With the default of 4, a text 5 pixels wide
    // would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s->w, s->h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    t.coverage = true;
    clampedTextureSampling(GL_LINEAR);
    ownedTextures_.push_back(t.texture);
    t.width = static_cast<float>(s->w);
    t.height = static_cast<float>(s->h);
    SDL_FreeSurface(s);
    return t;
  };
  for (const UIDraw& d : list.ui) {
    // Fully transparent items are skipped before a text is rendered and a texture made for it.
    if (d.color.a <= 0.0f) continue;
    if (d.kind == UIKind::Image) {
      ui.addImage(d, r.textureGL(d.texture));
      continue;
    }
    TTF_Font* f = font(static_cast<int>(std::lround(d.fontSize)), d.bold);
    if (!f || d.text.empty()) continue;
    const std::string text(d.text);
    auto render = [&](int outline) {
      // The outline is a setting of the shared font, so it is put back to 0 after rendering;
      // otherwise the next text of this size would inherit it.
      TTF_SetFontOutline(f, outline);
      SDL_Surface* s = d.wrap ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255},
                                                                static_cast<Uint32>(std::max(1.0f, d.rect.width)))
                              : TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255});
      TTF_SetFontOutline(f, 0);
      return upload(s);
    };
    // Rounded to whole pixels: 0.4 gives no outline and 0.5 gives one of 1.
    const int outline = static_cast<int>(std::lround(std::max(0.0f, d.outline)));
    const UITextImage glyphs = render(0);
    // Without its glyph image the text is dropped whole, before any outline is rendered.
    if (!glyphs.texture) continue;
    ui.addText(d, glyphs, outline > 0 ? render(outline) : UITextImage{});
  }
  // The batcher lives only inside this method, so the batches are stored for frame() and the
  // vertices go into a GL buffer below.
  uiBatches_ = ui.batches();
  const std::vector<UIVertex>& verts = ui.vertices();
  for (auto& [k, f] : fonts)
    if (f) TTF_CloseFont(f);

  std::string err;
  uiProg_ = buildShaderProgram("", shaders::kUiVert, shaders::kUiFrag, false, err);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UIVertex)), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The offsets 0, 8 and 16 are written out by hand: two floats, two floats, then four bytes
  // scaled so that 255 reads as 1.0. A change to UIVertex must be repeated here.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
}

// State is set only where it differs from the previous draw's. The trackers start at values no
// draw has, so the first draw sets what it uses; being local, they also forget what the sky pass
// changed between the two calls.
void BareLoop::drawList(const std::vector<Draw>& draws) {
  uint32_t variant = ~0u;
  GLuint tex = ~0u, mask = ~0u;
  int cull = -1, mirrored = -1;
  const ShaderProgram* p = nullptr;
  for (const Draw& d : draws) {
    if (d.variant != variant) {
      p = &programs_[d.variant];
      glUseProgram(p->id);
      variant = d.variant;
    }
    if ((d.variant & kTex) && d.tex != tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, d.tex);
      tex = d.tex;
    }
    if ((d.variant & kMask) && d.mask != mask) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, d.mask);
      // Unit 0 is made active again because the other texture binds, here and in the sky pass,
      // assume it.
      glActiveTexture(GL_TEXTURE0);
      mask = d.mask;
    }
    if (int(d.cull) != cull) {
      if (d.cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      cull = d.cull;
    }
    if (int(d.mirrored) != mirrored) {
      // A mirrored mesh shows its front faces clockwise; without the switch, culling would remove
      // the visible side.
      glFrontFace(d.mirrored ? GL_CW : GL_CCW);
      mirrored = d.mirrored;
    }
    glBindVertexArray(d.vao);
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(d.mvp));
    // A location of -1 means this variant's program has no such uniform.
    if (p->normalMat >= 0) glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(d.normal));
    glUniform4fv(p->color, 1, glm::value_ptr(d.color));
    if (p->st >= 0) glUniform4fv(p->st, 1, glm::value_ptr(d.st));
    if (p->shadowMVP >= 0) glUniformMatrix4fv(p->shadowMVP, 1, GL_FALSE, glm::value_ptr(d.shadowMvp));
    glDrawElements(GL_TRIANGLES, d.count, d.indexType, nullptr);
  }
  glFrontFace(GL_CCW);
}

// Quality 1, plainly: the shadow map's square and casters as the renderer finds them (the same
// formula), drawn afresh each frame; the world in a multisampled framebuffer.
bool BareLoop::buildEffects(const RenderList& list, const Renderer& r, const RenderCamera& cam, int sw, int sh,
                            std::string& error) {
  // With shadows off or a black light, shadowFbo_ stays 0; then no variant gets shadows and
  // frame() skips the shadow pass.
  if (list.shadows && view_.lightColor != Vec3(0)) {
    shadowSize_ = list.shadowMapSize;
    constexpr float kAhead = 20.0f, kReach = 32.0f, kBack = 150.0f, kStep = 2.0f;
    const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
    // The square's centre lies up to 20 units ahead, on the level. The shortened direction is not
    // stretched back, so a camera pitched 60 degrees down puts it only 10 units ahead.
    Vec3 centre = cam.position + Vec3(forward.x, 0, forward.z) * kAhead;
    // Snapping to steps of 2 lets small camera shifts give the same square: 12.9 becomes 12 and
    // 13.3 becomes 14. Adding 0 turns a negative zero into a plain one.
    for (int i = 0; i < 3; ++i) centre[i] = std::round(centre[i] / kStep) * kStep + 0.0f;
    const Vec3 lightDir = view_.lightDir;
    // The up vector must not be parallel to the view direction, so an almost vertical light uses
    // the X axis.
    const Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // The box is 64 units square. The eye stands 150 units towards the light and sees depths from
    // 1 to 300, so it covers 149 units before the centre and 150 behind it.
    view_.shadowViewProj = glm::orthoRH_NO(-kReach, kReach, -kReach, kReach, 1.0f, 2.0f * kBack) *
                           glm::lookAtRH(centre + lightDir * kBack, centre, up);
    const auto planes = frustumPlanes(view_.shadowViewProj);
    for (const MeshDraw& d : list.meshes) {
      const Renderer::MeshGL m = r.meshGL(d.mesh);
      if (!m.vao || m.indexCount == 0 || !d.castShadows || !(d.layer & cam.cullingMask)) continue;
      if (d.material && (d.material->transparent || d.material->unlit)) continue;
      const Bounds b = boundsOf(m);
      const Vec3 c = Vec3(d.world * Vec4(b.centre, 1.0f));
      const float s = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
      bool inside = true;
      // Tested against the light's box, not the camera's view, because a mesh outside the picture
      // can still throw a shadow into it.
      for (const Vec4& p : planes) inside = inside && glm::dot(Vec3(p), c) + p.w >= -b.radius * s;
      if (!inside) continue;
      // The depth pass reads just the vertex array, count, index type and matrix; the other
      // members stay zero.
      Draw cd{};
      cd.vao = m.vao;
      cd.count = m.indexCount;
      cd.indexType = static_cast<GLenum>(m.indexType);
      cd.mvp = view_.shadowViewProj * d.world;
      casters_.push_back(cd);
    }
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    clampedTextureSampling(GL_LINEAR);
    // In compare mode a lookup returns the result of the depth test instead of the stored depth,
    // as a shadow sampler expects.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has no colour attachment, so drawing to and reading from colour are switched
    // off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::string err;
    shadowProg_ = buildShaderProgram("", shaders::kShadowVert, shaders::kShadowFrag, false, err);
    if (!ok || !shadowProg_.id) {
      error = "the bare loop's shadow map: " + (ok ? err : std::string("incomplete"));
      return false;
    }
  }
  if (list.antialias && list.samples > 0 && !list.edgeFilter) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    // Colour and depth need the same sample count for the framebuffer to be complete, and RGBA8
    // matches sceneColor_, into which the samples may be resolved.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, list.samples, GL_RGBA8, sw, sh);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, list.samples, GL_DEPTH_COMPONENT24, sw, sh);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      error = "the bare loop's multisampled framebuffer is incomplete";
      return false;
    }
  }
  return true;
}

// Call after init() has returned true, with the same context current. The passes set the depth,
// blend and cull state they depend on, since the previous frame ends with the UI's settings.
void BareLoop::frame() {
  if (shadowFbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProg_.id);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on slanted faces, so that lit
    // surfaces do not shadow themselves through rounding.
    glPolygonOffset(2.0f, 4.0f);
    for (const Draw& d : casters_) {
      glBindVertexArray(d.vao);
      glUniformMatrix4fv(shadowProg_.mvp, 1, GL_FALSE, glm::value_ptr(d.mvp));
      glDrawElements(GL_TRIANGLES, d.count, d.indexType, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The map stays bound on unit 2, apart from units 0 and 1 that drawList() rebinds.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
  }
  // The multisampled target has priority; its picture reaches sceneFbo_ later through the resolve.
  // With neither, the world goes straight to the default framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : sceneFbo_);
  glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y), static_cast<GLsizei>(viewport_.width),
             static_cast<GLsizei>(viewport_.height));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, 1);
  glClear(GL_DEPTH_BUFFER_BIT | (clearColorBuffer_ ? GL_COLOR_BUFFER_BIT : 0));
  drawList(opaque_);
  if (sky_) {
    glUseProgram(skyProg_.id);
    if (skyTex_) glBindTexture(GL_TEXTURE_2D, skyTex_);
    // The sky comes after the solid meshes, so covered pixels are rejected. GL_LEQUAL also admits
    // fragments at exactly the cleared depth of 1, which GL_LESS would refuse.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndices_, GL_UNSIGNED_SHORT, nullptr);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are still hidden by solid ones, but do not write depth and so cannot cut
    // out what is blended after them.
    glDepthMask(GL_FALSE);
    drawList(transparent_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (particles_ > 0) {
    glEnable(GL_BLEND);
    // The source colour is added unscaled: a fragment with alpha 0 purely brightens, and one with
    // alpha 1 replaces what is behind. One draw can therefore hold both glowing and covering
    // particles.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(particleProg_.id);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, particles_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (msFbo_) {
    // The multisampled world resolved at its own size: onto the target, or into the texture
    // that is stretched over it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    // Source and target rectangles are equal because a multisample resolve may not scale in OpenGL
    // ES; any stretching is left to the copy below. Depth is not carried over, as the later passes
    // do not test it.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // From here on drawing covers the whole output, not the camera's rectangle.
  glViewport(0, 0, width_, height_);
  if (sceneFbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(copyProg_.id);
    glBindVertexArray(copyVao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
  if (!uiBatches_.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProg_.id);
    glUniform2f(uiProg_.screen, static_cast<float>(width_), static_cast<float>(height_));
    glBindVertexArray(uiVao_);
    glActiveTexture(GL_TEXTURE0);
    view_.forgetBindings();  // the meshes and the sky bound their textures directly
    UIPass::drawBatches(uiBatches_, view_, uiProg_.coverage);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
  // Unbinding keeps a later index buffer bind from being recorded in the array used last.
  glBindVertexArray(0);
}

}  // namespace gr
