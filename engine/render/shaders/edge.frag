// The world's framebuffer onto the target with its edges smoothed after the fact, the cheap
// stand-in for multisampling: where the brightness jumps across a pixel, the pixel is blended
// with texels along the edge's direction (found from the four diagonal neighbours), and kept
// as it is where that blend would leave the neighbourhood's range (a thin line, a corner).
// The texture is sampled linearly, so the blend reaches between texels.
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uScreen;  // the framebuffer's size in texels
out vec4 oColor;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  vec2 texel = 1.0 / uScreen;
  vec3 m = texture(uTex, vUV).rgb;
  float lm = luma(m);
  float nw = luma(texture(uTex, vUV + vec2(-1.0, 1.0) * texel).rgb);
  float ne = luma(texture(uTex, vUV + vec2(1.0, 1.0) * texel).rgb);
  float sw = luma(texture(uTex, vUV + vec2(-1.0, -1.0) * texel).rgb);
  float se = luma(texture(uTex, vUV + vec2(1.0, -1.0) * texel).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  // Flat enough: nothing to smooth (most of the picture; the early way out keeps it cheap).
  if (hi - lo < max(0.04, hi * 0.125)) {
    oColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * texel;
  vec3 near = 0.5 * (texture(uTex, vUV - dir / 6.0).rgb + texture(uTex, vUV + dir / 6.0).rgb);
  vec3 wide = 0.5 * near + 0.25 * (texture(uTex, vUV - dir * 0.5).rgb + texture(uTex, vUV + dir * 0.5).rgb);
  float lw = luma(wide);
  oColor = vec4(lw < lo || lw > hi ? near : wide, 1.0);
}
