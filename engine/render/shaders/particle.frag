// Output premultiplied, so that alpha-blended and additive particles share one blend state and
// one draw; fog per pixel.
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
