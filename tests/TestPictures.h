// Pictures for tests: real PNG files made in memory, and a PNG header that claims any size.
#pragma once
#include <cstdint>
#include <string>

namespace grtest {

// A w x h PNG of one colour (r, g, b, opaque).
std::string solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b);
// The same as a JPEG (quality 80).
std::string solidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b);
// The signature and a header chunk (with a right checksum) claiming w x h, and no pixels.
std::string pngHeaderClaiming(uint32_t w, uint32_t h);

}  // namespace grtest
