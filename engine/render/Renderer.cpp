#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"
#include "engine/render/Projection.h"
#include "engine/render/TextCache.h"
#include "engine/render/UIGeometry.h"

namespace gr {

namespace {

// The mesh generators' winding: counter-clockwise front faces seen from outside. The projection
// does not mirror anything, so that is counter-clockwise on screen too: GL's default.
constexpr GLenum kFrontFace = GL_CCW;

// ---------------------------------------------------------------------------------------------
// Shaders

// Fog from the view depth, chosen at compile time so no pixel pays for a branch. Shared by both
// stages: meshes fog per vertex, small effects per pixel.
const char* kFogGLSL = R"(
uniform vec3 uFogColor;
uniform vec4 uFog;  // linear: x = -1 / (end - start), y = end / (end - start); exp: z = density
float fogFactor(float d) {
#if defined(FOG_LINEAR)
  return clamp(d * uFog.x + uFog.y, 0.0, 1.0);
#elif defined(FOG_EXP)
  return exp2(-uFog.z * max(d, 0.0) * 1.442695);
#elif defined(FOG_EXP2)
  float e = uFog.z * max(d, 0.0);
  return exp2(-e * e * 1.442695);
#else
  return 1.0;
#endif
}
)";

// Meshes: light and fog per vertex (the software rasteriser pays per pixel, and these are
// low-poly, flat-coloured models), so an untextured pixel is one interpolated colour. A textured
// one is texture x colour + the fog's share.
const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uMVP;
uniform vec3 uDepthFromClip;  // view depth = x * clip.w + y * clip.z + z
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec4 uST;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
#if defined(TEX) || defined(MASK)
out vec3 vFogAdd;
out vec2 vUV;
#endif
#ifdef SHADOW
uniform mat4 uShadowMVP;  // object to the shadow map's clip space
out vec4 vShadowPos;
out float vSunShare;      // the part of the lit colour that the sun gives (what a shadow takes)
#endif
void main() {
  vec4 p = uMVP * vec4(aPos, 1.0);
  gl_Position = p;
  float f = fogFactor(uDepthFromClip.x * p.w + uDepthFromClip.y * p.z + uDepthFromClip.z);
  vec4 c = aColor * uColor;
#ifdef LIT
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 sun = uLightColor * max(dot(n, uLightDir), 0.0);
  c.rgb *= uAmbient + sun;
#ifdef SHADOW
  vShadowPos = uShadowMVP * vec4(aPos, 1.0);
  float lit = dot(uAmbient + sun, vec3(1.0));
  vSunShare = lit > 0.0 ? dot(sun, vec3(1.0)) / lit : 0.0;
#if !defined(TEX) && !defined(MASK)
  vSunShare *= f;  // the fog's share is not shaded
#endif
#endif
#endif
#if defined(TEX) || defined(MASK)
  vColor = vec4(c.rgb * f, c.a);
  vFogAdd = uFogColor * (1.0 - f);
  vUV = vec2(aUV.x * uST.x + uST.z, 1.0 - (aUV.y * uST.y + uST.w));
#else
  vColor = vec4(mix(uFogColor, c.rgb, f), c.a);
#endif
}
)";

const char* kMeshFS = R"(
in vec4 vColor;
#if defined(TEX) || defined(MASK)
in vec3 vFogAdd;
in vec2 vUV;
#endif
uniform sampler2D uMainTex;
uniform sampler2D uMask;
#ifdef SHADOW
in vec4 vShadowPos;
in float vSunShare;
uniform sampler2DShadow uShadowMap;
// 1 in the sun, 0 in full shadow (outside the map: sun). The linear filter compares the four
// nearest texels at once, which softens the edge.
float sunlight() {
  vec3 s = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  s.z -= 0.002;
  return texture(uShadowMap, s);
}
#endif
out vec4 oColor;
void main() {
#ifdef SHADOW
  float shade = 1.0 - vSunShare * (1.0 - sunlight());
#else
  float shade = 1.0;
#endif
#if defined(TEX) || defined(MASK)
  vec4 t = vec4(1.0);
#ifdef TEX
  t *= texture(uMainTex, vUV);
#endif
#ifdef MASK
  t *= texture(uMask, vUV);
#endif
  oColor = vec4(t.rgb * vColor.rgb * shade + vFogAdd, t.a * vColor.a);
#else
  oColor = vec4(vColor.rgb * shade, vColor.a);
#endif
}
)";

// The shadow map: depth only, seen from the sun.
const char* kShadowVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";
const char* kShadowFS = R"(
void main() {}
)";

// The sky: a dome around the camera, drawn at the far plane behind everything opaque. The
// gradient is worked out per vertex, so a pixel of sky costs one interpolated colour (and one
// texture fetch with a panorama); the sun is a small quad of its own.
const char* kSkyVS = R"(
layout(location = 0) in vec3 aDir;
layout(location = 1) in vec2 aUV;
uniform mat4 uSkyViewProj;  // the camera's rotation and projection, no translation
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uTint;
uniform float uExponent;
uniform float uTurn;        // the panorama's turn around y, in turns
out vec3 vColor;
out vec2 vUV;
void main() {
  gl_Position = (uSkyViewProj * vec4(aDir, 1.0)).xyww;
  float y = aDir.y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(max(y, 0.0), uExponent)) : mix(uHorizon, uGround, sqrt(max(-y, 0.0)));
  vColor = c * uTint.rgb;
  vUV = vec2(aUV.x - uTurn, aUV.y);
}
)";

const char* kSkyFS = R"(
in vec3 vColor;
in vec2 vUV;
uniform sampler2D uPanorama;
out vec4 oColor;
void main() {
#ifdef TEX
  oColor = vec4(vColor * texture(uPanorama, vUV).rgb, 1.0);
#else
  oColor = vec4(vColor, 1.0);
#endif
}
)";

const char* kSunVS = R"(
uniform mat4 uSkyViewProj;
uniform vec3 uSunDir;
uniform float uSunSize;  // tangent of the quad's half-angle
out vec2 vCorner;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec3 side = normalize(cross(abs(uSunDir.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), uSunDir));
  vec3 up = cross(uSunDir, side);
  vec3 d = uSunDir + (side * corner.x + up * corner.y) * uSunSize;
  gl_Position = (uSkyViewProj * vec4(d, 1.0)).xyww;
  vCorner = corner;
}
)";

const char* kSunFS = R"(
in vec2 vCorner;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  float a = clamp((1.0 - r) * 2.5, 0.0, 1.0) * 0.9 + clamp(1.0 - r, 0.0, 1.0) * 0.1;
  oColor = vec4(uSunColor * a, 0.0);
}
)";

