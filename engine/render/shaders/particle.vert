// Particles: one instanced quad per particle, facing the camera, its corners from gl_VertexID.
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in float iAdditive;
uniform mat4 uViewProj;
uniform vec4 uViewZ;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
out float vAdditive;
out float vDepth;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec3 wp = iPosSize.xyz + (uCamRight * corner.x + uCamUp * corner.y) * (0.5 * iPosSize.w);
  gl_Position = uViewProj * vec4(wp, 1.0);
  vDepth = dot(uViewZ, vec4(wp, 1.0));
  vCorner = corner;
  vColor = iColor;
  vAdditive = iAdditive;
}
