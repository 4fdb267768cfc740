// Copies of good downloads kept on disk, so what was last fetched still shows on a run without
// network.
//
// One file a copy: a header (magic "GRDL1\n", the lengths of the URL and the body, and a 64-bit
// FNV-1a hash of both), then the URL and the body. store() writes a temporary file beside the
// copy, syncs it and renames it over the old one, so a copy is always whole or absent. load()
// checks the magic, the lengths (against the file's size and `maxBytes`) and the hash; a file
// that fails any check is reported as damaged and left for the next store() to replace.
// Safe on any thread (the network worker writes and reads the copies).
#pragma once
#include <cstddef>
#include <string>

namespace gr {

class DownloadCache {
 public:
  static bool store(const std::string& file, const std::string& url, const std::string& body, std::string* error);
  // False with *error: "no copy" when there is none, or why the copy is damaged.
  static bool load(const std::string& file, size_t maxBytes, std::string* url, std::string* body, std::string* error);
};

}  // namespace gr
