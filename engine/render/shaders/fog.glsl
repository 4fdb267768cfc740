// Fog from the view depth, chosen at compile time (FOG_LINEAR, FOG_EXP, FOG_EXP2 or none) so no
// pixel pays for a branch. Put in front of both stages of the programs that fog: meshes fog per
// vertex, small effects per pixel.
uniform vec3 uFogColor;
uniform vec4 uFog;  // linear: x = -1 / (end - start), y = end / (end - start); exp: z = density
float fogFactor(float d) {
#if defined(FOG_LINEAR)
  return clamp(d * uFog.x + uFog.y, 0.0, 1.0);
#elif defined(FOG_EXP)
  return exp2(-uFog.z * max(d, 0.0) * 1.442695);
#elif defined(FOG_EXP2)
  float e = uFog.z * max(d, 0.0);
  return exp2(-e * e * 1.442695);
#else
  return 1.0;
#endif
}
