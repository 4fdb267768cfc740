// Meshes: the interpolated colour, times the texture and the mask where the variant has them.
in vec4 vColor;
#if defined(TEX) || defined(MASK)
in vec3 vFogAdd;
in vec2 vUV;
#endif
uniform sampler2D uMainTex;
uniform sampler2D uMask;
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
}
