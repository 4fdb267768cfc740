#include "engine/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include "engine/render/Gl.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace gr {

namespace {

// Mixes in everything that changes the rendered pixels, byte by byte for the text. Colour is left
// out because strings are rendered white. Different requests can still share a hash, so get()
// compares the fields as well.
uint64_t hashKey(std::string_view text, int size, bool bold, int wrap, HAlign align, int outline) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (unsigned char c : text) mix(c);
  // The byte 0xff does not occur in UTF-8, so it marks where the text ends and the numbers begin.
  mix(0xff);
  mix(static_cast<uint64_t>(size));
  mix(bold ? 1 : 0);
  mix(static_cast<uint64_t>(wrap));
  mix(static_cast<uint64_t>(align));
  mix(static_cast<uint64_t>(outline));
  return h;
}

}  // namespace

TextCache::~TextCache() {
  clear();
  closeFonts();
  if (ttfInit_) TTF_Quit();
}

void TextCache::closeFonts() {
  for (TTF_Font** f : {&regular_, &bold_}) {
    if (*f) TTF_CloseFont(*f);
    *f = nullptr;
  }
  regularSize_ = boldSize_ = 0;
}

void TextCache::setFonts(std::string regular, std::string bold) {
  clear();
  closeFonts();
  regularPath_ = std::move(regular);
  boldPath_ = std::move(bold);
  fontErrorLogged_ = false;
}

TTF_Font* TextCache::font(int size, bool bold) {
  // One face per weight, set to the size asked for: a face per size would hold the font's
  // tables and the shaper's data once for every size the UI uses.
  TTF_Font*& f = bold ? bold_ : regular_;
  if (!f) {
    if (!ttfInit_) {
      if (TTF_Init() != 0) {
        if (!fontErrorLogged_) Log::error(std::string("Text: cannot start the font system: ") + TTF_GetError());
        fontErrorLogged_ = true;
        return nullptr;
      }
      ttfInit_ = true;
    }
    const std::string& path = bold ? boldPath_ : regularPath_;
    f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
      if (!fontErrorLogged_) Log::error("Text: cannot open the font " + path + ": " + TTF_GetError());
      fontErrorLogged_ = true;
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    (bold ? boldSize_ : regularSize_) = size;
  }
  int& current = bold ? boldSize_ : regularSize_;
  if (current != size && TTF_SetFontSize(f, size) == 0) current = size;
  return f;
}

TextCache::Texture TextCache::render(TTF_Font* f, const std::string& text, int wrapWidth, HAlign align, int outline) {
  Texture t;
  TTF_SetFontOutline(f, outline);
  TTF_SetFontWrappedAlign(f, align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                             : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
  TTF_SetFontOutline(f, 0);
  if (!s) return t;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!conv) return t;
  // The glyphs' coverage alone, one byte a texel (the UI shader draws it as white with that
  // alpha): a quarter of what RGBA texels would hold.
  std::vector<uint8_t> texels(static_cast<size_t>(conv->w) * static_cast<size_t>(conv->h));
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
    for (int x = 0; x < conv->w; ++x) texels[static_cast<size_t>(y * conv->w + x)] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(conv);
  t.width = conv->w;
  t.height = conv->h;
  SDL_FreeSurface(conv);

  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  clampedTextureSampling(GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  bytes_ += texels.size();
  return t;
}

const TextCache::Entry* TextCache::get(std::string_view text, int size, bool bold, int wrapWidth, HAlign align,
                                       int outline) {
  if (text.empty()) return nullptr;
  // Clamping comes before hashing, so requests that end up the same share one entry: sizes 2 and 4
  // both become 4.
  size = std::clamp(size, 4, 512);
  outline = std::clamp(outline, 0, 32);
  wrapWidth = std::max(0, wrapWidth);
  const uint64_t h = hashKey(text, size, bold, wrapWidth, align, outline);
  auto it = index_.find(h);
  if (it != index_.end()) {
    Entry& e = *it->second;
    if (e.text == text && e.size == size && e.bold == bold && e.wrapWidth == wrapWidth && e.align == align &&
        e.outline == outline) {
      e.lastUsed = frame_;
      // splice() moves the node without copying it, so the iterator held in index_ stays valid.
      lru_.splice(lru_.begin(), lru_, it->second);
      return &e;
    }
    // A hash collision: the newcomer takes the slot.
    destroy(e);
    lru_.erase(it->second);
    index_.erase(it);
  }
  TTF_Font* f = font(size, bold);
  if (!f) return nullptr;
  Entry e;
  e.text.assign(text);
  e.size = size;
  e.bold = bold;
  e.wrapWidth = wrapWidth;
  e.align = align;
  e.outline = outline;
  e.hash = h;
  e.lastUsed = frame_;
  e.main = render(f, e.text, wrapWidth, align, 0);
  // A failure is not cached, so the same string is tried again at the next call.
  if (!e.main.id) return nullptr;  // nothing visible (only spaces) or a font error
  if (outline > 0) e.outlined = render(f, e.text, wrapWidth, align, outline);
  ++rendered_;
  lru_.push_front(std::move(e));
  // The pointer returned below stays valid until the entry is evicted, cleared or displaced by a
  // collision.
  index_[h] = lru_.begin();
  return &lru_.front();
}

void TextCache::destroy(Entry& e) {
  const bool gl = SDL_GL_GetCurrentContext() != nullptr;  // the window may have gone first
  for (Texture* t : {&e.main, &e.outlined}) {
    if (t->id) {
      if (gl) glDeleteTextures(1, &t->id);
      bytes_ -= static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
    }
    *t = {};
  }
}

void TextCache::endFrame() {
  // Beyond the budget, or not drawn for a while (a counter that changes every frame leaves a
  // string behind each frame; a panel shown again later renders its texts again).
  auto stale = [this](const Entry& e) { return e.lastUsed + kIdleFrames < frame_; };
  while (!lru_.empty() && (lru_.size() > maxEntries_ || bytes_ > maxBytes_ || stale(lru_.back())) &&
         lru_.back().lastUsed != frame_) {
    destroy(lru_.back());
    index_.erase(lru_.back().hash);
    lru_.pop_back();
  }
  ++frame_;
}

void TextCache::clear() {
  for (Entry& e : lru_) destroy(e);
  lru_.clear();
  index_.clear();
  bytes_ = 0;
}

}  // namespace gr