// Particles: one instanced quad per particle, facing the camera; output premultiplied, so that
// alpha-blended and additive particles share one blend state and one draw.
const char* kParticleVS = R"(
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in float iAdditive;
uniform mat4 uViewProj;
uniform vec4 uViewZ;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
out float vAdditive;
out float vDepth;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec3 wp = iPosSize.xyz + (uCamRight * corner.x + uCamUp * corner.y) * (0.5 * iPosSize.w);
  gl_Position = uViewProj * vec4(wp, 1.0);
  vDepth = dot(uViewZ, vec4(wp, 1.0));
  vCorner = corner;
  vColor = iColor;
  vAdditive = iAdditive;
}
)";

const char* kParticleFS = R"(
in vec2 vCorner;
in vec4 vColor;
in float vAdditive;
in float vDepth;
out vec4 oColor;
void main() {
  float a = vColor.a * clamp((1.0 - length(vCorner)) * 3.0, 0.0, 1.0);
  float f = fogFactor(vDepth);
  vec3 c = mix(mix(uFogColor, vColor.rgb, f), vColor.rgb * f, vAdditive);
  oColor = vec4(c * a, a * (1.0 - vAdditive));
}
)";

// Trails: camera-facing ribbons made on the CPU; w of the position carries "additive".
const char* kTrailVS = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uViewZ;
out vec4 vColor;
out float vAdditive;
out float vDepth;
void main() {
  gl_Position = uViewProj * vec4(aPos.xyz, 1.0);
  vDepth = dot(uViewZ, vec4(aPos.xyz, 1.0));
  vColor = aColor;
  vAdditive = aPos.w;
}
)";

const char* kTrailFS = R"(
in vec4 vColor;
in float vAdditive;
in float vDepth;
out vec4 oColor;
void main() {
  float a = vColor.a;
  float f = fogFactor(vDepth);
  vec3 c = mix(mix(uFogColor, vColor.rgb, f), vColor.rgb * f, vAdditive);
  oColor = vec4(c * a, a * (1.0 - vAdditive));
}
)";

const char* kUIVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUV = aUV;
  vColor = aColor;
}
)";

const char* kUIFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
)";

// ---------------------------------------------------------------------------------------------

struct GpuVertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};
static_assert(sizeof(GpuVertex) == 36);

struct TrailVertex {
  float pos[4];
  uint32_t rgba;
};

enum VariantBits : uint32_t { kLit = 1, kTex = 2, kMask = 4, kShadow = 8 };

struct Program {
  GLuint id = 0;
  GLint viewProj = -1, viewZ = -1, mvp = -1, depthFromClip = -1, normalMat = -1, color = -1, st = -1;
  GLint lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
  GLint camRight = -1, camUp = -1, screen = -1;
  GLint skyViewProj = -1, camPos = -1, top = -1, horizon = -1, ground = -1, tint = -1, exponent = -1, turn = -1;
  GLint sunDir = -1, sunColor = -1, sunSize = -1;
  GLint shadowMVP = -1;
  uint64_t cameraStamp = 0;  // the camera whose uniforms are loaded
};

struct MeshRec {
  GLuint vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  size_t vboBytes = 0, iboBytes = 0;
  bool dynamic = false;
  Vec3 center{0, 0, 0};
  float radius = 0;
  bool live = false;
};

struct TexRec {
  GLuint id = 0;
  int width = 0, height = 0;
  TextureOptions options;
  bool live = false;
};

struct DrawItem {
  uint64_t key;
  float depth;
  uint32_t index;
};

struct UIBatch {
  GLuint texture;
  Rect clip;
  int first, count;
};

// Puts a record in a free slot (or a new one) and returns its handle id: the slot + 1.
template <class T>
uint32_t store(std::vector<T>& items, std::vector<uint32_t>& freeSlots, const T& item) {
  if (!freeSlots.empty()) {
    const uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    items[slot] = item;
    return slot + 1;
  }
  items.push_back(item);
  return static_cast<uint32_t>(items.size());
}

std::string fogDefine(FogMode m) {
  switch (m) {
    case FogMode::Linear: return "#define FOG_LINEAR\n";
    case FogMode::Exponential: return "#define FOG_EXP\n";
    case FogMode::ExponentialSquared: return "#define FOG_EXP2\n";
    default: return "";
  }
}

GLuint compile(GLenum type, const std::string& src, std::string& err) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    err = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

Program link(const std::string& defines, const char* vs, const char* fs, bool fog, std::string& err) {
  Program p;
  const std::string head = "#version 330 core\n" + defines;
  GLuint v = compile(GL_VERTEX_SHADER, head + (fog ? kFogGLSL : "") + vs, err);
  if (!v) return p;
  GLuint f = compile(GL_FRAGMENT_SHADER, head + (fog ? kFogGLSL : "") + fs, err);
  if (!f) {
    glDeleteShader(v);
    return p;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    err = log;
    glDeleteProgram(id);
    return p;
  }
  p.id = id;
  auto u = [id](const char* n) { return glGetUniformLocation(id, n); };
  p.viewProj = u("uViewProj");
  p.viewZ = u("uViewZ");
  p.mvp = u("uMVP");
  p.depthFromClip = u("uDepthFromClip");
  p.normalMat = u("uNormalMat");
  p.color = u("uColor");
  p.st = u("uST");
  p.lightDir = u("uLightDir");
  p.lightColor = u("uLightColor");
  p.ambient = u("uAmbient");
  p.fogColor = u("uFogColor");
  p.fog = u("uFog");
  p.camRight = u("uCamRight");
  p.camUp = u("uCamUp");
  p.screen = u("uScreen");
  p.skyViewProj = u("uSkyViewProj");
  p.camPos = u("uCamPos");
  p.top = u("uTop");
  p.horizon = u("uHorizon");
  p.ground = u("uGround");
  p.tint = u("uTint");
  p.exponent = u("uExponent");
  p.turn = u("uTurn");
  p.sunDir = u("uSunDir");
  p.sunColor = u("uSunColor");
  p.sunSize = u("uSunSize");
  p.shadowMVP = u("uShadowMVP");
  glUseProgram(id);
  glUniform1i(u("uShadowMap"), 2);
  glUniform1i(u("uMainTex"), 0);
  glUniform1i(u("uMask"), 1);
  glUniform1i(u("uPanorama"), 0);
  glUniform1i(u("uTex"), 0);
  glUseProgram(0);
  return p;
}

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The six planes of a view-projection's frustum (inward normals), for sphere tests.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

// The sun's shadow map: a square depth texture seen from the light, compared in the mesh shader
// (hardware-filtered). Made on the first frame with shadows.
struct ShadowMap {
  GLuint fbo = 0, depth = 0;
  int size = 1024;
  Program prog;
  Mat4 viewProj{1};
  bool failed = false;

