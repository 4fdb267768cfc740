// The world's framebuffer, stretched over the target with its pixels kept sharp (nearest texel).
in vec2 vUV;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUV); }
