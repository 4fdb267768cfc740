// A soft disc, added over the sky (alpha 0 keeps the sky's).
in vec2 vCorner;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  float a = clamp((1.0 - r) * 2.5, 0.0, 1.0) * 0.9 + clamp(1.0 - r, 0.0, 1.0) * 0.1;
  oColor = vec4(uSunColor * a, 0.0);
}
