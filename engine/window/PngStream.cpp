/*
 * Writes a PNG straight to disk one row at a time. The caller goes through open(), then row() once
 * for each of the height rows, then close(); each step hands its bytes to chunk(), which frames
 * them with length and checksum. The open file_ marks a picture in progress: fail() and the
 * destructor close it and delete the partial file, after which row() and close() return false. The
 * running Adler sums and the row count carry over from one row to the next.
 */
#include "engine/window/PngStream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace gr {

namespace {

// Built on first use by running each byte value through eight shift-and-xor steps, so crc() can
// take a whole byte per lookup.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Continues a running sum, so a chunk's type and data can be fed in separate calls. The caller
// supplies the all-ones start value and does the final inversion.
uint32_t crc(uint32_t c, const uint8_t* p, size_t n) {
  const auto& t = crcTable();
  for (size_t i = 0; i < n; ++i) c = t[(c ^ p[i]) & 0xff] ^ (c >> 8);
  return c;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// A stored deflate block holds at most this many bytes.
constexpr size_t kStoredMax = 65535;

}  // namespace

PngStream::~PngStream() {
  if (file_) {
    std::fclose(file_);
    std::remove(path_.c_str());
  }
}

// Returns false so that callers can write "return fail(...)". With no file open it just records
// the reason and leaves whatever is at path_ alone.
bool PngStream::fail(const std::string& why) {
  error_ = why;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
  }
  return false;
}

bool PngStream::chunk(const char type[4], const uint8_t* data, size_t size) {
  std::vector<uint8_t> head;
  put32(head, static_cast<uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  // The checksum covers type and data but not the length field.
  uint32_t c = crc(0xffffffffu, reinterpret_cast<const uint8_t*>(type), 4);
  c = crc(c, data, size) ^ 0xffffffffu;
  std::vector<uint8_t> tail;
  put32(tail, c);
  if (std::fwrite(head.data(), 1, head.size(), file_) != head.size() ||
      (size && std::fwrite(data, 1, size, file_) != size) || std::fwrite(tail.data(), 1, 4, file_) != 4)
    return fail("cannot write " + path_);
  return true;
}

bool PngStream::open(const std::string& path, int width, int height, int channels) {
  if (file_) return fail("a picture is already being written to " + path_);
  path_ = path;
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4))
    return fail("no picture of " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                std::to_string(channels) + " channels");
  // Each row must fit one stored block together with its filter byte: RGB stops at 21844 pixels
  // (65533 bytes), RGBA at 16383.
  if (static_cast<size_t>(width) * static_cast<size_t>(channels) + 1 > kStoredMax)
    return fail("a picture " + std::to_string(width) + " pixels wide is too wide to stream");
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return fail("cannot open " + path + " for writing: " + std::strerror(errno));
  width_ = width, height_ = height, channels_ = channels, rows_ = 0;
  adlerA_ = 1, adlerB_ = 0;
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::fwrite(signature, 1, 8, file_) != 8) return fail("cannot write " + path_);
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr, static_cast<uint32_t>(height));
  // 8 bits a channel, RGB or RGBA, deflate, the usual filters, not interlaced.
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 3 ? 2 : 6), 0, 0, 0});
  return chunk("IHDR", ihdr.data(), ihdr.size());
}

bool PngStream::row(const uint8_t* pixels) {
  if (!file_) return false;
  if (rows_ >= height_) return fail("more rows than the picture's " + std::to_string(height_));
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(channels_);
  const bool last = ++rows_ == height_;
  // The row's IDAT: the zlib header before the first, one stored block of the filter byte (none)
  // and the pixels, and after the last the checksum of everything stored.
  buffer_.clear();
  if (rows_ == 1) buffer_.insert(buffer_.end(), {0x78, 0x01});
  // The block length is stored low byte first, followed by its complement. 100 RGB pixels give len
  // 301 = 0x012D, written 2D 01, and nlen 0xFED2, written D2 FE.
  const uint16_t len = static_cast<uint16_t>(n + 1), nlen = static_cast<uint16_t>(~len);
  buffer_.insert(buffer_.end(), {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(len & 0xff),
                                 static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(nlen & 0xff),
                                 static_cast<uint8_t>(nlen >> 8), 0});
  buffer_.insert(buffer_.end(), pixels, pixels + n);
  // Adler-32 of the stored bytes (the filter byte adds 0 to the first sum). The sums are folded
  // every 5552 bytes, the most that cannot overflow 32 bits between folds.
  adlerB_ = (adlerB_ + adlerA_) % 65521;
  for (size_t i = 0; i < n;) {
    const size_t end = std::min(n, i + 5552);
    for (; i < end; ++i) {
      adlerA_ += pixels[i];
      adlerB_ += adlerA_;
    }
    adlerA_ %= 65521;
    adlerB_ %= 65521;
  }
  // Unlike the block lengths, this checksum goes high byte first, which put32() does.
  if (last) put32(buffer_, (adlerB_ << 16) | adlerA_);
  return chunk("IDAT", buffer_.data(), buffer_.size());
}

bool PngStream::close() {
  if (!file_) return false;
  if (rows_ != height_) return fail(std::to_string(rows_) + " rows of " + std::to_string(height_) + " written");
  if (!chunk("IEND", nullptr, 0)) return false;
  const bool ok = std::fclose(file_) == 0;
  // fclose() gives up the stream even when it fails, so the pointer is cleared first; the removal
  // is then done by hand because fail() removes a file just when file_ is set.
  file_ = nullptr;
  if (!ok) {
    std::remove(path_.c_str());
    error_ = "cannot finish " + path_;
  }
  return ok;
}

}  // namespace gr
