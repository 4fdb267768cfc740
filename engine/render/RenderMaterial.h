// A material: how a surface is drawn. A base colour and main texture, two flags (transparent,
// unlit), and named properties (floats, colours, textures) that scene data and components set
// by name. The renderer understands these names:
//   "_Color"      colour   the base colour (same as `color`)
//   "_MainTex"    texture  the main texture (same as `texture`), sampled at the vertex uv
//   "_TintColor"  colour   multiplies the base colour (white when unset)
//   "_mask3"      texture  a detail texture multiplied over the surface at the vertex uv
//   "_MainTex_ST" colour   tiling (r, g) and offset (b, a) of the vertex uv, (1, 1, 0, 0) when unset
//   "_RimColor"   colour   a light rim where the surface turns away from the camera (alpha: its
//                 strength, none when unset), so that the object stands out from what is behind it
// and, for the sky material of a RenderList:
//   "_TopColor", "_HorizonColor", "_GroundColor"  colours of the gradient dome (each falls back to
//                 the base colour, so a plain coloured material gives a plain sky)
//   "_Exponent"   float    sharpness of the gradient above the horizon (1 when unset)
//   "_Rotation"   float    degrees the sky panorama (the main texture) is turned around y
//   "_SunSize"    float    angular radius in degrees of a sun disc opposite the light (0: none)
// Any other name is kept and readable but has no effect on drawing.
//
// A RenderMaterial is a plain value: copying one gives an independent instance (what a renderer's own
// material is, as opposed to a shared one that many renderers point at).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RenderTypes.h"

namespace gr {

class RenderMaterial {
 public:
  RenderMaterial() = default;
  explicit RenderMaterial(std::string name_) : name(std::move(name_)) {}

  std::string name;
  Color color = Color::white();
  TextureHandle texture;
  bool transparent = false;  // alpha blended, drawn after opaque surfaces, back to front
  bool unlit = false;        // ignores the light: colour x texture only (fog still applies)
  bool doubleSided = false;  // no back-face culling

  void setFloat(std::string_view name, float value);
  void setColor(std::string_view name, Color value);
  void setTexture(std::string_view name, TextureHandle value);
  float getFloat(std::string_view name, float fallback = 0.0f) const;
  Color getColor(std::string_view name, Color fallback = Color::white()) const;
  TextureHandle getTexture(std::string_view name) const;
  bool hasFloat(std::string_view name) const;
  bool hasColor(std::string_view name) const;
  bool hasTexture(std::string_view name) const;

  // Resolved values of the names the renderer reads for meshes (kept in step by the setters).
  Color tint() const { return tint_; }
  TextureHandle mask() const { return mask_; }
  Vec4 mainTexST() const { return mainST_; }
  Color rim() const { return rim_; }

 private:
  template <class T>
  struct Prop {
    std::string name;
    T value;
  };
  std::vector<Prop<float>> floats_;
  std::vector<Prop<Color>> colors_;
  std::vector<Prop<TextureHandle>> textures_;
  Color tint_ = Color::white();
  TextureHandle mask_;
  Vec4 mainST_{1, 1, 0, 0};
  Color rim_{0, 0, 0, 0};
};

}  // namespace gr