  bool ensure() {
    if (fbo) return true;
    if (failed) return false;
    std::string err;
    prog = link("", kShadowVS, kShadowFS, false, err);
    if (!prog.id) {
      Log::error("Renderer: shadow shader: " + err);
      return !(failed = true);
    }
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Log::error("Renderer: the shadow map's framebuffer is incomplete; drawing without shadows");
      release();
      return !(failed = true);
    }
    return true;
  }
  void release() {
    if (prog.id) glDeleteProgram(prog.id);
    if (depth) glDeleteTextures(1, &depth);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    prog = {};
    depth = fbo = 0;
  }
};

// The 3D view's own framebuffer: multisampled for antialiasing, or smaller than the target for a
// render scale; resolved (and scaled) into the target before the UI draws.
struct SceneTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  bool failed = false;

  bool bind(int w, int h, int s) {
    if (failed) return false;
    if (!fbo || w != width || h != height || s != samples) {
      release();
      width = w, height = h, samples = s;
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &color);
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("Renderer: the scene framebuffer (" + std::to_string(w) + "x" + std::to_string(h) + ", " +
                   std::to_string(s) + " samples) is incomplete; drawing straight to the window");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release();
        failed = true;
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return true;
  }
  // Into the default framebuffer, stretched over tw x th.
  void resolve(int tw, int th) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, tw, th, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);  // a scaled view keeps its pixels sharp
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void release() {
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    color = depth = fbo = 0;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Renderer::Impl {
  bool ready = false;
  std::string error;
  Stats stats;

  std::vector<MeshRec> meshes;
  std::vector<uint32_t> freeMeshes;
  std::vector<TexRec> textures;
  std::vector<uint32_t> freeTextures;

  std::array<Program, 16 * 4> meshPrograms{};  // by variant bits x fog mode, compiled on first use
  std::array<bool, 16 * 4> meshProgramFailed{};
  ShadowMap shadow;      // the sun's depth from its side, for frames with shadows
  SceneTarget sceneTarget;  // the 3D view's own framebuffer, for antialiasing or a render scale
  std::array<Program, 2> skyPrograms{};
  Program sunProgram;
  std::array<Program, 4> particlePrograms{};
  std::array<Program, 4> trailPrograms{};
  Program uiProgram;

  GLuint whiteTexture = 0;
  GLuint emptyVao = 0;
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  int skyIndexCount = 0;
  GLuint particleVao = 0, particleVbo = 0;
  size_t particleBytes = 0;
  GLuint trailVao = 0, trailVbo = 0;
  size_t trailBytes = 0;
  GLuint uiVao = 0, uiVbo = 0;
  size_t uiBytes = 0;

  TextCache text;
  RenderMaterial defaultMaterial;

  // Per-frame scratch, reused so a steady frame allocates nothing.
  std::vector<uint32_t> cameraOrder;
  std::vector<DrawItem> opaque, transparent;
  std::vector<TrailVertex> trailVerts;
  std::vector<UIVertex> uiVerts;
  std::vector<UIBatch> uiBatches;
  std::vector<GpuVertex> uploadVerts;
  std::vector<uint16_t> upload16;

  // Current GL state, to skip redundant calls.
  GLuint curProgram = 0, curVao = 0;
  std::array<GLuint, 2> curTex{};
  int curCull = -1;
  bool curMirrored = false;
  uint64_t cameraStamp = 0;

  // Per-camera values.
  Mat4 viewProj{1}, view{1}, proj{1};
  Vec4 viewZ{0};
  Vec3 depthFromClip{1, 0, 0};
  Vec3 camPos{0}, camRight{1, 0, 0}, camUp{0, 1, 0};
  Vec3 lightDir{0, 1, 0}, lightColor{0}, ambient{0};
  Vec3 fogColor{0};
  Vec4 fogParams{0};
  int fogIndex = 0;

  Program* meshProgram(uint32_t variant, int fog);
  Program* programFor(std::array<Program, 4>& arr, int fog, const char* vs, const char* fs, const char* what);
  void use(Program& p);
  void bindTexture(int unit, GLuint tex);
  void setCull(bool on);
  void loadCamera(Program& p);
  bool uploadMesh(MeshRec& m, const MeshView& mesh);
  void drawCamera(const RenderList& list, const RenderCamera& cam);
  void drawMesh(const MeshDraw& d);
  uint32_t variantOf(const RenderMaterial& m) const {
    return (m.unlit ? 0u : uint32_t(kLit)) | (texId(m.texture) ? uint32_t(kTex) : 0u) |
           (texId(m.mask()) ? uint32_t(kMask) : 0u) | (shadowsOn && !m.unlit ? uint32_t(kShadow) : 0u);
  }
  bool shadowsOn = false;  // this frame draws with the shadow map
  void drawShadowMap(const RenderList& list, const RenderCamera& cam);
  void drawSky(const RenderList& list, const RenderCamera& cam);
  void makeSkyDome();
  void drawTrails(const RenderList& list, const RenderCamera& cam);
  void drawParticles(const RenderList& list);
  void drawUI(const RenderList& list);
  void setFog(const Fog& fog);
  MeshRec* mesh(MeshHandle h) {
    return h.id && h.id <= meshes.size() && meshes[h.id - 1].live ? &meshes[h.id - 1] : nullptr;
  }
  const MeshRec* mesh(MeshHandle h) const { return const_cast<Impl*>(this)->mesh(h); }
  GLuint texId(TextureHandle h) const {
    if (!h.id || h.id > textures.size()) return 0;
    const TexRec& t = textures[h.id - 1];
    return t.live ? t.id : 0;
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() { shutdown(); }

bool Renderer::ready() const { return impl_->ready; }
const std::string& Renderer::error() const { return impl_->error; }
const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

bool Renderer::init() {
  Impl& r = *impl_;
  if (r.ready) return true;
  if (!SDL_GL_GetCurrentContext()) {
    r.error = "no current OpenGL context (open the window first)";
    return false;
  }
  std::string err;
  r.uiProgram = link("", kUIVS, kUIFS, false, err);
  if (!r.uiProgram.id) {
    r.error = "UI shader: " + err;
    Log::error("Renderer: " + r.error);
    return false;
  }
  if (!r.meshProgram(kLit, 0)) {
    Log::error("Renderer: " + r.error);
    return false;
  }

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &r.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, r.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &r.emptyVao);
  r.makeSkyDome();

  glGenVertexArrays(1, &r.particleVao);
  glGenBuffers(1, &r.particleVbo);
  glBindVertexArray(r.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
  static_assert(sizeof(ParticleDraw) == 36);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw), reinterpret_cast<void*>(0));
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw), reinterpret_cast<void*>(16));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw), reinterpret_cast<void*>(32));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &r.trailVao);
  glGenBuffers(1, &r.trailVbo);
  glBindVertexArray(r.trailVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.trailVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TrailVertex), reinterpret_cast<void*>(16));

  glGenVertexArrays(1, &r.uiVao);
  glGenBuffers(1, &r.uiVbo);
  glBindVertexArray(r.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, r.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glFrontFace(kFrontFace);
  glCullFace(GL_BACK);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    r.error = "GL error " + std::to_string(e) + " while setting up";
    Log::error("Renderer: " + r.error);
    return false;
  }
  r.ready = true;
  return true;
}

