/*
 * Measures text with SDL_ttf fonts that are opened on demand and kept for the run. drawnSize()
 * turns the font size into screen pixels, lets fittedPixelSize() reduce it and measures the
 * result; both rely on measure(), which gets its font from fontFor(). The font cache is static and
 * has no lock, so calls belong on one thread.
 */
#include "engine/ui/TextMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gr {

namespace {

// The renderer's fonts (engine/render/TextCache.h).
const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TTF_Font* fontFor(int size, bool bold) {
  static std::map<std::pair<int, bool>, TTF_Font*> fonts;
  static bool started = false, failed = false;
  // One failure, of the library or of a single font, is final: later calls return null even for
  // cached sizes, and the error is logged once.
  if (failed) return nullptr;
  if (!started) {
    if (TTF_Init() != 0) {
      failed = true;
      Log::error(std::string("TextMetrics: cannot start the font system: ") + TTF_GetError());
      return nullptr;
    }
    started = true;
  }
  auto it = fonts.find({size, bold});
  if (it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? kBold : kRegular, size);
  if (!f) {
    failed = true;
    Log::error(std::string("TextMetrics: cannot open the font ") + (bold ? kBold : kRegular) + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts[{size, bold}] = f;
  return f;
}

}  // namespace

Vec2 TextMetrics::measure(std::string_view text, int pixelSize, bool bold, float wrapWidth) {
  TTF_Font* f = fontFor(std::max(1, pixelSize), bold);
  if (!f) return {0, 0};
  auto widthOf = [f](const std::string& s) {
    int w = 0, h = 0;
    return !s.empty() && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
  };
  float width = 0;
  int lines = 0;
  size_t start = 0;
  // `<=` gives one more pass at the end of the text, so empty text is one line high and "a\n" is
  // two.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, end - start));
    if (wrapWidth <= 0 || widthOf(line) <= wrapWidth) {
      width = std::max(width, widthOf(line));
      ++lines;
    } else {
      // Greedy, between words, as the renderer's wrapping does.
      std::string current;
      size_t i = 0;
      while (i < line.size()) {
        const size_t space = std::min(line.find(' ', i), line.size());
        const std::string word = line.substr(i, space - i);
        const std::string tried = current.empty() ? word : current + " " + word;
        // The empty check keeps an overlong first word from closing a line with nothing on it.
        if (!current.empty() && widthOf(tried) > wrapWidth) {
          width = std::max(width, widthOf(current));
          ++lines;
          current = word;
        } else {
          current = tried;
        }
        i = space + 1;
      }
      width = std::max(width, widthOf(current));
      ++lines;
    }
    start = end + 1;
  }
  return {width, static_cast<float>(lines * TTF_FontLineSkip(f))};
}

float TextMetrics::scaleOf(const RectTransform& rect) {
  // canvasRect() includes the scales and size() does not, so the ratio of heights is the vertical
  // scale.
  const float unscaled = rect.size().y;
  return unscaled > 0 ? rect.canvasRect().height / unscaled : 1.0f;
}

float TextMetrics::fittedPixelSize(const Text& text, float pixelSize, float width) {
  if (!text.shrinkToFit || width <= 0 || pixelSize < 1) return pixelSize;
  // Glyph widths do not scale exactly with the size (hinting, rounding): step down until it fits.
  float size = pixelSize;
  for (int i = 0; i < 8 && size >= 1; ++i) {
    const float w = measure(text.text, static_cast<int>(std::lround(size)), text.bold).x;
    if (w <= width) break;
    // Scales by the overshoot but drops at least one pixel, so each try makes progress: size 32 at
    // twice the width goes to 16, size 20 at 101 of 100 pixels goes to 19.
    size = std::floor(std::min(size - 1, size * width / w));
  }
  return std::max(1.0f, size);
}

Vec2 TextMetrics::drawnSize(const Text& text) {
  const RectTransform* rt = text.rectTransform();
  const Canvas* c = rt ? rt->canvas() : nullptr;
  const float scale = (c ? c->scaleFactor() : 1.0f) * (rt ? scaleOf(*rt) : 1.0f);
  const float width = rt ? rt->screenRect().width : 0.0f;
  const float size = fittedPixelSize(text, text.fontSize * scale, width);
  // Shrink-to-fit text stays on one line, so it is measured unwrapped.
  return measure(text.text, static_cast<int>(std::lround(size)), text.bold, text.shrinkToFit ? 0.0f : width);
}

}  // namespace gr
