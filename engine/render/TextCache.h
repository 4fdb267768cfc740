// Rendered strings kept as GL textures (one alpha channel each), so a HUD whose texts do not
// change costs one quad per text and no font work. Strings are rendered white and tinted when
// drawn, so a colour change or a fade reuses the same texture. Least recently used entries go
// once the cache holds more than its budget. Needs a current GL context; internal to the renderer.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/RenderList.h"

typedef struct _TTF_Font TTF_Font;

namespace gr {

class TextCache {
 public:
  struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
  };
  struct Entry {
    std::string text;
    int size = 0, wrapWidth = 0, outline = 0;
    bool bold = false;
    HAlign align = HAlign::Left;
    uint64_t hash = 0;
    Texture main, outlined;  // outlined: the glyphs grown by `outline` pixels on every side
    uint64_t lastUsed = 0;
  };

  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  void setFonts(std::string regular, std::string bold);
  // The texture(s) of a string, rendering it on a miss; null for an empty string or no font.
  const Entry* get(std::string_view text, int size, bool bold, int wrapWidth, HAlign align, int outline);
  // Call once per frame, after drawing: advances the clock and evicts beyond the budget.
  void endFrame();
  void clear();

  void setBudget(size_t maxEntries, size_t maxBytes) {
    maxEntries_ = maxEntries;
    maxBytes_ = maxBytes;
  }
  size_t entries() const { return lru_.size(); }
  size_t bytes() const { return bytes_; }
  uint64_t rendered() const { return rendered_; }  // strings rendered since the start (misses)

 private:
  TTF_Font* font(int size, bool bold);
  Texture render(TTF_Font* f, const std::string& text, int wrapWidth, HAlign align, int outline);
  void destroy(Entry& e);

  std::string regularPath_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldPath_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  bool ttfInit_ = false;
  bool fontErrorLogged_ = false;
  std::unordered_map<int, TTF_Font*> fonts_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
  size_t bytes_ = 0;
  size_t maxEntries_ = 512;
  size_t maxBytes_ = 128u << 20;  // RGBA texels
  uint64_t frame_ = 1;
  uint64_t rendered_ = 0;
};

}  // namespace gr