void Renderer::shutdown() {
  Impl& r = *impl_;
  r.text.clear();
  if (!r.ready) return;
  r.ready = false;
  if (!SDL_GL_GetCurrentContext()) return;  // the context went first: the driver freed everything
  for (MeshRec& m : r.meshes)
    if (m.live) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  for (TexRec& t : r.textures)
    if (t.live) glDeleteTextures(1, &t.id);
  r.meshes.clear();
  r.textures.clear();
  r.freeMeshes.clear();
  r.freeTextures.clear();
  auto drop = [](Program& p) {
    if (p.id) glDeleteProgram(p.id);
    p = {};
  };
  for (Program& p : r.meshPrograms) drop(p);
  for (Program& p : r.skyPrograms) drop(p);
  drop(r.sunProgram);
  for (Program& p : r.particlePrograms) drop(p);
  for (Program& p : r.trailPrograms) drop(p);
  drop(r.uiProgram);
  r.shadow.release();
  r.sceneTarget.release();
  glDeleteTextures(1, &r.whiteTexture);
  GLuint vaos[5] = {r.emptyVao, r.particleVao, r.trailVao, r.uiVao, r.skyVao};
  glDeleteVertexArrays(5, vaos);
  GLuint vbos[5] = {r.particleVbo, r.trailVbo, r.uiVbo, r.skyVbo, r.skyIbo};
  glDeleteBuffers(5, vbos);
  r.curProgram = r.curVao = 0;
  r.curTex = {};
}

// ---------------------------------------------------------------------------------------------
// Programs and state

Program* Renderer::Impl::meshProgram(uint32_t variant, int fog) {
  const size_t i = variant * 4 + static_cast<size_t>(fog);
  if (meshPrograms[i].id) return &meshPrograms[i];
  if (meshProgramFailed[i]) return nullptr;
  std::string defs;
  if (variant & kLit) defs += "#define LIT\n";
  if (variant & kTex) defs += "#define TEX\n";
  if (variant & kMask) defs += "#define MASK\n";
  if (variant & kShadow) defs += "#define SHADOW\n";
  defs += fogDefine(static_cast<FogMode>(fog));
  std::string err;
  meshPrograms[i] = link(defs, kMeshVS, kMeshFS, true, err);
  if (!meshPrograms[i].id) {
    meshProgramFailed[i] = true;
    error = "mesh shader: " + err;
    Log::error("Renderer: " + error);
    return nullptr;
  }
  return &meshPrograms[i];
}

Program* Renderer::Impl::programFor(std::array<Program, 4>& arr, int fog, const char* vs, const char* fs,
                                    const char* what) {
  Program& p = arr[static_cast<size_t>(fog)];
  if (p.id) return &p;
  std::string err;
  p = link(fogDefine(static_cast<FogMode>(fog)), vs, fs, true, err);
  if (!p.id) {
    Log::error(std::string("Renderer: ") + what + " shader: " + err);
    return nullptr;
  }
  return &p;
}

void Renderer::Impl::use(Program& p) {
  if (curProgram != p.id) {
    glUseProgram(p.id);
    curProgram = p.id;
    ++stats.programChanges;
  }
  if (p.cameraStamp != cameraStamp) loadCamera(p);
}

void Renderer::Impl::loadCamera(Program& p) {
  p.cameraStamp = cameraStamp;
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  if (p.viewZ >= 0) glUniform4fv(p.viewZ, 1, glm::value_ptr(viewZ));
  if (p.depthFromClip >= 0) glUniform3fv(p.depthFromClip, 1, glm::value_ptr(depthFromClip));
  if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
  if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
  if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
  if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
  if (p.fog >= 0) glUniform4fv(p.fog, 1, glm::value_ptr(fogParams));
  if (p.camRight >= 0) glUniform3fv(p.camRight, 1, glm::value_ptr(camRight));
  if (p.camUp >= 0) glUniform3fv(p.camUp, 1, glm::value_ptr(camUp));
  if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
}

void Renderer::Impl::bindTexture(int unit, GLuint tex) {
  if (!tex) tex = whiteTexture;
  if (curTex[static_cast<size_t>(unit)] == tex) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, tex);
  if (unit != 0) glActiveTexture(GL_TEXTURE0);
  curTex[static_cast<size_t>(unit)] = tex;
  ++stats.textureChanges;
}

void Renderer::Impl::setCull(bool on) {
  if (curCull == (on ? 1 : 0)) return;
  if (on)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  curCull = on ? 1 : 0;
}

void Renderer::Impl::setFog(const Fog& fog) {
  fogColor = rgb(fog.color);
  fogIndex = static_cast<int>(fog.mode);
  fogParams = Vec4(0);
  if (fog.mode == FogMode::Linear) {
    const float span = std::max(fog.end - fog.start, 1e-4f);
    fogParams.x = -1.0f / span;
    fogParams.y = fog.end / span;
  } else if (fog.mode != FogMode::Off) {
    fogParams.z = std::max(fog.density, 0.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// Meshes and textures

bool Renderer::Impl::uploadMesh(MeshRec& m, const MeshView& mesh) {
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
  uploadVerts.resize(nv);
  Vec3 lo(0), hi(0);
  for (size_t i = 0; i < nv; ++i) {
    const RenderVertex& v = mesh.vertices[i];
    GpuVertex& g = uploadVerts[i];
    std::memcpy(g.pos, &v.position, sizeof g.pos);
    std::memcpy(g.normal, &v.normal, sizeof g.normal);
    const uint32_t c = packColor(v.color);
    std::memcpy(g.color, &c, 4);
    std::memcpy(g.uv, &v.uv, sizeof g.uv);
    lo = i ? glm::min(lo, v.position) : v.position;
    hi = i ? glm::max(hi, v.position) : v.position;
  }
  m.center = (lo + hi) * 0.5f;
  m.radius = glm::length(hi - lo) * 0.5f;
  m.indexCount = static_cast<int>(ni);
  m.indexType = nv <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  const void* idata = mesh.indices.data();
  size_t ibytes = ni * 4;
  if (m.indexType == GL_UNSIGNED_SHORT) {
    upload16.resize(ni);
    for (size_t i = 0; i < ni; ++i) upload16[i] = static_cast<uint16_t>(mesh.indices[i]);
    idata = upload16.data();
    ibytes = ni * 2;
  }
  const size_t vbytes = nv * sizeof(GpuVertex);
  const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindVertexArray(m.vao);
  curVao = m.vao;
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  if (vbytes > m.vboBytes || !m.dynamic) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), uploadVerts.data(), usage);
    m.vboBytes = vbytes;
  } else if (vbytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), uploadVerts.data());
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

