// Pictures from outside the game (a downloaded PNG) and how a UI Image shows one.
//
// decode() takes the compressed bytes and gives RGBA pixels, top row first, or an error line. It
// reads PNG only (by its signature; a JPEG is refused: the packaged decoder is not safe against
// a hostile one), and only up to maxSide pixels on each side: the
// size is read from the header before any pixel is decoded, so a header that claims 30000 x 30000
// costs nothing. Safe to call on any thread.
//
// A decoded picture reaches the screen through its sprite name: spriteOf() registers it under
// "picture:<hash of its pixels>" and an Image whose `sprite` is that name draws it (the presenter
// asks find() before the made-by-code textures). The registry keeps no picture alive: an entry
// lasts while someone holds the picture, and the same pixels always give the same name, so a menu
// shown again reuses its texture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math.h"
#include "engine/assets/TextureGen.h"

namespace gr {

using PicturePtr = std::shared_ptr<const ImageData>;

class Pictures {
 public:
  static constexpr int kMaxSide = 2048;
  // Null and *error set ("not a PNG picture", "the picture is 30000 x 30000 pixels, more
  // than 2048 x 2048") when the bytes are not a picture we show.
  static PicturePtr decode(const void* data, size_t size, int maxSide, std::string* error);

  // The sprite name under which an Image draws this picture (main thread).
  static std::string spriteOf(const PicturePtr& picture);
  // The picture registered under a sprite name, while it lives; null otherwise.
  static PicturePtr find(const std::string& sprite);

  // Width and height in pixels of what an Image with this sprite shows: a registered picture, or
  // a made-by-code texture with its parameters; 0 x 0 when it shows none.
  static Vec2 spriteSize(const std::string& sprite, const nlohmann::json& params);

  // The part of a picture inside `rect` (pixels, measured from the picture's lower-left corner,
  // as sprite rectangles are). Null and *error set when the rectangle is empty or does not fit
  // inside the picture.
  static PicturePtr cut(const ImageData& picture, Rect rect, std::string* error);
};

}  // namespace gr
