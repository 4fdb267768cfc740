// Premultiplied like the particles, with the same fog.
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
