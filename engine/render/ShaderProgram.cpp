/*
 * Turns GLSL text into a linked program and looks up its uniform locations. buildShaderProgram
 * compiles both stages behind one shared head, links them, then queries the locations and sets the
 * sampler units. Both shaders and the program pass through checked, which makes a failed status a
 * 0 with a log, so an early return hands back a struct whose id is still 0.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include "engine/render/ShaderSources.h"

namespace gr {

std::string fogDefine(FogMode m) {
  switch (m) {
    case FogMode::Linear: return "#define FOG_LINEAR\n";
    case FogMode::Exponential: return "#define FOG_EXP\n";
    case FogMode::ExponentialSquared: return "#define FOG_EXP2\n";
    default: return "";
  }
}

namespace {

// What every stage starts with: WebGL 2 takes GLSL ES 3.00, which needs a default float precision.
#ifdef __EMSCRIPTEN__
const char* const kShaderVersionHeader = "#version 300 es\nprecision highp float;\n";
#else
const char* const kShaderVersionHeader = "#version 330 core\n";
#endif

// A shader or program whose status is not ok gives its log to `err` and is deleted: 0 then.
template <class GetIv, class GetLog, class Delete>
GLuint checked(GLuint id, GLenum status, GetIv getIv, GetLog getLog, Delete remove, std::string& err) {
  GLint ok = 0;
  getIv(id, status, &ok);
  if (ok) return id;
  // Zero-filled, so an absent log reads as an empty string; a longer one is cut to 2047 characters
  // and the terminator.
  char log[2048] = {};
  getLog(id, sizeof log, nullptr, log);
  err = log;
  remove(id);
  return 0;
}

GLuint compile(GLenum type, const std::string& src, std::string& err) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  return checked(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, err);
}

}  // namespace

ShaderProgram buildShaderProgram(const std::string& defines, const char* vs, const char* fs, bool fog,
                                 std::string& err) {
  ShaderProgram p;
  const std::string head = kShaderVersionHeader + defines + (fog ? shaders::kFog : "");
  GLuint v = compile(GL_VERTEX_SHADER, head + vs, err);
  if (!v) return p;
  GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, err);
  if (!f) {
    // The vertex shader is not attached to a program yet, so nothing else would free it.
    glDeleteShader(v);
    return p;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // An attached shader is merely flagged here and goes with its program, so this also covers a
  // failed link below.
  glDeleteShader(v);
  glDeleteShader(f);
  if (!checked(id, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, err)) return p;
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
  p.coverage = u("uCoverage");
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
  p.rim = u("uRim");
  p.eyeObj = u("uEyeObj");
  // glUniform1i writes to the program in use, hence the binding. A location of -1 is silently
  // ignored, so variants lacking a sampler need no test.
  glUseProgram(id);
  glUniform1i(u("uMainTex"), 0);
  glUniform1i(u("uMask"), 1);
  glUniform1i(u("uShadowMap"), 2);
  glUniform1i(u("uPanorama"), 0);
  glUniform1i(u("uTex"), 0);
  glUseProgram(0);
  return p;
}

void destroyShaderProgram(ShaderProgram& p) {
  if (p.id) glDeleteProgram(p.id);
  // Back to id 0 and locations of -1, so a second call deletes nothing.
  p = {};
}

}  // namespace gr
