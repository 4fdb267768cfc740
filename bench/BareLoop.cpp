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
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Projection.h"
#include "engine/render/UIGeometry.h"

namespace gr {
namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

const char* kBareMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uMVP; uniform mat3 uNormalMat; uniform vec4 uColor; uniform vec4 uST;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uFogColor; uniform vec4 uFog;
out vec4 vColor;
#if defined(TEX) || defined(MASK)
out vec3 vFogAdd; out vec2 vUV;
#endif
float fogOf(float d) {
#if defined(FOG_LINEAR)
  return clamp(d * uFog.x + uFog.y, 0.0, 1.0);
#elif defined(FOG_EXP)
  return exp2(-uFog.z * max(d, 0.0) * 1.442695);
#elif defined(FOG_EXP2)
  float e = uFog.z * max(d, 0.0); return exp2(-e * e * 1.442695);
#else
  return 1.0;
#endif
}
void main() {
  vec4 p = uMVP * vec4(aPos, 1.0);
  gl_Position = p;
  float f = fogOf(p.w);
  vec4 c = aColor * uColor;
#ifdef LIT
  c.rgb *= uAmbient + uLightColor * max(dot(normalize(uNormalMat * aNormal), uLightDir), 0.0);
#endif
#if defined(TEX) || defined(MASK)
  vColor = vec4(c.rgb * f, c.a); vFogAdd = uFogColor * (1.0 - f);
  vUV = vec2(aUV.x * uST.x + uST.z, 1.0 - (aUV.y * uST.y + uST.w));
#else
  vColor = vec4(mix(uFogColor, c.rgb, f), c.a);
#endif
})";
const char* kBareMeshFS = R"(
in vec4 vColor;
#if defined(TEX) || defined(MASK)
in vec3 vFogAdd; in vec2 vUV;
#endif
uniform sampler2D uMainTex; uniform sampler2D uMask;
out vec4 oColor;
void main() {
#if defined(TEX) || defined(MASK)
  vec4 t = vec4(1.0);
#ifdef TEX
  t *= texture(uMainTex, vUV);
#endif
#ifdef MASK
  t *= texture(uMask, vUV);
#endif
  oColor = vec4(t.rgb * vColor.rgb + vFogAdd, t.a * vColor.a);
#else
  oColor = vColor;
#endif
})";
const char* kBareSkyVS = R"(
layout(location = 0) in vec3 aDir; layout(location = 1) in vec3 aColor; layout(location = 2) in vec2 aUV;
uniform mat4 uSkyViewProj; out vec3 vColor; out vec2 vUV;
void main() { gl_Position = (uSkyViewProj * vec4(aDir, 1.0)).xyww; vColor = aColor; vUV = aUV; })";
const char* kBareSkyFS = R"(
in vec3 vColor; in vec2 vUV; uniform sampler2D uPanorama; out vec4 oColor;
void main() {
#ifdef TEX
  oColor = vec4(vColor * texture(uPanorama, vUV).rgb, 1.0);
#else
  oColor = vec4(vColor, 1.0);
#endif
})";
const char* kBareParticleVS = R"(
layout(location = 0) in vec4 iPosSize; layout(location = 1) in vec4 iColor; layout(location = 2) in float iAdditive;
uniform mat4 uViewProj; uniform vec3 uCamRight; uniform vec3 uCamUp;
out vec2 vCorner; out vec4 vColor; out float vAdditive;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  gl_Position = uViewProj * vec4(iPosSize.xyz + (uCamRight * corner.x + uCamUp * corner.y) * (0.5 * iPosSize.w), 1.0);
  vCorner = corner; vColor = iColor; vAdditive = iAdditive;
})";
const char* kBareParticleFS = R"(
in vec2 vCorner; in vec4 vColor; in float vAdditive; out vec4 oColor;
void main() {
  float a = vColor.a * clamp((1.0 - length(vCorner)) * 3.0, 0.0, 1.0);
  oColor = vec4(vColor.rgb * a, a * (1.0 - vAdditive));
})";
const char* kBareUIVS = R"(
layout(location = 0) in vec2 aPos; layout(location = 1) in vec2 aUV; layout(location = 2) in vec4 aColor;
uniform vec2 uScreen; out vec2 vUV; out vec4 vColor;
void main() { gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0); vUV = aUV; vColor = aColor; })";
const char* kBareUIFS = R"(
in vec2 vUV; in vec4 vColor; uniform sampler2D uTex; out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; })";