MeshHandle Renderer::createMesh(const MeshView& mesh, bool dynamic) {
  Impl& r = *impl_;
  if (!r.ready) return {};
  MeshRec m;
  m.dynamic = dynamic;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  r.curVao = m.vao;
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  if (!r.uploadMesh(m, mesh)) {
    glBindVertexArray(0);
    r.curVao = 0;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    return {};
  }
  m.live = true;
  return MeshHandle{store(r.meshes, r.freeMeshes, m)};
}

bool Renderer::updateMesh(MeshHandle h, const MeshView& mesh) {
  Impl& r = *impl_;
  MeshRec* m = r.mesh(h);
  return r.ready && m && r.uploadMesh(*m, mesh);
}

void Renderer::destroyMesh(MeshHandle h) {
  Impl& r = *impl_;
  if (!r.ready || !r.mesh(h)) return;
  MeshRec& m = *r.mesh(h);
  if (r.curVao == m.vao) {
    glBindVertexArray(0);
    r.curVao = 0;
  }
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
  r.freeMeshes.push_back(h.id - 1);
}

int Renderer::meshTriangleCount(MeshHandle h) const {
  const MeshRec* m = impl_->mesh(h);
  return m ? m->indexCount / 3 : 0;
}

Renderer::MeshGL Renderer::meshGL(MeshHandle h) const {
  const MeshRec* m = impl_->mesh(h);
  if (!m) return {};
  return {m->vao, m->vbo, m->ibo, m->indexCount, m->indexType};
}

static void uploadTexture(GLuint id, const ImageView& im, const TextureOptions& o) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, im.width, im.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, im.rgba);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const GLint wrap = o.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const GLint mag = o.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  const GLint min = o.filter == TextureFilter::Nearest   ? GL_NEAREST
                    : o.filter == TextureFilter::Linear ? GL_LINEAR
                                                        : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  if (o.filter == TextureFilter::Mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
}

TextureHandle Renderer::createTexture(const ImageView& im, const TextureOptions& o) {
  Impl& r = *impl_;
  if (!r.ready) return {};
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (im.width <= 0 || im.height <= 0 || !im.rgba || im.width > maxSize || im.height > maxSize) {
    Log::error("Renderer: refused a texture of " + std::to_string(im.width) + "x" + std::to_string(im.height));
    return {};
  }
  TexRec t;
  glGenTextures(1, &t.id);
  uploadTexture(t.id, im, o);
  r.curTex = {};
  t.width = im.width;
  t.height = im.height;
  t.options = o;
  t.live = true;
  return TextureHandle{store(r.textures, r.freeTextures, t)};
}

bool Renderer::updateTexture(TextureHandle h, const ImageView& im) {
  Impl& r = *impl_;
  const GLuint id = r.texId(h);
  if (!r.ready || !id || im.width <= 0 || im.height <= 0 || !im.rgba) return false;
  TexRec& t = r.textures[h.id - 1];
  uploadTexture(id, im, t.options);
  r.curTex = {};
  t.width = im.width;
  t.height = im.height;
  return true;
}

void Renderer::destroyTexture(TextureHandle h) {
  Impl& r = *impl_;
  const GLuint id = r.texId(h);
  if (!r.ready || !id) return;
  for (GLuint& c : r.curTex)
    if (c == id) c = 0;
  glDeleteTextures(1, &id);
  r.textures[h.id - 1] = {};
  r.freeTextures.push_back(h.id - 1);
}

Vec2 Renderer::textureSize(TextureHandle h) const {
  const Impl& r = *impl_;
  if (!r.texId(h)) return {0, 0};
  const TexRec& t = r.textures[h.id - 1];
  return {static_cast<float>(t.width), static_cast<float>(t.height)};
}

unsigned Renderer::textureGL(TextureHandle h) const { return impl_->texId(h); }

void Renderer::setFonts(const std::string& regular, const std::string& bold) { impl_->text.setFonts(regular, bold); }

void Renderer::setTextCacheBudget(size_t maxEntries, size_t maxBytes) { impl_->text.setBudget(maxEntries, maxBytes); }

