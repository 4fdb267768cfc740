// A PNG written row by row as the rows arrive, for screenshots: the rows go to the file in
// stored (uncompressed) deflate blocks, so nothing holds more than a row and no whole-frame
// buffer is needed to compress. The file is about as big as the pixels; any PNG reader takes it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gr {

class PngStream {
 public:
  PngStream() = default;
  ~PngStream();
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;

  // 8-bit RGB (3 channels) or RGBA (4). False with error() set when the file cannot be made.
  bool open(const std::string& path, int width, int height, int channels);
  // The next row, top first: width × channels bytes.
  bool row(const uint8_t* pixels);
  // After the last row; an unfinished or failed file is removed.
  bool close();
  const std::string& error() const { return error_; }

 private:
  bool chunk(const char type[4], const uint8_t* data, size_t size);
  bool fail(const std::string& why);

  std::FILE* file_ = nullptr;
  std::string path_, error_;
  int width_ = 0, height_ = 0, channels_ = 0, rows_ = 0;
  uint32_t adlerA_ = 1, adlerB_ = 0;
  std::vector<uint8_t> buffer_;
};

}  // namespace gr
