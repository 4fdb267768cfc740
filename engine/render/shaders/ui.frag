// The UI: texture (white for plain colour) times the vertex colour.
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