Vec2 Renderer::measureText(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  if (!impl_->ready) return {0, 0};
  const TextCache::Entry* e = impl_->text.get(text, static_cast<int>(std::lround(fontSize)), bold,
                                              static_cast<int>(std::lround(wrapWidth)), HAlign::Left, 0);
  impl_->curTex = {};
  return e ? Vec2(static_cast<float>(e->main.width), static_cast<float>(e->main.height)) : Vec2(0, 0);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Renderer::render(const RenderList& list) {
  Impl& r = *impl_;
  if (!r.ready) return;
  const int tw = std::max(1, list.width), th = std::max(1, list.height);
  r.stats = {};

  // State that every frame starts from (the bare GL state may have been touched by others).
  r.curProgram = 0;
  r.curVao = 0;
  r.curTex = {};
  r.curCull = -1;
  r.curMirrored = false;
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFrontFace(kFrontFace);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);

  // Environment shared by every camera.
  const DirectionalLight& L = list.light;
  const float dl = glm::length(L.direction);
  r.lightDir = dl > 0 ? -L.direction / dl : Vec3(0, 1, 0);
  r.lightColor = L.enabled ? rgb(L.color) * L.intensity : Vec3(0);
  r.ambient = rgb(list.ambient);
  r.setFog(list.fog);

  // Particles go up once for every camera.
  if (!list.particles.empty()) {
    const size_t bytes = list.particles.size() * sizeof(ParticleDraw);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
    if (bytes > r.particleBytes) r.particleBytes = std::max(bytes, r.particleBytes * 2);
    // A fresh store each frame, so the driver never waits for last frame's draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.particleBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.particles.data());
  }

  // Cameras in depth order; ties keep the list's order.
  r.cameraOrder.clear();
  for (uint32_t i = 0; i < list.cameras.size(); ++i) r.cameraOrder.push_back(i);
  std::stable_sort(r.cameraOrder.begin(), r.cameraOrder.end(),
                   [&](uint32_t a, uint32_t b) { return list.cameras[a].depth < list.cameras[b].depth; });

  // The 3D view draws into a framebuffer of its own when the frame is antialiased or renders at a
  // scale; sw x sh is its size (the target's for antialiasing).
  int sw = tw, sh = th;
  if (!list.antialias && list.sceneWidth > 0 && list.sceneHeight > 0) sw = list.sceneWidth, sh = list.sceneHeight;
  const bool offscreen = (list.antialias || sw != tw || sh != th) && r.sceneTarget.bind(sw, sh, list.antialias ? 4 : 0);
  if (!offscreen) sw = tw, sh = th;

  glViewport(0, 0, sw, sh);
  if (list.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (uint32_t ci : r.cameraOrder) {
    const RenderCamera& cam = list.cameras[ci];
    const Rect px = cameraPixelRect(cam, sw, sh);
    const int x0 = static_cast<int>(std::lround(px.x)), y0 = static_cast<int>(std::lround(px.y));
    const int w = static_cast<int>(std::lround(px.x + px.width)) - x0;
    const int h = static_cast<int>(std::lround(px.y + px.height)) - y0;
    if (w <= 0 || h <= 0) continue;
    glViewport(x0, y0, w, h);

    // Clear only this camera's rect.
    GLbitfield clear = 0;
    // An orthographic view has no horizon to speak of: its sky is the horizon's colour.
    const bool skyFill = cam.clear == ClearMode::Sky && list.sky && !cam.orthographic;
    if (cam.clear == ClearMode::SolidColor || (cam.clear == ClearMode::Sky && !skyFill)) {
      const Color c = cam.clear == ClearMode::Sky && list.sky ? list.sky->getColor("_HorizonColor", list.sky->color)
                                                               : cam.background;
      glClearColor(c.r, c.g, c.b, c.a);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clear != ClearMode::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) {
      const bool whole = x0 == 0 && y0 == 0 && w == sw && h == sh;
      if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, w, h);
      }
      glDepthMask(GL_TRUE);
      glClear(clear);
      if (!whole) glDisable(GL_SCISSOR_TEST);
    }

    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    r.view = cameraViewMatrix(cam);
    r.proj = cameraProjectionMatrix(cam, aspect);
    r.viewProj = r.proj * r.view;
    r.viewZ = glm::row(r.view, 2);
    // Perspective: clip w is the view depth. Orthographic: undo the depth mapping of clip z.
    r.depthFromClip = cam.orthographic ? Vec3(0, 1.0f / r.proj[2][2], -r.proj[3][2] / r.proj[2][2]) : Vec3(1, 0, 0);
    r.camPos = cam.position;
    r.camRight = cam.rotation * Vec3(1, 0, 0);
    r.camUp = cam.rotation * Vec3(0, 1, 0);
    ++r.cameraStamp;

    r.shadowsOn = false;
    if (list.shadows && !cam.orthographic && r.lightColor != Vec3(0)) {
      r.drawShadowMap(list, cam);
      glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? r.sceneTarget.fbo : 0);
      glViewport(x0, y0, w, h);
    }
    r.drawCamera(list, cam);
    if (skyFill) r.drawSky(list, cam);

    // Transparent surfaces, back to front.
    if (!r.transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const DrawItem& it : r.transparent) r.drawMesh(list.meshes[it.index]);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }

    if ((cam.cullingMask != 0) && (!list.trails.empty() || !list.particles.empty())) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      r.setCull(false);
      if (!list.trails.empty()) r.drawTrails(list, cam);
      if (!list.particles.empty() && (cam.cullingMask & list.particleLayer)) r.drawParticles(list);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }

  if (r.curMirrored) glFrontFace(kFrontFace);
  r.curMirrored = false;
  r.shadowsOn = false;
  if (offscreen) r.sceneTarget.resolve(tw, th);
  glViewport(0, 0, tw, th);
  r.drawUI(list);
  r.text.endFrame();
  r.stats.textEntries = r.text.entries();
  r.stats.textRendered = r.text.rendered();
  glBindVertexArray(0);
  r.curVao = 0;
}

// The sun's depth over the ground in front of the camera (a square of 2 x kReach metres around
// the point kAhead metres along the view), from every opaque mesh that casts shadows. Leaves
// shadowsOn set and the map bound to texture unit 2 for the mesh shader.
void Renderer::Impl::drawShadowMap(const RenderList& list, const RenderCamera& cam) {
  if (!shadow.ensure()) return;
  constexpr float kAhead = 20.0f, kReach = 32.0f, kBack = 150.0f;
  const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
  const Vec3 centre = cam.position + Vec3(forward.x, 0, forward.z) * kAhead;
  const Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtRH(centre + lightDir * kBack, centre, up);
  shadow.viewProj = glm::orthoRH_NO(-kReach, kReach, -kReach, kReach, 1.0f, 2.0f * kBack) * lightView;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
  glViewport(0, 0, shadow.size, shadow.size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(shadow.prog.id);
  curProgram = shadow.prog.id;
  setCull(false);  // single-sided props cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  const auto planes = frustumPlanes(shadow.viewProj);
  for (const MeshDraw& d : list.meshes) {
    const MeshRec* m = mesh(d.mesh);
    const RenderMaterial& mat = d.material ? *d.material : defaultMaterial;
    if (!m || m->indexCount == 0 || !d.castShadows || mat.transparent || mat.unlit || !(d.layer & cam.cullingMask)) continue;
    const Vec3 c = Vec3(d.world * Vec4(m->center, 1.0f));
    const float rad = m->radius * std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
    bool inside = true;
    for (const Vec4& p : planes) inside = inside && glm::dot(Vec3(p), c) + p.w >= -rad;
    if (!inside) continue;
    if (curVao != m->vao) {
      glBindVertexArray(m->vao);
      curVao = m->vao;
    }
    const Mat4 mvp = shadow.viewProj * d.world;
    glUniformMatrix4fv(shadow.prog.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glDrawElements(GL_TRIANGLES, m->indexCount, m->indexType, nullptr);
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadow.depth);
  glActiveTexture(GL_TEXTURE0);
  shadowsOn = true;
}

void Renderer::Impl::drawCamera(const RenderList& list, const RenderCamera& cam) {
  opaque.clear();
  transparent.clear();
  const auto planes = frustumPlanes(viewProj);
  for (uint32_t i = 0; i < list.meshes.size(); ++i) {
    const MeshDraw& d = list.meshes[i];
    const MeshRec* mp = mesh(d.mesh);
    if (!mp) continue;
    const MeshRec& m = *mp;
    if (!(d.layer & cam.cullingMask) || m.indexCount == 0) {
      ++stats.meshesCulled;
      continue;
    }
    // Bounding sphere in the world, tested against the view.
    const Vec3 c = Vec3(d.world * Vec4(m.center, 1.0f));
    const float s = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])),
                              glm::length(Vec3(d.world[2]))});
    const float rad = m.radius * s;
    bool inside = true;
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -rad) {
        inside = false;
        break;
      }
    if (!inside) {
      ++stats.meshesCulled;
      continue;
    }
    const RenderMaterial& mat = d.material ? *d.material : defaultMaterial;
    const float depth = glm::dot(viewZ, Vec4(c, 1.0f));
    if (mat.transparent) {
      transparent.push_back({0, depth, i});
      continue;
    }
    const uint64_t variant = variantOf(mat);
    const uint64_t key = (variant << 59) | (uint64_t(mat.doubleSided) << 58) |
                         ((uint64_t(mat.texture.id) & 0xffff) << 42) | ((uint64_t(mat.mask().id) & 0xfff) << 30) |
                         (uint64_t(d.mesh.id) & 0x3fffffff);
    opaque.push_back({key, depth, i});
  }
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  for (const DrawItem& it : opaque) drawMesh(list.meshes[it.index]);
}