// The six planes of a view-projection's frustum (inward normals), for sphere tests.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

GLuint compileProgram(const std::string& defines, const char* vs, const char* fs) {
  auto stage = [&](GLenum type, const char* src) {
    const std::string text = "#version 330 core\n" + defines + src;
    const char* p = text.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok ? p : 0;
}

}  // namespace

BareLoop::~BareLoop() {
  if (!ownedTextures_.empty()) glDeleteTextures(static_cast<GLsizei>(ownedTextures_.size()), ownedTextures_.data());
  for (auto& [v, p] : programs_) glDeleteProgram(p.id);
  for (GLuint p : {skyProg_, particleProg_, uiProg_})
    if (p) glDeleteProgram(p);
  for (GLuint a : {skyVao_, particleVao_, uiVao_})
    if (a) glDeleteVertexArrays(1, &a);
  for (GLuint b : {skyBufs_[0], skyBufs_[1], particleVbo_, uiVbo_})
    if (b) glDeleteBuffers(1, &b);
  if (white_) glDeleteTextures(1, &white_);
}

// The bounding sphere of a mesh, read back from its vertex buffer (attribute 0 is the position).
BareLoop::Bounds BareLoop::boundsOf(const Renderer::MeshGL& m) {
  auto it = bounds_.find(m.vao);
  if (it != bounds_.end()) return it->second;
  Bounds b;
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
  if (stride == 0) stride = 12;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
  if (!bytes.empty()) glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, bytes.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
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
    for (const Vec3& p : pts) b.radius = std::max(b.radius, glm::length(p - b.centre));
  }
  bounds_[m.vao] = b;
  return b;
}

BareLoop::Prog& BareLoop::program(uint32_t variant) {
  auto it = programs_.find(variant);
  if (it != programs_.end()) return it->second;
  std::string defines = fogDefine_;
  if (variant & kLit) defines += "#define LIT\n";
  if (variant & kTex) defines += "#define TEX\n";
  if (variant & kMask) defines += "#define MASK\n";
  Prog p;
  p.id = compileProgram(defines, kBareMeshVS, kBareMeshFS);
  auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.mvp = u("uMVP");
  p.normalMat = u("uNormalMat");
  p.color = u("uColor");
  p.st = u("uST");
  glUseProgram(p.id);
  glUniform3fv(u("uLightDir"), 1, glm::value_ptr(lightDir_));
  glUniform3fv(u("uLightColor"), 1, glm::value_ptr(lightColor_));
  glUniform3fv(u("uAmbient"), 1, glm::value_ptr(ambient_));
  glUniform3fv(u("uFogColor"), 1, glm::value_ptr(fogColor_));
  glUniform4fv(u("uFog"), 1, glm::value_ptr(fogParams_));
  glUniform1i(u("uMainTex"), 0);
  glUniform1i(u("uMask"), 1);
  glUseProgram(0);
  return programs_[variant] = p;
}

