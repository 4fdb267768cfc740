// Meshes: light and fog per vertex (the software rasteriser pays per pixel, and these are
// low-poly, flat-coloured models), so an untextured pixel is one interpolated colour. A textured
// one is texture x colour + the fog's share. Variants: LIT, TEX, MASK, SHADOW (the sun's shadow
// map darkens the share of the colour that the sun gives), RIM (a light edge where the surface
// turns away from the eye: a term of the vertex colour, no extra pass).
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
#ifdef RIM
uniform vec4 uRim;     // rgb: the rim's colour, a: its strength
uniform vec3 uEyeObj;  // the camera in the object's own space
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
#ifdef RIM
  float facing = abs(dot(normalize(aNormal), normalize(uEyeObj - aPos)));
  float rim = uRim.a * clamp(1.3 - 1.6 * facing, 0.0, 1.0);
  c = vec4(mix(c.rgb, uRim.rgb, rim), max(c.a, rim));
#endif
#if defined(TEX) || defined(MASK)
  vColor = vec4(c.rgb * f, c.a);
  vFogAdd = uFogColor * (1.0 - f);
  vUV = vec2(aUV.x * uST.x + uST.z, 1.0 - (aUV.y * uST.y + uST.w));
#else
  vColor = vec4(mix(uFogColor, c.rgb, f), c.a);
#endif
}