void Renderer::Impl::drawMesh(const MeshDraw& d) {
  const RenderMaterial& m = d.material ? *d.material : defaultMaterial;
  const MeshRec& mr = meshes[d.mesh.id - 1];
  const uint32_t variant = variantOf(m);
  Program* p = meshProgram(variant, fogIndex);
  if (!p) return;
  use(*p);
  if (variant & kTex) bindTexture(0, texId(m.texture));
  if (variant & kMask) bindTexture(1, texId(m.mask()));
  setCull(!m.doubleSided);
  // A mirroring transform (negative scale) turns the winding round: keep its front in front.
  const bool mirrored = glm::determinant(glm::mat3(d.world)) < 0;
  if (mirrored != curMirrored) {
    glFrontFace(mirrored ? (kFrontFace == GL_CCW ? GL_CW : GL_CCW) : kFrontFace);
    curMirrored = mirrored;
  }
  if (curVao != mr.vao) {
    glBindVertexArray(mr.vao);
    curVao = mr.vao;
  }
  const Color t = m.tint();
  const Vec4 col(m.color.r * t.r, m.color.g * t.g, m.color.b * t.b, m.color.a * t.a);
  const Vec4 st = m.mainTexST();
  const Mat4 mvp = viewProj * d.world;
  glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  if (p->normalMat >= 0) {  // lit: normals go by the inverse transpose (scaled objects stay right)
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(d.world));
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  }
  glUniform4fv(p->color, 1, glm::value_ptr(col));
  if (p->st >= 0) glUniform4fv(p->st, 1, glm::value_ptr(st));
  if (p->shadowMVP >= 0) {
    const Mat4 smvp = shadow.viewProj * d.world;
    glUniformMatrix4fv(p->shadowMVP, 1, GL_FALSE, glm::value_ptr(smvp));
  }
  glDrawElements(GL_TRIANGLES, mr.indexCount, mr.indexType, nullptr);
  ++stats.drawCalls;
  ++stats.meshesDrawn;
  stats.triangles += mr.indexCount / 3;
}

void Renderer::Impl::makeSkyDome() {
  // A unit sphere: rings from the zenith down to the nadir, u = atan(x, z) / 2pi + 0.5 around
  // (the seam column is doubled so a panorama wraps cleanly), t from 0 at the zenith to 1.
  constexpr int kSegments = 32, kRings = 16;
  struct SkyVertex {
    float dir[3];
    float uv[2];
  };
  std::vector<SkyVertex> v;
  std::vector<uint16_t> idx;
  for (int ring = 0; ring <= kRings; ++ring) {
    const float t = static_cast<float>(ring) / kRings;
    const float theta = t * glm::pi<float>();  // from the zenith
    for (int seg = 0; seg <= kSegments; ++seg) {
      const float u = static_cast<float>(seg) / kSegments;
      const float phi = (u - 0.5f) * glm::two_pi<float>();
      v.push_back({{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)}, {u, t}});
    }
  }
  for (int ring = 0; ring < kRings; ++ring)
    for (int seg = 0; seg < kSegments; ++seg) {
      const auto a = static_cast<uint16_t>(ring * (kSegments + 1) + seg);
      const auto b = static_cast<uint16_t>(a + kSegments + 1);
      idx.insert(idx.end(), {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), b,
                             static_cast<uint16_t>(b + 1)});
    }
  skyIndexCount = static_cast<int>(idx.size());
  glGenVertexArrays(1, &skyVao);
  glGenBuffers(1, &skyVbo);
  glGenBuffers(1, &skyIbo);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(SkyVertex)), v.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), reinterpret_cast<void*>(12));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void Renderer::Impl::drawSky(const RenderList& list, const RenderCamera& cam) {
  const RenderMaterial& m = *list.sky;
  const bool tex = texId(m.texture) != 0;
  Program& p = skyPrograms[tex ? 1 : 0];
  if (!p.id) {
    std::string err;
    p = link(tex ? "#define TEX\n" : "", kSkyVS, kSkyFS, false, err);
    if (!p.id) {
      Log::error("Renderer: sky shader: " + err);
      return;
    }
  }
  use(p);
  // Centred on the camera: the view without its translation.
  Mat4 rotOnly = view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  const Mat4 skyViewProj = proj * rotOnly;
  glUniformMatrix4fv(p.skyViewProj, 1, GL_FALSE, glm::value_ptr(skyViewProj));
  const Color base = m.color;
  const Color top = m.getColor("_TopColor", base), horizon = m.getColor("_HorizonColor", base);
  const Color ground = m.getColor("_GroundColor", horizon);
  glUniform3f(p.top, top.r, top.g, top.b);
  glUniform3f(p.horizon, horizon.r, horizon.g, horizon.b);
  glUniform3f(p.ground, ground.r, ground.g, ground.b);
  const Color tint = m.tint();
  glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
  glUniform1f(p.exponent, std::max(0.01f, m.getFloat("_Exponent", 1.0f)));
  glUniform1f(p.turn, m.getFloat("_Rotation", 0.0f) / 360.0f);
  if (tex) bindTexture(0, texId(m.texture));
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  setCull(false);
  if (curVao != skyVao) {
    glBindVertexArray(skyVao);
    curVao = skyVao;
  }
  glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
  ++stats.drawCalls;

  const float sun = m.getFloat("_SunSize", 0.0f);
  if (sun > 0 && list.light.enabled && !cam.orthographic) {
    if (!sunProgram.id) {
      std::string err;
      sunProgram = link("", kSunVS, kSunFS, false, err);
      if (!sunProgram.id) Log::error("Renderer: sun shader: " + err);
    }
    if (sunProgram.id) {
      use(sunProgram);
      glUniformMatrix4fv(sunProgram.skyViewProj, 1, GL_FALSE, glm::value_ptr(skyViewProj));
      glUniform3fv(sunProgram.sunDir, 1, glm::value_ptr(lightDir));
      glUniform1f(sunProgram.sunSize, std::tan(glm::radians(std::min(sun, 60.0f))));
      const Vec3 sc = glm::min(lightColor * 0.5f + Vec3(0.6f), Vec3(1.0f));
      glUniform3fv(sunProgram.sunColor, 1, glm::value_ptr(sc));
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      if (curVao != emptyVao) {
        glBindVertexArray(emptyVao);
        curVao = emptyVao;
      }
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++stats.drawCalls;
      glDisable(GL_BLEND);
    }
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::Impl::drawTrails(const RenderList& list, const RenderCamera& cam) {
  trailVerts.clear();
  for (const TrailDraw& t : list.trails) {
    const size_t n = t.points.size();
    if (n < 2 || !(t.layer & cam.cullingMask)) continue;
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += glm::length(t.points[i] - t.points[i - 1]);
    if (total <= 0) continue;
    const float add = t.additive ? 1.0f : 0.0f;
    float run = 0;
    Vec3 prevL{0}, prevR{0};
    uint32_t prevC = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) run += glm::length(t.points[i] - t.points[i - 1]);
      const float f = run / total;
      const Vec3 p = t.points[i];
      Vec3 tan = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
      Vec3 side = glm::cross(tan, p - camPos);
      const float sl = glm::length(side);
      side = sl > 1e-8f ? side / sl : camRight;
      const float hw = 0.5f * (t.startWidth + (t.endWidth - t.startWidth) * f);
      const Color c{t.startColor.r + (t.endColor.r - t.startColor.r) * f,
                    t.startColor.g + (t.endColor.g - t.startColor.g) * f,
                    t.startColor.b + (t.endColor.b - t.startColor.b) * f,
                    t.startColor.a + (t.endColor.a - t.startColor.a) * f};
      const uint32_t pc = packColor(c);
      const Vec3 l = p - side * hw, rr = p + side * hw;
      if (i > 0) {
        const TrailVertex a{{prevL.x, prevL.y, prevL.z, add}, prevC}, b{{prevR.x, prevR.y, prevR.z, add}, prevC};
        const TrailVertex c2{{l.x, l.y, l.z, add}, pc}, d{{rr.x, rr.y, rr.z, add}, pc};
        trailVerts.insert(trailVerts.end(), {a, b, d, a, d, c2});
      }
      prevL = l;
      prevR = rr;
      prevC = pc;
    }
  }
  if (trailVerts.empty()) return;
  Program* p = programFor(trailPrograms, fogIndex, kTrailVS, kTrailFS, "trail");
  if (!p) return;
  use(*p);
  if (curVao != trailVao) {
    glBindVertexArray(trailVao);
    curVao = trailVao;
  }
  const size_t bytes = trailVerts.size() * sizeof(TrailVertex);
  glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
  if (bytes > trailBytes) trailBytes = std::max(bytes, trailBytes * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailBytes), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), trailVerts.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailVerts.size()));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(trailVerts.size() / 3);
}

