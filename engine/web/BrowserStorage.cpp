#include "engine/BrowserStorage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/Log.h"

namespace {

// The copies themselves are kept by the page's store (BrowserStorage.js, loaded before the
// game): these calls hand bytes across. A browser without storage answers "none".

// The newer readable copy's bytes in a malloc'd buffer (size in *size); null with *size 0 when
// there is none. *damaged: 1 when the localStorage copy is unreadable, 2 the IndexedDB one.
EM_JS(unsigned char*, gr_storage_read, (const char* path, int* size, int* damaged), {
  HEAP32[size >> 2] = 0;
  HEAP32[damaged >> 2] = 0;
  if (typeof grStore === "undefined") return 0;
  var r = grStore.read(UTF8ToString(path));
  HEAP32[damaged >> 2] = (r.damaged.indexOf("localStorage") >= 0 ? 1 : 0) | (r.damaged.indexOf("IndexedDB") >= 0 ? 2 : 0);
  if (!r.bytes) return 0;
  var out = _malloc(r.bytes.length > 0 ? r.bytes.length : 1);
  HEAPU8.set(r.bytes, out);
  HEAP32[size >> 2] = r.bytes.length;
  return out;
});

// 1 stored, 0 refused (quota, storage off).
EM_JS(int, gr_storage_write, (const char* path, const unsigned char* data, int size), {
  if (typeof grStore === "undefined") return 0;
  return grStore.write(UTF8ToString(path), HEAPU8.subarray(data, data + size)) ? 1 : 0;
});

EM_JS(void, gr_storage_rename, (const char* from, const char* to), {
  if (typeof grStore !== "undefined") grStore.rename(UTF8ToString(from), UTF8ToString(to));
});

EM_JS(void, gr_storage_remove, (const char* path), {
  if (typeof grStore !== "undefined") grStore.remove(UTF8ToString(path));
});

// Makes the folders from the top down: "/a/b/c.txt" tries "/a", then "/a/b". Results are ignored
// because an existing folder also fails; a folder that is really lacking shows when the file is
// opened.
void makeFolders(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

std::string stamp() {
  char buf[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

namespace gr::BrowserStorage {

bool restore(const std::string& path) {
  int size = 0, damaged = 0;
  unsigned char* bytes = gr_storage_read(path.c_str(), &size, &damaged);
  if (damaged) {
    // Only the damaged copy goes aside: the other one, when it reads, is the progress.
    const std::string aside = path + ".corrupt-" + stamp();
    const char* which = damaged == 3 ? "both copies were" : damaged == 1 ? "its localStorage copy was" : "its IndexedDB copy was";
    if (!bytes) {
      gr_storage_rename(path.c_str(), aside.c_str());
    } else {
      // The readable copy is written back over the damaged one by the next write; the damaged
      // bytes are kept under the aside name first.
      gr_storage_rename(path.c_str(), aside.c_str());
      gr_storage_write(path.c_str(), bytes, size);
    }
    Log::error("The browser's stored copy of " + path + " is unreadable; moved it aside to " + aside +
               (bytes ? " and kept the other, readable copy (" : " and started afresh (") + which + " damaged)");
  }
  if (!bytes) return false;
  makeFolders(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(bytes, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  if (f) std::fclose(f);
  std::free(bytes);
  if (!ok) Log::error("Could not restore " + path + " from the browser's storage");
  return ok;
}

bool store(const std::string& path, const unsigned char* data, size_t size) {
  if (gr_storage_write(path.c_str(), data, static_cast<int>(size))) return true;
  Log::error("The browser refused to store " + path + " (" + std::to_string(size) +
             " bytes): its storage is full or switched off");
  return false;
}

void rename(const std::string& from, const std::string& to) { gr_storage_rename(from.c_str(), to.c_str()); }

void remove(const std::string& path) { gr_storage_remove(path.c_str()); }

}  // namespace gr::BrowserStorage
