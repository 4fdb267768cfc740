// The sky's colour, times the panorama with TEX.
in vec3 vColor;
in vec2 vUV;
uniform sampler2D uPanorama;
out vec4 oColor;
void main() {
#ifdef TEX
  oColor = vec4(vColor * texture(uPanorama, vUV).rgb, 1.0);
#else
  oColor = vec4(vColor, 1.0);
#endif
}
