// Trails: camera-facing ribbons made on the CPU; w of the position carries "additive".
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uViewZ;
out vec4 vColor;
out float vAdditive;
out float vDepth;
void main() {
  gl_Position = uViewProj * vec4(aPos.xyz, 1.0);
  vDepth = dot(uViewZ, vec4(aPos.xyz, 1.0));
  vColor = aColor;
  vAdditive = aPos.w;
}
