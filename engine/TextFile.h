// Reading a whole data file into memory with a size cap, so a wrong path (a folder, /dev/zero, a
// huge file) is refused with a clear message instead of filling memory.
#pragma once
#include <cstddef>
#include <string>

namespace gr {

// Reads `path` into `out`; false with `error` naming the file when it cannot be opened, is a
// folder, or holds more than `maxBytes` bytes (pipes and devices are read up to the cap).
bool readTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

}  // namespace gr