bool BareLoop::init(const RenderList& list, const Renderer& r, std::string& error) {
  if (list.cameras.empty()) {
    error = "the level's render list has no camera";
    return false;
  }
  // The first camera in depth order: a level draws through the gun's camera alone.
  const RenderCamera cam = *std::min_element(list.cameras.begin(), list.cameras.end(),
                                             [](const RenderCamera& a, const RenderCamera& b) { return a.depth < b.depth; });
  width_ = std::max(1, list.width);
  height_ = std::max(1, list.height);
  const Rect px = cameraPixelRect(cam, width_, height_);
  viewport_ = px;
  const float aspect = px.width / std::max(1.0f, px.height);
  const Mat4 view = cameraViewMatrix(cam), proj = cameraProjectionMatrix(cam, aspect);
  viewProj_ = proj * view;
  Mat4 rotOnly = view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  skyViewProj_ = proj * rotOnly;
  camRight_ = cam.rotation * Vec3(1, 0, 0);
  camUp_ = cam.rotation * Vec3(0, 1, 0);
  const Vec4 viewZ = glm::row(view, 2);

  const DirectionalLight& L = list.light;
  const float dl = glm::length(L.direction);
  lightDir_ = dl > 0 ? -L.direction / dl : Vec3(0, 1, 0);
  lightColor_ = L.enabled ? Vec3(L.color.r, L.color.g, L.color.b) * L.intensity : Vec3(0);
  ambient_ = Vec3(list.ambient.r, list.ambient.g, list.ambient.b);
  fogColor_ = Vec3(list.fog.color.r, list.fog.color.g, list.fog.color.b);
  switch (list.fog.mode) {
    case FogMode::Linear: {
      fogDefine_ = "#define FOG_LINEAR\n";
      const float span = std::max(list.fog.end - list.fog.start, 1e-4f);
      fogParams_ = Vec4(-1.0f / span, list.fog.end / span, 0, 0);
      break;
    }
    case FogMode::Exponential: fogDefine_ = "#define FOG_EXP\n"; fogParams_.z = list.fog.density; break;
    case FogMode::ExponentialSquared: fogDefine_ = "#define FOG_EXP2\n"; fogParams_.z = list.fog.density; break;
    case FogMode::Off: break;
  }

  // The meshes the renderer would draw: in the camera's layers and inside its view.
  const auto planes = frustumPlanes(viewProj_);
  std::vector<std::pair<float, Draw>> glassy;
  std::vector<std::pair<uint64_t, Draw>> solid;
  const RenderMaterial plain;
  for (const MeshDraw& d : list.meshes) {
    const Renderer::MeshGL m = r.meshGL(d.mesh);
    if (!m.vao || m.indexCount == 0 || !(d.layer & cam.cullingMask)) continue;
    const Bounds b = boundsOf(m);
    const Vec3 c = Vec3(d.world * Vec4(b.centre, 1.0f));
    const float s = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
    bool inside = true;
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -b.radius * s) inside = false;
    if (!inside) continue;
    const RenderMaterial& mat = d.material ? *d.material : plain;
    const GLuint tex = r.textureGL(mat.texture), mask = r.textureGL(mat.mask());
    const uint32_t variant = (mat.unlit ? 0u : uint32_t(kLit)) | (tex ? uint32_t(kTex) : 0u) | (mask ? uint32_t(kMask) : 0u);
    const Color t = mat.tint();
    Draw bd{variant, m.vao, tex, mask, m.indexCount, static_cast<GLenum>(m.indexType), !mat.doubleSided,
            glm::determinant(glm::mat3(d.world)) < 0, viewProj_ * d.world, glm::inverseTranspose(glm::mat3(d.world)),
            Vec4(mat.color.r * t.r, mat.color.g * t.g, mat.color.b * t.b, mat.color.a * t.a), mat.mainTexST()};
    triangles_ += m.indexCount / 3;
    if (mat.transparent)
      glassy.push_back({glm::dot(viewZ, Vec4(c, 1.0f)), bd});
    else
      solid.push_back({(uint64_t(variant) << 59) | (uint64_t(mat.doubleSided) << 58) | (uint64_t(tex) << 40) |
                           (uint64_t(mask) << 28) | uint64_t(m.vao),
                       bd});
  }
  std::stable_sort(solid.begin(), solid.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::stable_sort(glassy.begin(), glassy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& s : solid) opaque_.push_back(s.second);
  for (auto& g : glassy) transparent_.push_back(g.second);
  for (const Draw& d : opaque_) program(d.variant);
  for (const Draw& d : transparent_) program(d.variant);

  const bool skyFill = cam.clear == ClearMode::Sky && list.sky && !cam.orthographic;
  clearColorBuffer_ = cam.clear == ClearMode::SolidColor || (cam.clear == ClearMode::Sky && !skyFill);
  clearColor_ = cam.clear == ClearMode::Sky && list.sky ? list.sky->getColor("_HorizonColor", list.sky->color) : cam.background;
  if (skyFill) buildSky(*list.sky, r.textureGL(list.sky->texture));

  // Particles as they stand in the picture, one instanced draw.
  if (!list.particles.empty()) {
    particles_ = static_cast<int>(list.particles.size());
    particleProg_ = compileProgram("", kBareParticleVS, kBareParticleFS);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleDraw)),
                 list.particles.data(), GL_STATIC_DRAW);
    const GLsizei st = sizeof(ParticleDraw);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(ParticleDraw, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(ParticleDraw, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(ParticleDraw, additive)));
    for (GLuint a = 0; a < 3; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
    glUseProgram(particleProg_);
    glUniformMatrix4fv(glGetUniformLocation(particleProg_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(glGetUniformLocation(particleProg_, "uCamRight"), 1, glm::value_ptr(camRight_));
    glUniform3fv(glGetUniformLocation(particleProg_, "uCamUp"), 1, glm::value_ptr(camUp_));
    glUseProgram(0);
  }
  buildUI(list, r);
  return true;
}

void BareLoop::buildSky(const RenderMaterial& m, GLuint panorama) {
  sky_ = true;
  skyTex_ = panorama;
  skyProg_ = compileProgram(panorama ? "#define TEX\n" : "", kBareSkyVS, kBareSkyFS);
  skyVP_ = glGetUniformLocation(skyProg_, "uSkyViewProj");
  const Color base = m.color, topC = m.getColor("_TopColor", base), horizonC = m.getColor("_HorizonColor", base);
  const Color groundC = m.getColor("_GroundColor", horizonC), tint = m.tint();
  const Vec3 top(topC.r, topC.g, topC.b), horizon(horizonC.r, horizonC.g, horizonC.b), ground(groundC.r, groundC.g, groundC.b);
  const float exponent = std::max(0.01f, m.getFloat("_Exponent", 1.0f)), turn = m.getFloat("_Rotation", 0.0f) / 360.0f;
  std::vector<float> dome;
  std::vector<uint16_t> idx;
  constexpr int kSeg = 32, kRings = 16;
  for (int ring = 0; ring <= kRings; ++ring)
    for (int seg = 0; seg <= kSeg; ++seg) {
      const float t = static_cast<float>(ring) / kRings, u = static_cast<float>(seg) / kSeg;
      const float th = t * glm::pi<float>(), ph = (u - 0.5f) * glm::two_pi<float>();
      const Vec3 d(std::sin(th) * std::sin(ph), std::cos(th), std::sin(th) * std::cos(ph));
      Vec3 c = d.y >= 0 ? glm::mix(horizon, top, std::pow(d.y, exponent)) : glm::mix(horizon, ground, std::sqrt(-d.y));
      c *= Vec3(tint.r, tint.g, tint.b);
      dome.insert(dome.end(), {d.x, d.y, d.z, c.x, c.y, c.z, u - turn, t});
    }
  for (int ring = 0; ring < kRings; ++ring)
    for (int seg = 0; seg < kSeg; ++seg) {
      const auto a = static_cast<uint16_t>(ring * (kSeg + 1) + seg), b = static_cast<uint16_t>(a + kSeg + 1);
      idx.insert(idx.end(), {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(b + 1)});
    }
  skyIndices_ = static_cast<int>(idx.size());
  glGenBuffers(2, skyBufs_);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyBufs_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.size() * 4), dome.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyBufs_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

// The UI of the picture: images with their sprites and fills, and every text rendered once with
// its outline and shadow, placed as the renderer places them; runs of one texture are one draw.
void BareLoop::buildUI(const RenderList& list, const Renderer& r) {
  std::vector<UIVertex> verts;
  auto batch = [&](GLuint tex, const Rect& clip, size_t before) {
    const int first = static_cast<int>(before), count = static_cast<int>(verts.size() - before);
    if (count <= 0) return;
    if (!uiBatches_.empty()) {
      UIBatch& b = uiBatches_.back();
      if (b.tex == tex && b.clip.x == clip.x && b.clip.y == clip.y && b.clip.width == clip.width &&
          b.clip.height == clip.height && b.first + b.count == first) {
        b.count += count;
        return;
      }
    }
    uiBatches_.push_back({tex, clip, first, count});
  };
  const uint8_t w[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (!TTF_WasInit()) TTF_Init();
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  auto font = [&](int size, bool bold) -> TTF_Font* {
    auto& f = fonts[{size, bold}];
    if (!f) f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, size);
    return f;
  };
  struct Texture {
    GLuint id = 0;
    float w = 0, h = 0;
  };
  auto upload = [&](SDL_Surface* raw) {
    Texture t;
    if (!raw) return t;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return t;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ownedTextures_.push_back(t.id);
    t.w = static_cast<float>(s->w);
    t.h = static_cast<float>(s->h);
    SDL_FreeSurface(s);
    return t;
  };
  const Rect full{0, 0, 1, 1};
  for (const UIDraw& d : list.ui) {
    const Rect clip = d.clip.width > 0 && d.clip.height > 0 ? d.clip : Rect{0, 0, 0, 0};
    if (d.color.a <= 0.0f) continue;
    if (d.kind == UIKind::Image) {
      const size_t before = verts.size();
      appendImageTriangles(d, verts);
      const GLuint t = r.textureGL(d.texture);
      batch(t ? t : white_, clip, before);
      continue;
    }
    TTF_Font* f = font(static_cast<int>(std::lround(d.fontSize)), d.bold);
    if (!f || d.text.empty()) continue;
    const std::string text(d.text);
    auto render = [&](int outline) {
      TTF_SetFontOutline(f, outline);
      SDL_Surface* s = d.wrap ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255},
                                                                static_cast<Uint32>(std::max(1.0f, d.rect.width)))
                              : TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255});
      TTF_SetFontOutline(f, 0);
      return upload(s);
    };
    const int outline = static_cast<int>(std::lround(std::max(0.0f, d.outline)));
    const Texture main = render(0);
    if (!main.id) continue;
    float x = d.rect.x, y = d.rect.y;
    if (d.align == HAlign::Center) x += (d.rect.width - main.w) * 0.5f;
    if (d.align == HAlign::Right) x += d.rect.width - main.w;
    if (d.valign == VAlign::Top) y += d.rect.height - main.h;
    if (d.valign == VAlign::Middle) y += (d.rect.height - main.h) * 0.5f;
    x = std::round(x);
    y = std::round(y);
    const Vec2 pivot{d.rect.x + d.pivot.x * d.rect.width, d.rect.y + d.pivot.y * d.rect.height};
    if (d.shadowOffset.x != 0 || d.shadowOffset.y != 0) {
      Color sc = d.shadowColor;
      sc.a *= d.color.a;
      const size_t before = verts.size();
      appendRectTriangles({x + d.shadowOffset.x, y + d.shadowOffset.y, main.w, main.h}, full, packColor(sc), d.rotation,
                          pivot, verts);
      batch(main.id, clip, before);
    }
    if (outline > 0) {
      const Texture o = render(outline);
      if (o.id) {
        Color oc = d.outlineColor;
        oc.a *= d.color.a;
        const size_t before = verts.size();
        appendRectTriangles({x - (o.w - main.w) * 0.5f, y - (o.h - main.h) * 0.5f, o.w, o.h}, full, packColor(oc),
                            d.rotation, pivot, verts);
        batch(o.id, clip, before);
      }
    }
    const size_t before = verts.size();
    appendRectTriangles({x, y, main.w, main.h}, full, packColor(d.color), d.rotation, pivot, verts);
    batch(main.id, clip, before);
  }
  for (auto& [k, f] : fonts)
    if (f) TTF_CloseFont(f);

  uiProg_ = compileProgram("", kBareUIVS, kBareUIFS);
  uiScreen_ = glGetUniformLocation(uiProg_, "uScreen");
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UIVertex)), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
}