void Renderer::Impl::drawParticles(const RenderList& list) {
  Program* p = programFor(particlePrograms, fogIndex, kParticleVS, kParticleFS, "particle");
  if (!p) return;
  use(*p);
  if (curVao != particleVao) {
    glBindVertexArray(particleVao);
    curVao = particleVao;
  }
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles.size()));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(list.particles.size() * 2);
}

void Renderer::Impl::drawUI(const RenderList& list) {
  if (list.ui.empty()) return;
  uiVerts.clear();
  uiBatches.clear();
  auto batch = [&](GLuint tex, const Rect& clip, size_t before) {
    const int first = static_cast<int>(before), count = static_cast<int>(uiVerts.size() - before);
    if (count <= 0) return;
    if (!tex) tex = whiteTexture;
    if (!uiBatches.empty()) {
      UIBatch& b = uiBatches.back();
      if (b.texture == tex && b.clip.x == clip.x && b.clip.y == clip.y && b.clip.width == clip.width &&
          b.clip.height == clip.height && b.first + b.count == first) {
        b.count += count;
        return;
      }
    }
    uiBatches.push_back({tex, clip, first, count});
  };
  for (const UIDraw& d : list.ui) {
    const Rect clip = d.clip.width > 0 && d.clip.height > 0 ? d.clip : Rect{0, 0, 0, 0};
    if (d.color.a <= 0.0f) continue;
    if (d.kind == UIKind::Image) {
      const size_t before = uiVerts.size();
      appendImageTriangles(d, uiVerts);
      batch(texId(d.texture), clip, before);
      continue;
    }
    const int outline = static_cast<int>(std::lround(std::max(0.0f, d.outline)));
    const int wrapW = d.wrap ? static_cast<int>(std::lround(std::max(1.0f, d.rect.width))) : 0;
    const TextCache::Entry* e =
        text.get(d.text, static_cast<int>(std::lround(d.fontSize)), d.bold, wrapW, d.align, outline);
    if (!e) continue;
    const float w = static_cast<float>(e->main.width), h = static_cast<float>(e->main.height);
    float x = d.rect.x, y = d.rect.y;
    if (d.align == HAlign::Center) x += (d.rect.width - w) * 0.5f;
    if (d.align == HAlign::Right) x += d.rect.width - w;
    if (d.valign == VAlign::Top) y += d.rect.height - h;
    if (d.valign == VAlign::Middle) y += (d.rect.height - h) * 0.5f;
    x = std::round(x);
    y = std::round(y);
    const Vec2 pivot{d.rect.x + d.pivot.x * d.rect.width, d.rect.y + d.pivot.y * d.rect.height};
    const Rect full{0, 0, 1, 1};
    if (d.shadowOffset.x != 0 || d.shadowOffset.y != 0) {
      Color sc = d.shadowColor;
      sc.a *= d.color.a;
      const size_t before = uiVerts.size();
      appendRectTriangles({x + d.shadowOffset.x, y + d.shadowOffset.y, w, h}, full, packColor(sc), d.rotation, pivot,
                          uiVerts);
      batch(e->main.id, clip, before);
    }
    if (outline > 0 && e->outlined.id) {
      Color oc = d.outlineColor;
      oc.a *= d.color.a;
      const float ow = static_cast<float>(e->outlined.width), oh = static_cast<float>(e->outlined.height);
      const size_t before = uiVerts.size();
      appendRectTriangles({x - (ow - w) * 0.5f, y - (oh - h) * 0.5f, ow, oh}, full, packColor(oc), d.rotation, pivot,
                          uiVerts);
      batch(e->outlined.id, clip, before);
    }
    const size_t before = uiVerts.size();
    appendRectTriangles({x, y, w, h}, full, packColor(d.color), d.rotation, pivot, uiVerts);
    batch(e->main.id, clip, before);
  }
  if (uiVerts.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  setCull(false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  curProgram = 0;
  glUseProgram(uiProgram.id);
  curProgram = uiProgram.id;
  ++stats.programChanges;
  glUniform2f(uiProgram.screen, static_cast<float>(std::max(1, list.width)), static_cast<float>(std::max(1, list.height)));
  glBindVertexArray(uiVao);
  curVao = uiVao;
  const size_t bytes = uiVerts.size() * sizeof(UIVertex);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  if (bytes > uiBytes) uiBytes = std::max(bytes, uiBytes * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBytes), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVerts.data());
  bool scissor = false;
  for (const UIBatch& b : uiBatches) {
    const bool clipped = b.clip.width > 0;
    if (clipped) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    bindTexture(0, b.texture);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats.drawCalls;
    ++stats.uiBatches;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace gr
