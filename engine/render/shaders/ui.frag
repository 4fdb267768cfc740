// The UI: texture (white for plain colour) times the vertex colour. A text's texture holds its
// glyphs' coverage in the red channel alone: white with that alpha.
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform bool uCoverage;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUV);
  if (uCoverage) t = vec4(1.0, 1.0, 1.0, t.r);
  oColor = t * vColor;
}
