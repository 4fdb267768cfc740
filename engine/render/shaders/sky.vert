// The sky: a dome around the camera, drawn at the far plane behind everything opaque. The
// gradient is worked out per vertex, so a pixel of sky costs one interpolated colour (and one
// texture fetch with a panorama, variant TEX); the sun is a small quad of its own.
layout(location = 0) in vec3 aDir;
layout(location = 1) in vec2 aUV;
uniform mat4 uSkyViewProj;  // the camera's rotation and projection, no translation
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uTint;
uniform float uExponent;
uniform float uTurn;        // the panorama's turn around y, in turns
out vec3 vColor;
out vec2 vUV;
void main() {
  gl_Position = (uSkyViewProj * vec4(aDir, 1.0)).xyww;
  float y = aDir.y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(max(y, 0.0), uExponent)) : mix(uHorizon, uGround, sqrt(max(-y, 0.0)));
  vColor = c * uTint.rgb;
  vUV = vec2(aUV.x - uTurn, aUV.y);
}
