// The sun: a quad of four vertices made from gl_VertexID (no vertex buffer), facing the camera
// from the light's direction at the far plane.
uniform mat4 uSkyViewProj;
uniform vec3 uSunDir;
uniform float uSunSize;  // tangent of the quad's half-angle
out vec2 vCorner;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec3 side = normalize(cross(abs(uSunDir.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), uSunDir));
  vec3 up = cross(uSunDir, side);
  vec3 d = uSunDir + (side * corner.x + up * corner.y) * uSunSize;
  gl_Position = (uSkyViewProj * vec4(d, 1.0)).xyww;
  vCorner = corner;
}
