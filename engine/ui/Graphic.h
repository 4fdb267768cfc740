// Drawable UI elements: images and texts. A Graphic has a colour and a displayed opacity that
// cross-fades in real time (CrossFadeAlpha), and takes touches when raycastTarget is on.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Math.h"

namespace gr {

class RectTransform;
class UIVertexModifier;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // A component beside the graphic that rewrites its triangles (a gradient), set by that
  // component while it is enabled.
  const UIVertexModifier* vertexModifier = nullptr;

  // Fades the displayed alpha (a factor on color.a) to `alpha` over `duration` seconds.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  float displayedAlpha() const;
  RectTransform* rectTransform() const;

 private:
  float fadeFrom_ = 1, fadeTo_ = 1;
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  bool fadeReal_ = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;      // a made-by-code texture name ("white", "circle", "crosshair", ...)
  JsonValue spriteParams;  // its parameters
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;   // 0..1, for Filled images
  int fillOrigin = 0;        // Radial360: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Shows a camera's offscreen target of this name (Camera::targetTexture) once it has been
  // drawn; until then, and where nothing draws (headless), the sprite, or nothing without one.
  std::string renderTexture;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 32;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool outline = true;  // a dark rim so texts read on any background
  // Kept on one line: drawn smaller where the text at fontSize would be wider than its
  // rectangle (a long name on a narrow screen), never larger.
  bool shrinkToFit = false;
};

}  // namespace gr

GR_ENUM_NAMES(gr::ImageType, "Simple", "Sliced", "Tiled", "Filled")
GR_ENUM_NAMES(gr::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
GR_ENUM_NAMES(gr::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
