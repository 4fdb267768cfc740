/*
 * Reads an open descriptor in 64 KiB pieces until the end of input, giving up as soon as the total
 * would pass the cap. A failure during reading empties the output, so no partial text reaches the
 * caller.
 */
#include "engine/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gr {

bool readTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot open file '" + path + "': " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = "'" + path + "' is a folder, not a file";
    return false;
  }
  // The reported size only saves reallocations; the cap is enforced on the bytes actually read,
  // since pipes and devices have no such size and a file can grow meanwhile.
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= maxBytes)
    out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read file '" + path + "': " + std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      error = "file '" + path + "' is larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      out.clear();
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace gr
