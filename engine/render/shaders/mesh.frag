// Meshes: the interpolated colour, times the texture and the mask where the variant has them.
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
uniform highp sampler2DShadow uShadowMap;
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
