// The game's GLSL, one constant per file of engine/render/shaders/, embedded at build time by
// tools/cmake/EmbedShaders.cmake (nothing is read from disk at run time). The files carry no
// #version line: buildShaderProgram puts the platform's header in front, then the variant's
// defines, then fog.glsl for the programs that fog, then the stage itself.
#pragma once

namespace gr::shaders {

extern const char* const kFog;  // fogFactor(view depth) and its uniforms, both stages

extern const char* const kMeshVert;  // LIT, TEX, MASK, SHADOW; fog per vertex
extern const char* const kMeshFrag;
extern const char* const kShadowVert;  // the sun's shadow map: depth only
extern const char* const kShadowFrag;
extern const char* const kSkyVert;  // TEX: a panorama over the gradient
extern const char* const kSkyFrag;
extern const char* const kSunVert;
extern const char* const kSunFrag;
extern const char* const kParticleVert;  // fog per pixel
extern const char* const kParticleFrag;
extern const char* const kTrailVert;  // fog per pixel
extern const char* const kTrailFrag;
extern const char* const kUiVert;
extern const char* const kUiFrag;
extern const char* const kCopyVert;  // a framebuffer onto the target
extern const char* const kCopyFrag;
extern const char* const kEdgeFrag;  // the same, its edges smoothed (the edge filter)

}  // namespace gr::shaders
