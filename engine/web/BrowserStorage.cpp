#include "engine/BrowserStorage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/Log.h"

namespace {

// The stored copy is base64 text under "glassrange:" + path. Each function answers through its
// return value only; a browser without storage (private mode, switched off) answers "none".

// The stored copy's bytes in a malloc'd buffer (size in *size); null with *size 0 when there is
// none, null with *size -1 when the text is not base64 (damage).
EM_JS(unsigned char*, gr_storage_read, (const char* path, int* size), {
  var text = null;
  try { text = window.localStorage.getItem("glassrange:" + UTF8ToString(path)); } catch (e) {}
  HEAP32[size >> 2] = 0;
  if (text === null) return 0;
  var bin;
  try { bin = atob(text); } catch (e) { HEAP32[size >> 2] = -1; return 0; }
  var out = _malloc(bin.length > 0 ? bin.length : 1);
  for (var i = 0; i < bin.length; ++i) HEAPU8[out + i] = bin.charCodeAt(i);
  HEAP32[size >> 2] = bin.length;
  return out;
});

// 1 stored, 0 refused (quota, storage off).
EM_JS(int, gr_storage_write, (const char* path, const unsigned char* data, int size), {
  var parts = [];
  for (var i = 0; i < size; i += 8192) {
    parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(size, i + 8192))));
  }
  try {
    window.localStorage.setItem("glassrange:" + UTF8ToString(path), btoa(parts.join("")));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, gr_storage_rename, (const char* from, const char* to), {
  try {
    var s = window.localStorage;
    var v = s.getItem("glassrange:" + UTF8ToString(from));
    if (v !== null) s.setItem("glassrange:" + UTF8ToString(to), v);
    s.removeItem("glassrange:" + UTF8ToString(from));
  } catch (e) {}
});

EM_JS(void, gr_storage_remove, (const char* path), {
  try { window.localStorage.removeItem("glassrange:" + UTF8ToString(path)); } catch (e) {}
});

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
  int size = 0;
  unsigned char* bytes = gr_storage_read(path.c_str(), &size);
  if (size < 0) {
    const std::string aside = path + ".corrupt-" + stamp();
    gr_storage_rename(path.c_str(), aside.c_str());
    Log::error("The browser's stored copy of " + path + " is unreadable; moved it aside to " + aside +
               " and started afresh");
    return false;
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
