/*
 * Turns PNG bytes into RGBA images and lets the rest of the program refer to them by a sprite
 * name. decode() produces a shared picture, spriteOf() files it under a name made from its pixels,
 * and find() turns the name back into the picture. The register behind them is shared, guarded by
 * a mutex, and holds weak references only, so a name works just as long as somebody keeps the
 * picture. spriteSize() measures both such pictures and generated sprites, and cut() copies out a
 * rectangle.
 */
#include "engine/image/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

// Only the two formats a feed sends; the other decoders of the library stay out of the build.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace gr {
namespace {

bool isPng(const unsigned char* p, size_t n) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The length is tested first, so the comparison does not read past a short input.
  return n >= 8 && std::memcmp(p, sig, 8) == 0;
}
bool isJpeg(const unsigned char* p, size_t n) { return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

uint64_t fnv1a(const ImageData& img) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  // The size goes into the hash before the pixels; otherwise a 2 x 8 and a 4 x 4 picture with the
  // same bytes would get one name.
  const int32_t dims[2] = {img.width, img.height};
  mix(reinterpret_cast<const uint8_t*>(dims), sizeof dims);
  mix(img.rgba.data(), img.rgba.size());
  return h;
}

// The weak pointers let a picture be freed when its last user drops it; its entry stays behind
// until spriteOf() sweeps the map. Hold the mutex for any access to the map.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<const ImageData>> byName;
};
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// Goes from the cheapest test to the full decoding, so a bad or oversized input is turned down
// before memory is spent on its pixels. A failure returns null and writes the reason if `error` is
// given; success clears it.
PicturePtr Pictures::decode(const void* data, size_t size, int maxSide, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return PicturePtr{};
  };
  const auto* p = static_cast<const unsigned char*>(data);
  if (!p || size == 0) return fail("the picture is empty");
  // PNG only: this library version's JPEG decoder reads past its tables on a hostile file (the
  // suite's fuzzing found it), and a picture from the network must never stop the game.
  if (isJpeg(p, size)) return fail("a JPEG picture: only PNG pictures are shown");
  if (!isPng(p, size)) return fail("not a PNG picture");
  // The decoder takes the length as an int, so a larger size would not survive the casts below.
  if (size > static_cast<size_t>(INT32_MAX)) return fail("the picture is too large");
  int w = 0, h = 0, comp = 0;
  // The caller can lower the limit but not raise it above kMaxSide.
  maxSide = std::min(maxSide, kMaxSide);
  auto tooLarge = [&](uint64_t pw, uint64_t ph) {
    return fail("the picture is " + std::to_string(pw) + " x " + std::to_string(ph) + " pixels, more than " +
                std::to_string(maxSide) + " x " + std::to_string(maxSide));
  };
  // Width and height are big-endian numbers at bytes 16 and 20, so 24 bytes are needed to read
  // both. The bytes 0, 0, 1, 0 give 256.
  if (isPng(p, size) && size >= 24) {
    // The header chunk comes first: its size is known before the decoder sees anything.
    auto be = [p](size_t at) { return uint64_t{p[at]} << 24 | uint64_t{p[at + 1]} << 16 | uint64_t{p[at + 2]} << 8 | p[at + 3]; };
    const uint64_t pw = be(16), ph = be(20);
    if (pw > static_cast<uint64_t>(maxSide) || ph > static_cast<uint64_t>(maxSide)) return tooLarge(pw, ph);
  }
  if (!stbi_info_from_memory(p, static_cast<int>(size), &w, &h, &comp))
    return fail(std::string("the picture cannot be read (") + stbi_failure_reason() + ")");
  // Tests the size that the decoder itself reports, which also covers inputs too short for the
  // check above and sizes of zero.
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return tooLarge(w, h);
  // The 4 asks for RGBA whatever the file holds, which is why the copy below counts four bytes a
  // pixel and ignores comp.
  unsigned char* px = stbi_load_from_memory(p, static_cast<int>(size), &w, &h, &comp, 4);
  if (!px) return fail(std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")");
  auto img = std::make_shared<ImageData>();
  img->width = w;
  img->height = h;
  // The cast comes first so that the whole product is worked out in size_t rather than int. The
  // pixels are copied, and the decoder's own block is then released with its matching function.
  img->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  if (error) error->clear();
  return img;
}

std::string Pictures::spriteOf(const PicturePtr& picture) {
  if (!picture || picture->empty()) return "";
  char name[32];
  // The prefix and 16 hex digits take 24 characters and the closing zero, which fits the 32. Equal
  // pixels and size always give the same name.
  std::snprintf(name, sizeof name, "picture:%016llx", static_cast<unsigned long long>(fnv1a(*picture)));
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Forget the pictures nobody holds any more.
  for (auto it = r.byName.begin(); it != r.byName.end();) it = it->second.expired() ? r.byName.erase(it) : std::next(it);
  // A name not seen before gets an empty weak pointer here, which counts as expired and is filled
  // in by the next line.
  auto& slot = r.byName[name];
  if (slot.expired()) slot = picture;  // the same pixels already shown keep their entry
  return name;
}

// Returns null for a name without the prefix, an unknown one, or a picture that has been freed.
// Otherwise lock() hands back a shared pointer that keeps the picture alive for the caller.
PicturePtr Pictures::find(const std::string& sprite) {
  if (sprite.rfind("picture:", 0) != 0) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byName.find(sprite);
  return it == r.byName.end() ? nullptr : it->second.lock();
}

Vec2 Pictures::spriteSize(const std::string& sprite, const nlohmann::json& params) {
  if (sprite.empty()) return {0, 0};
  if (PicturePtr p = find(sprite)) return {static_cast<float>(p->width), static_cast<float>(p->height)};
  // A picture name that no longer resolves has no size; it must not go on to the generator as if
  // it were a recipe.
  if (sprite.rfind("picture:", 0) == 0) return {0, 0};
  std::string err;
  // Generates the whole image just to read its size, so this costs far more than the lookup above.
  // Null parameters are replaced by an empty object.
  const ImageData img = TextureGen::build(sprite, params.is_null() ? nlohmann::json::object() : params, &err);
  return {static_cast<float>(img.width), static_cast<float>(img.height)};
}

PicturePtr Pictures::cut(const ImageData& picture, Rect rect, std::string* error) {
  const int x = static_cast<int>(std::lround(rect.x)), y = static_cast<int>(std::lround(rect.y));
  const int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
  // Tested after rounding, on the same whole numbers that the copy uses. The rectangle must lie
  // fully inside; it is refused, not trimmed.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > picture.width || y + h > picture.height) {
    if (error)
      *error = "the rectangle " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + " x " +
               std::to_string(h) + " does not fit inside the " + std::to_string(picture.width) + " x " +
               std::to_string(picture.height) + " picture";
    return nullptr;
  }
  auto out = std::make_shared<ImageData>();
  out->width = w;
  out->height = h;
  out->rgba.resize(static_cast<size_t>(w) * h * 4);
  // Rows are stored top first; the rectangle counts from the bottom.
  const int top = picture.height - (y + h);
  for (int row = 0; row < h; ++row)
    std::memcpy(&out->rgba[static_cast<size_t>(row) * w * 4],
                &picture.rgba[(static_cast<size_t>(top + row) * picture.width + x) * 4], static_cast<size_t>(w) * 4);
  if (error) error->clear();
  return out;
}

}  // namespace gr
