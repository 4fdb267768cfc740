/*
 * Writes one download to disk and reads it back only when every byte of it can be accounted for.
 * store() lays out a fixed header, the link and the body in one string and puts it in place with a
 * rename; load() reverses that layout, checking sizes before it allocates or reads past anything.
 * Both sides depend on the same header layout and the same hash, so they have to change together.
 */
#include "engine/net/DownloadCache.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gr {
namespace {

constexpr char kMagic[6] = {'G', 'R', 'D', 'L', '1', '\n'};
// 26 bytes: 6 of magic, then 4 for the link's length, 8 for the body's length and 8 for the hash.
constexpr size_t kHeader = sizeof kMagic + 4 + 8 + 8;
constexpr size_t kMaxUrl = 4096;

// Runs over the link and then the body as one stream of bytes. Changing the constants or the order
// makes copies already on disk fail load()'s checksum.
uint64_t hashOf(const std::string& url, const std::string& body) {
  uint64_t h = 1469598103934665603ull;
  for (const std::string* s : {&url, &body})
    for (unsigned char c : *s) {
      h ^= c;
      h *= 1099511628211ull;
    }
  return h;
}

// Lowest byte first whatever the machine's own order, so 300 in 4 bytes is 2C 01 00 00. take() is
// the inverse.
void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint64_t take(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

bool writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    // write() may accept only part of the data, so the loop goes on from `done`. An interrupted
    // call is retried; a zero return counts as failure, or the loop could spin forever.
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool DownloadCache::store(const std::string& file, const std::string& url, const std::string& body, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot keep a copy in " + file + ": " + why;
    return false;
  };
  if (url.size() > kMaxUrl) return fail("the link is too long");
  std::string data(kMagic, sizeof kMagic);
  put(data, url.size(), 4);
  put(data, body.size(), 8);
  put(data, hashOf(url, body), 8);
  data += url;
  data += body;
  static std::atomic<unsigned> counter{0};
  // Process id and counter keep two writers of the same copy off each other's temporary file.
  const std::string tmp = file + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(std::strerror(errno));
  // Synced before the rename, so the final name is not given to data still waiting to reach the
  // disk.
  const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
  // Kept because close() may overwrite errno before the message is built.
  const int savedErrno = errno;
  ::close(fd);
  if (!written || ::rename(tmp.c_str(), file.c_str()) != 0) {
    const std::string why = std::strerror(written ? errno : savedErrno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (error) error->clear();
  return true;
}

bool DownloadCache::load(const std::string& file, size_t maxBytes, std::string* url, std::string* body, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno == ENOENT ? "no copy" : "the copy " + file + " cannot be read: " + std::strerror(errno));
  struct stat st {};
  std::string data;
  // The size is checked before memory is taken for it: with maxBytes at 262144 the largest file
  // accepted is 26 + 4096 + 262144 = 266266 bytes.
  bool readOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<uint64_t>(st.st_size) <= kHeader + kMaxUrl + maxBytes;
  if (readOk) {
    data.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    readOk = done == data.size();
  }
  ::close(fd);
  const std::string damaged = "the copy " + file + " is damaged: ";
  if (!readOk) return fail(damaged + "it is not a whole file of at most " + std::to_string(maxBytes) + " bytes");
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  if (data.size() < kHeader || std::memcmp(p, kMagic, sizeof kMagic) != 0) return fail(damaged + "wrong header");
  const uint64_t urlLen = take(p + 6, 4), bodyLen = take(p + 10, 8), hash = take(p + 18, 8);
  // Each length is bounded before the sum is taken, so a huge value in the header cannot wrap
  // around and happen to match the file size.
  if (urlLen > kMaxUrl || bodyLen > maxBytes || kHeader + urlLen + bodyLen != data.size())
    return fail(damaged + "its lengths do not match its size");
  std::string u = data.substr(kHeader, urlLen), b = data.substr(kHeader + urlLen);
  if (hashOf(u, b) != hash) return fail(damaged + "its checksum does not match");
  if (url) *url = std::move(u);
  if (body) *body = std::move(b);
  if (error) error->clear();
  return true;
}

}  // namespace gr
