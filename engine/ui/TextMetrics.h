// How much room a text takes when drawn: measured with the fonts the renderer draws with, and
// without a GL context, so layouts can be checked (and fitted) headless at any screen size.
#pragma once
#include <string_view>

#include "engine/Math.h"

namespace gr {

class RectTransform;
class Text;

struct TextMetrics {
  // Width of the widest line and height of all lines ('\n' breaks), in pixels, for a text drawn
  // at `pixelSize`, its lines wrapped between words at `wrapWidth` pixels as the renderer wraps
  // them (0: not wrapped; a word wider than that stands alone on its line); (0, 0) when the
  // font cannot be opened.
  static Vec2 measure(std::string_view text, int pixelSize, bool bold, float wrapWidth = 0);
  // The same for a Text element as it is drawn now on its canvas (its font size scaled by the
  // canvas and by the scale of its rectangle, wrapped at its rectangle's width), in screen pixels.
  static Vec2 drawnSize(const Text& text);
  // The pixel size a text is drawn at: `pixelSize`, or for a shrink-to-fit text the largest
  // size not above it at which its widest line fits `width` pixels unwrapped.
  static float fittedPixelSize(const Text& text, float pixelSize, float width);
  // How much the local scales of an element and its UI parents enlarge it (1: not at all).
  static float scaleOf(const RectTransform& rect);
};

}  // namespace gr