void BareLoop::drawList(const std::vector<Draw>& draws) {
  uint32_t variant = ~0u;
  GLuint tex = ~0u, mask = ~0u;
  int cull = -1, mirrored = -1;
  const Prog* p = nullptr;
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
      glFrontFace(d.mirrored ? GL_CW : GL_CCW);
      mirrored = d.mirrored;
    }
    glBindVertexArray(d.vao);
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(d.mvp));
    if (p->normalMat >= 0) glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(d.normal));
    glUniform4fv(p->color, 1, glm::value_ptr(d.color));
    if (p->st >= 0) glUniform4fv(p->st, 1, glm::value_ptr(d.st));
    glDrawElements(GL_TRIANGLES, d.count, d.indexType, nullptr);
  }
  glFrontFace(GL_CCW);
}

void BareLoop::frame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    glUseProgram(skyProg_);
    glUniformMatrix4fv(skyVP_, 1, GL_FALSE, glm::value_ptr(skyViewProj_));
    if (skyTex_) glBindTexture(GL_TEXTURE_2D, skyTex_);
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
    glDepthMask(GL_FALSE);
    drawList(transparent_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (particles_ > 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(particleProg_);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, particles_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glViewport(0, 0, width_, height_);
  if (!uiBatches_.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProg_);
    glUniform2f(uiScreen_, static_cast<float>(width_), static_cast<float>(height_));
    glBindVertexArray(uiVao_);
    glActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    for (const UIBatch& b : uiBatches_) {
      if (b.clip.width > 0) {
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        scissor = true;
        glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                  static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissor = false;
      }
      glBindTexture(GL_TEXTURE_2D, b.tex);
      glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
  glBindVertexArray(0);
}

}  // namespace gr
