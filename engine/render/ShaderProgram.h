// A linked GLSL program with the uniform locations that the render passes set, and the one
// function that builds such a program from the embedded sources (engine/render/ShaderSources.h).
// Every stage starts with the platform's version header (GLSL 3.30 core on the desktop; a web
// build gets GLSL ES 3.00 with its precision line), then the variant's defines, then the fog
// functions when asked for, then the stage's own text.
//
// Needs a current GL context for buildShaderProgram and destroyShaderProgram.
#pragma once
#include <cstdint>
#include <string>

#include "engine/render/RenderList.h"

namespace gr {

struct ShaderProgram {
  unsigned id = 0;  // 0: not built
  // -1 where the program has no such uniform.
  int viewProj = -1, viewZ = -1, mvp = -1, depthFromClip = -1, normalMat = -1, color = -1, st = -1;
  int lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
  int camRight = -1, camUp = -1, screen = -1, coverage = -1;
  int skyViewProj = -1, camPos = -1, top = -1, horizon = -1, ground = -1, tint = -1, exponent = -1, turn = -1;
  int sunDir = -1, sunColor = -1, sunSize = -1;
  int shadowMVP = -1;
  int rim = -1, eyeObj = -1;  // the rim light: colour and strength, the camera in object space
  uint64_t cameraStamp = 0;  // the camera whose uniforms are loaded (RenderState::use)
};

// The define that picks a fog mode in the fog functions ("" for none).
std::string fogDefine(FogMode mode);

// Compiles both stages and links them; samplers are bound to their units (uMainTex, uPanorama and
// uTex to 0, uMask to 1, uShadowMap to 2). On failure: a program with id 0, and the driver's log in `error`.
ShaderProgram buildShaderProgram(const std::string& defines, const char* vertex, const char* fragment, bool fog,
                                 std::string& error);
void destroyShaderProgram(ShaderProgram& p);

}  // namespace gr
