// Rendered strings kept as GL textures (the glyphs' coverage in one red channel each), so a HUD
// whose texts do not change costs one quad per text and no font work. Strings are rendered white
// and tinted when drawn, so a colour change or a fade reuses the same texture. Least recently
// used entries go once the cache holds more than its budget, and any entry not drawn for
// kIdleFrames frames.
// Needs a current GL context; internal to the renderer.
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
  // About two seconds of frames.
  static constexpr uint64_t kIdleFrames = 120;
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
  void closeFonts();
  Texture render(TTF_Font* f, const std::string& text, int wrapWidth, HAlign align, int outline);
  void destroy(Entry& e);

  std::string regularPath_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldPath_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  bool ttfInit_ = false;
  bool fontErrorLogged_ = false;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  int regularSize_ = 0, boldSize_ = 0;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
  size_t bytes_ = 0;
  size_t maxEntries_ = 512;
  size_t maxBytes_ = 32u << 20;  // one byte a texel
  uint64_t frame_ = 1;
  uint64_t rendered_ = 0;
};

}  // namespace gr
