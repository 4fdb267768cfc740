/*
 * Makes pictures in memory: the encoders fill an RGBA buffer with one colour and let
 * stb_image_write append the file to a string. The bare PNG header is put together by hand, so it
 * can claim a size without any pixels being allocated.
 */
#include "TestPictures.h"

#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace grtest {

namespace {
std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return px;
}
// The encoder may deliver its output in several pieces, so each is added to the string behind
// `ctx`.
void append(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); }
}  // namespace

std::string solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const std::vector<uint8_t> px = solid(w, h, r, g, b);
  std::string out;
  stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

std::string solidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const std::vector<uint8_t> px = solid(w, h, r, g, b);
  std::string out;
  // JPEG drops the alpha and is lossy, so a decoded colour may differ slightly from the one asked
  // for.
  stbi_write_jpg_to_func(append, &out, w, h, 4, px.data(), 80);
  return out;
}

namespace {
uint32_t crc32(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : s) {
    c ^= ch;
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}
// PNG stores numbers with the high byte first: 13 becomes 00 00 00 0D.
void be32(std::string& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

std::string pngHeaderClaiming(uint32_t w, uint32_t h) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string chunk = "IHDR";
  be32(chunk, w);
  be32(chunk, h);
  // The explicit length keeps the zero bytes, which would otherwise end the string.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  // The length counts only the data, 4 + 4 + 5 = 13 bytes, while the checksum also covers the four
  // letters of the type.
  be32(out, 13);
  out += chunk;
  be32(out, crc32(chunk));
  return out;
}

}  // namespace grtest
